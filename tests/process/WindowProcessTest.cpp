// The main window as a real program on an X server of its own with a window
// manager (Xvfb + openbox): where it appears, what it stores, and its state
// as the window manager sees it.
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/ProgramProcess.h"
#include "tests/fixtures/TempHome.h"
#include "tests/fixtures/XServer.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QSettings>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString Binary = QStringLiteral(STICKWEAVE_BINARY);
const QString Caption = QStringLiteral("Stickweave ") + QStringLiteral(STICKWEAVE_VERSION);

// What the test sees of the display: windows, their properties and keys.
class TDisplay {
public:
  explicit TDisplay(const QString& AName) : FDisplay(XOpenDisplay(AName.toLocal8Bit().constData())) {}
  ~TDisplay() {
    if (FDisplay != nullptr) XCloseDisplay(FDisplay);
  }
  bool Open() const { return FDisplay != nullptr; }
  Window Root() const { return DefaultRootWindow(FDisplay); }

  // A 32-bit property (window list, atoms, cardinals); empty when unset.
  std::vector<unsigned long> Property(Window AWindow, const char* AName) {
    std::vector<unsigned long> values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(FDisplay, AWindow, AtomNamed(AName), 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      values.assign(longs, longs + count);
    }
    if (data != nullptr) XFree(data);
    return values;
  }
  QString Title(Window AWindow) {
    XTextProperty text{};
    QString title;
    if (XGetWMName(FDisplay, AWindow, &text) != 0 && text.value != nullptr) {
      title = QString::fromUtf8(reinterpret_cast<const char*>(text.value), int(text.nitems));
      XFree(text.value);
    }
    return title;
  }
  // The managed, mapped window with title ATitle; 0 when none.
  Window Find(const QString& ATitle) {
    for (unsigned long window : Property(Root(), "_NET_CLIENT_LIST")) {
      XWindowAttributes attributes{};
      if (Title(window) == ATitle && XGetWindowAttributes(FDisplay, window, &attributes) != 0 &&
          attributes.map_state == IsViewable)
        return window;
    }
    return 0;
  }
  bool HasState(Window AWindow, const char* AState) {
    const Atom wanted = AtomNamed(AState);
    for (unsigned long state : Property(AWindow, "_NET_WM_STATE"))
      if (state == wanted) return true;
    return false;
  }
  Window Active() {
    const std::vector<unsigned long> active = Property(Root(), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active[0];
  }
  // The frame's top-left corner on the root window and the client's size.
  QRect FramePlace(Window AWindow) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(FDisplay, AWindow, Root(), 0, 0, &x, &y, &child);
    XWindowAttributes attributes{};
    XGetWindowAttributes(FDisplay, AWindow, &attributes);
    const std::vector<unsigned long> extents = Property(AWindow, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
    if (extents.size() == 4) {
      x -= int(extents[0]);
      y -= int(extents[2]);
    }
    return QRect(x, y, attributes.width, attributes.height);
  }
  // Presses the keys in order and releases them in reverse: {XK_Alt_L, XK_v} is Alt+V.
  void Keys(std::initializer_list<KeySym> AKeys) {
    for (KeySym key : AKeys) XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, key), True, CurrentTime);
    for (auto key = std::rbegin(AKeys); key != std::rend(AKeys); ++key)
      XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, *key), False, CurrentTime);
    XSync(FDisplay, False);
    QThread::msleep(120);  // a menu opens before the next key arrives
  }
  // Asks the window manager to add the two states to AWindow, as its own
  // title bar buttons do.
  void RequestState(Window AWindow, const char* AFirst, const char* ASecond) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = AWindow;
    event.xclient.message_type = AtomNamed("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = long(AtomNamed(AFirst));
    event.xclient.data.l[2] = long(AtomNamed(ASecond));
    event.xclient.data.l[3] = 2;  // from a pager or the user
    XSendEvent(FDisplay, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(FDisplay, False);
  }
  QRect ScreenRect() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(FDisplay, Root(), &attributes);
    return QRect(0, 0, attributes.width, attributes.height);
  }
  void PointerTo(const QPoint& APoint) {
    XWarpPointer(FDisplay, None, Root(), 0, 0, 0, 0, APoint.x(), APoint.y());
    XSync(FDisplay, False);
  }
  // How many different colours the window shows.
  int Colours(Window AWindow) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(FDisplay, AWindow, &attributes);
    XImage* image = XGetImage(FDisplay, AWindow, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    QSet<unsigned long> colours;
    for (int y = 0; y < image->height; y += 2)
      for (int x = 0; x < image->width; x += 2) colours << XGetPixel(image, x, y);
    XDestroyImage(image);
    return int(colours.size());
  }

