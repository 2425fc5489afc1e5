#include "platform/linux/X11Desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/linux/X11Connection.h"

#include <memory>
#include <vector>

TX11Desktop::TX11Desktop(QString ADisplayName) : FDisplayName(std::move(ADisplayName)) {}

TX11Desktop::~TX11Desktop() = default;

std::optional<TPointerSample> TX11Desktop::Pointer() {
  if (FPointerConnection != nullptr && FPointerConnection->Broken()) FPointerConnection.reset();
  if (FPointerConnection == nullptr) {
    QString problem;
    FPointerConnection = TX11Connection::Open(FDisplayName, problem);
    if (FPointerConnection == nullptr) return std::nullopt;
  }
  Display* display = FPointerConnection->Get();
  Window rootReturn = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  XWindowAttributes root{};
  if (XQueryPointer(display, FPointerConnection->Root(), &rootReturn, &child, &rootX, &rootY, &windowX, &windowY,
                    &mask) == 0 ||
      XGetWindowAttributes(display, FPointerConnection->Root(), &root) == 0)
    return std::nullopt;
  return TPointerSample{QPoint(rootX, rootY), {QRect(0, 0, root.width, root.height)}};
}

QStringList TX11Desktop::VisibleWindowTitles() {
  QString problem;
  const std::unique_ptr<TX11Connection> x = TX11Connection::Open(FDisplayName, problem);
  if (!x) return {};
  Display* display = x->Get();
  std::vector<Window> windows = x->WindowsProperty(x->Root(), x->AtomNamed("_NET_CLIENT_LIST"));
  if (windows.empty()) {
    // No window manager: the root's children.
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, x->Root(), &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
      windows.assign(children, children + count);
      XFree(children);
    }
  }
  QStringList titles;
  for (const Window window : windows) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
        attributes.override_redirect)
      continue;
    const QString title = x->Title(window);
    if (!title.isEmpty() && !titles.contains(title)) titles << title;
  }
  return titles;
}

bool TX11Desktop::ShowInFileManager(const QString& APath, QString& AError) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(QUrl::fromLocalFile(APath).toEncoded())} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
  }
  // No bus or no file manager on it: open the folder with the desktop's handler.
  QProcess opener;
  opener.start(QStringLiteral("xdg-open"), {QFileInfo(APath).absolutePath()});
  if (opener.waitForFinished(10000) && opener.exitStatus() == QProcess::NormalExit && opener.exitCode() == 0) return true;
  AError = QStringLiteral("xdg-open(%1): %2").arg(QFileInfo(APath).absolutePath(),
                                                   opener.error() == QProcess::FailedToStart ? QStringLiteral("not found")
                                                                                               : QStringLiteral("failed"));
  return false;
}
