#include "tests/fixtures/TempHome.h"
#include "tests/fixtures/XServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstring>
#include <vector>

// After gtest: Xlib's macros (Bool, None, ...) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The _NET_WM_ICON of the top-level window whose WM_CLASS instance is
// AInstance: width, height and pixels of each size Qt drew; empty while there
// is no such window or it has no icon.
std::vector<unsigned long> WindowIcon(Display* ADisplay, const char* AInstance) {
  std::vector<unsigned long> icon;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(ADisplay, DefaultRootWindow(ADisplay), &root, &parent, &children, &count) == 0) return icon;
  const Atom iconAtom = XInternAtom(ADisplay, "_NET_WM_ICON", False);
  for (unsigned int i = 0; i < count && icon.empty(); ++i) {
    XClassHint hint{};
    if (XGetClassHint(ADisplay, children[i], &hint) == 0) continue;
    const bool match = hint.res_name != nullptr && std::strcmp(hint.res_name, AInstance) == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    if (!match) continue;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(ADisplay, children[i], iconAtom, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success && data != nullptr) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as long
      icon.assign(values, values + items);
      XFree(data);
    }
  }
  if (children != nullptr) XFree(children);
  return icon;
}

// Each program's window carries its own icon, compiled in and drawn from SVG:
// without the icon resource or Qt's SVG plugin the window has none.
TEST(WindowIcon, EachProgramShowsItsOwnIcon) {
  const QString missing = TXServer::MissingPrograms(false);
  if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
  TXServer server(false);
  ASSERT_TRUE(server.Started()) << server.Problem().toStdString();
  Display* display = XOpenDisplay(server.DisplayName().toLocal8Bit().constData());
  ASSERT_NE(display, nullptr);

  const TTempHome home;  // the main program keeps its settings and profiles there
  QProcessEnvironment env = home.Environment();
  env.insert(QStringLiteral("DISPLAY"), server.DisplayName());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  struct TProgram {
    const char* Instance;
    QString Binary;
  };
  const TProgram programs[] = {{"stickweave", QStringLiteral(STICKWEAVE_BINARY)},
                               {"pulsecaster", QStringLiteral(PULSECASTER_BINARY)},
                               {"pulsecatcher", QStringLiteral(PULSECATCHER_BINARY)}};
  std::vector<std::unique_ptr<QProcess>> processes;
  for (const TProgram& program : programs) {
    processes.push_back(std::make_unique<QProcess>());
    processes.back()->setProcessEnvironment(env);
    processes.back()->start(program.Binary, {});
  }

  std::vector<std::vector<unsigned long>> icons;
  for (const TProgram& program : programs) {
    SCOPED_TRACE(program.Instance);
    std::vector<unsigned long> icon;
    QElapsedTimer timer;
    timer.start();
    while ((icon = WindowIcon(display, program.Instance)).empty() && timer.elapsed() < 15000) QThread::msleep(50);
    ASSERT_GE(icon.size(), 2u) << "no window with an icon";
    const unsigned long width = icon[0], height = icon[1];
    ASSERT_GT(width, 0u);
    ASSERT_GE(icon.size(), 2 + width * height);
    // Drawn, not blank: most pixels are opaque and they are not all one colour.
    // Each pixel is 32-bit ARGB, which Xlib hands over sign-extended in a long.
    const auto pixel = [&](std::size_t AIndex) { return icon[2 + AIndex] & 0xFFFFFFFFul; };
    std::size_t opaque = 0;
    bool varied = false;
    for (std::size_t p = 0; p < width * height; ++p) {
      if ((pixel(p) >> 24) == 0xFF) ++opaque;
      varied = varied || (pixel(p) & 0xFFFFFF) != (pixel(width * height / 2) & 0xFFFFFF);
    }
    EXPECT_GT(opaque, width * height / 2);
    EXPECT_TRUE(varied);
    icons.push_back(icon);
  }
  EXPECT_NE(icons[0], icons[1]);
  EXPECT_NE(icons[1], icons[2]);
  EXPECT_NE(icons[0], icons[2]);

  for (auto& process : processes) {
    process->kill();
    process->waitForFinished(5000);
  }
  XCloseDisplay(display);
}

}  // namespace