private:
  Atom AtomNamed(const char* AName) { return XInternAtom(FDisplay, AName, False); }
  Display* FDisplay;
};

// A windowed Stickweave on the test's display, in a throwaway home.
class TWindowed : public TProgramProcess {
public:
  TWindowed(const TTempHome& AHome, const QString& ADisplay) : TProgramProcess(Environment(AHome, ADisplay), {}, Binary) {}
  // SIGTERM: the orderly shutdown, which stores the settings.
  bool Terminate() {
    Process().terminate();
    return Process().waitForFinished(15000) && Process().exitStatus() == QProcess::NormalExit && Process().exitCode() == 0;
  }

private:
  static QProcessEnvironment Environment(const TTempHome& AHome, const QString& ADisplay) {
    QProcessEnvironment env = AHome.Environment();
    env.insert(QStringLiteral("DISPLAY"), ADisplay);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
  }
};

class WindowProcess : public ::testing::Test {
protected:
  void SetUp() override {
    if (const QString missing = TXServer::MissingPrograms(true); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    FServer = std::make_unique<TXServer>(true, 1400, 900);
    ASSERT_TRUE(FServer->Started()) << FServer->Problem().toStdString();
    FDisplay = std::make_unique<TDisplay>(FServer->DisplayName());
    ASSERT_TRUE(FDisplay->Open());
  }
  void WriteSettings(const QVariantMap& AValues) {
    QSettings settings(Home.ConfigFile(), QSettings::IniFormat);
    for (auto value = AValues.cbegin(); value != AValues.cend(); ++value) settings.setValue(value.key(), value.value());
  }
  QVariant Setting(const QString& AName) {
    QSettings settings(Home.ConfigFile(), QSettings::IniFormat);
    return settings.value(AName);
  }
  // Starts the program and waits until its start-up timer ran and its
  // window is in place; the window's id, 0 when it never came.
  Window Start(std::unique_ptr<TWindowed>& AApp) {
    AApp = std::make_unique<TWindowed>(Home, FServer->DisplayName());
    if (!AApp->WaitRunning(15000)) return 0;
    Window window = 0;
    if (!WaitUntil([&] { return (window = FDisplay->Find(Caption)) != 0; })) return 0;
    // Settled: the same place twice in a row.
    QRect last;
    WaitUntil([&] {
      const QRect now = FDisplay->FramePlace(window);
      const bool same = now == last;
      last = now;
      return same;
    });
    return window;
  }
  // View > "Stay on Top" from the keyboard: the last entries but one of the menu.
  void ToggleStayOnTop() {
    FDisplay->Keys({XK_Alt_L, XK_v});
    for (KeySym key : {XK_Up, XK_Up, XK_Return}) FDisplay->Keys({key});
  }

  TTempHome Home;
  std::unique_ptr<TXServer> FServer;
  std::unique_ptr<TDisplay> FDisplay;
};

// Each run toggles "Stay on Top" once; the window keeps its place and size
// run after run, and comes up active, on top exactly when the last run left
// it so.
TEST_F(WindowProcess, FiveRestartsWithStayOnTopToggledKeepThePlace) {
  WriteSettings({{"IsFirstRun", 0}, {"frmMainLeft", 150}, {"frmMainTop", 100}, {"frmMainWidth", 1000}, {"frmMainHeight", 720},
                 {"frmMainMaximized", 0}, {"StayOnTop", 0}});
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    std::unique_ptr<TWindowed> app;
    const Window window = Start(app);
    ASSERT_NE(window, 0UL);
    EXPECT_EQ(FDisplay->FramePlace(window), QRect(150, 100, 1000, 720));
    EXPECT_TRUE(WaitUntil([&] { return FDisplay->Active() == window; })) << "brought to the front";
    const bool onTop = run % 2 == 1;
    EXPECT_EQ(FDisplay->HasState(window, "_NET_WM_STATE_ABOVE"), onTop);
    ToggleStayOnTop();
    EXPECT_TRUE(WaitUntil([&] { return FDisplay->HasState(window, "_NET_WM_STATE_ABOVE") == !onTop; }));
    EXPECT_EQ(FDisplay->Find(Caption), window) << "the same native window";
    EXPECT_EQ(FDisplay->FramePlace(window), QRect(150, 100, 1000, 720)) << "not moved by the toggle";
    ASSERT_TRUE(app->Terminate());
    EXPECT_EQ(Setting(QStringLiteral("StayOnTop")).toInt(), onTop ? 0 : 1);
    EXPECT_EQ(Setting(QStringLiteral("frmMainLeft")).toInt(), 150);
    EXPECT_EQ(Setting(QStringLiteral("frmMainTop")).toInt(), 100);
    EXPECT_EQ(Setting(QStringLiteral("frmMainWidth")).toInt(), 1000);
    EXPECT_EQ(Setting(QStringLiteral("frmMainHeight")).toInt(), 720);
  }
}

// Maximised, the normal place beneath is what is stored; restored, the
// window is back there. A place off the screen comes back wholly visible.
TEST_F(WindowProcess, MaximisedKeepsTheNormalPlaceAndAPlaceOffScreenComesBack) {
  WriteSettings({{"IsFirstRun", 0}, {"frmMainLeft", 150}, {"frmMainTop", 100}, {"frmMainWidth", 1000}, {"frmMainHeight", 720},
                 {"frmMainMaximized", 1}});
  // Two runs start maximised; the third starts normal and the window manager
  // maximises it, as a double click on the title bar would.
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    if (run == 2) WriteSettings({{"frmMainMaximized", 0}});
    std::unique_ptr<TWindowed> app;
    const Window window = Start(app);
    ASSERT_NE(window, 0UL);
    if (run == 2) {
      EXPECT_EQ(FDisplay->FramePlace(window), QRect(150, 100, 1000, 720));
      FDisplay->RequestState(window, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    EXPECT_TRUE(WaitUntil([&] {
      return FDisplay->HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") && FDisplay->HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
    }));
    ASSERT_TRUE(app->Terminate());
    EXPECT_EQ(Setting(QStringLiteral("frmMainMaximized")).toInt(), 1);
    EXPECT_EQ(Setting(QStringLiteral("frmMainLeft")).toInt(), 150);
    EXPECT_EQ(Setting(QStringLiteral("frmMainTop")).toInt(), 100);
    EXPECT_EQ(Setting(QStringLiteral("frmMainWidth")).toInt(), 1000);
    EXPECT_EQ(Setting(QStringLiteral("frmMainHeight")).toInt(), 720);
  }
  WriteSettings({{"frmMainMaximized", 0}});
  {
    std::unique_ptr<TWindowed> app;
    const Window window = Start(app);
    ASSERT_NE(window, 0UL);
    EXPECT_EQ(FDisplay->FramePlace(window), QRect(150, 100, 1000, 720));
    ASSERT_TRUE(app->Terminate());
  }

  WriteSettings({{"frmMainLeft", 5000}, {"frmMainTop", -2000}});
  std::unique_ptr<TWindowed> app;
  const Window window = Start(app);
  ASSERT_NE(window, 0UL);
  const QRect place = FDisplay->FramePlace(window);
  const std::vector<unsigned long> extents = FDisplay->Property(window, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  ASSERT_EQ(extents.size(), 4U);
  const QRect frame(place.topLeft(), place.size() + QSize(int(extents[0] + extents[1]), int(extents[2] + extents[3])));
  EXPECT_TRUE(FDisplay->ScreenRect().contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  ASSERT_TRUE(app->Terminate());
}

// While a modal dialog is open the window is not above the others, so the
// dialog cannot hide behind it; afterwards it is again.
TEST_F(WindowProcess, StayOnTopDroppedWhileTheAboutBoxIsOpen) {
  WriteSettings({{"IsFirstRun", 0}, {"StayOnTop", 1}});
  std::unique_ptr<TWindowed> app;
  const Window window = Start(app);
  ASSERT_NE(window, 0UL);
  ASSERT_TRUE(WaitUntil([&] { return FDisplay->Active() == window; }));
  ASSERT_TRUE(FDisplay->HasState(window, "_NET_WM_STATE_ABOVE"));
  // Help > "About...": the last entry of the menu.
  FDisplay->Keys({XK_Alt_L, XK_h});
  for (KeySym key : {XK_Up, XK_Return}) FDisplay->Keys({key});
  Window about = 0;
  ASSERT_TRUE(WaitUntil([&] { return (about = FDisplay->Find(QStringLiteral("About"))) != 0; }));
  EXPECT_TRUE(WaitUntil([&] { return !FDisplay->HasState(window, "_NET_WM_STATE_ABOVE"); }));
  EXPECT_TRUE(WaitUntil([&] { return FDisplay->Active() == about; }));
  FDisplay->Keys({XK_Escape});
  EXPECT_TRUE(WaitUntil([&] { return FDisplay->Find(QStringLiteral("About")) == 0; }));
  EXPECT_TRUE(WaitUntil([&] { return FDisplay->HasState(window, "_NET_WM_STATE_ABOVE"); }));
  EXPECT_EQ(FDisplay->Find(Caption), window);
  ASSERT_TRUE(app->Terminate());
}

// View > "Magnifier" shows the screen around the pointer, and hides again.
TEST_F(WindowProcess, MagnifierOnAndOff) {
  WriteSettings({{"IsFirstRun", 0}});
  std::unique_ptr<TWindowed> app;
  const Window window = Start(app);
  ASSERT_NE(window, 0UL);
  ASSERT_TRUE(WaitUntil([&] { return FDisplay->Active() == window; }));
  const QRect place = FDisplay->FramePlace(window);
  // Over the status bar's texts, away from where the menu drops down.
  FDisplay->PointerTo(QPoint(place.left() + 120, place.bottom() - 12));
  const auto toggle = [this] {
    FDisplay->Keys({XK_Alt_L, XK_v});
    for (KeySym key : {XK_Up, XK_Up, XK_Up, XK_Return}) FDisplay->Keys({key});
  };
  toggle();
  Window magnifier = 0;
  ASSERT_TRUE(WaitUntil([&] { return (magnifier = FDisplay->Find(QStringLiteral("Magnifier"))) != 0; }));
  EXPECT_TRUE(WaitUntil([&] { return FDisplay->Colours(magnifier) > 3; })) << "the screen, not a plain notice";
  EXPECT_TRUE(FDisplay->HasState(magnifier, "_NET_WM_STATE_ABOVE"));
  toggle();
  EXPECT_TRUE(WaitUntil([&] { return FDisplay->Find(QStringLiteral("Magnifier")) == 0; }));
  ASSERT_TRUE(app->Terminate());
}

}  // namespace
