// Keystrokes and window targeting against a real X server (Xvfb), with openbox
// as window manager and without any.
#include "platform/linux/X11Keystrokes.h"
#include "platform/linux/X11WindowTargeting.h"
#include "platform/linux/X11Desktop.h"
#include "tests/fixtures/XServer.h"

#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (Bool, None, ...) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <stop_token>
#include <thread>

namespace {

// Returns true whatever it is given; the typing calls below pass it and expect ttDone.
const TStopWait NoStop = [](int) { return true; };
// The keys the typing calls of one test leave down (one test at a time).
THeldKeys Held;

// Runs AWork on a thread of its own, as a macro task would.
template <typename FnT>
auto OnWorker(FnT AWork) {
  // The result must be default-constructible; the worker writes it by reference and is joined
  // before it is returned.
  decltype(AWork()) result{};
  std::thread worker([&] { result = AWork(); });
  worker.join();
  return result;
}

// Each test runs twice, with true for an X server under openbox and false for one with no window
// manager.
class X11MacroServices : public ::testing::TestWithParam<bool> {
protected:
  // Shuts the shared servers down once, after the last test of the suite.
  static void TearDownTestSuite() { Servers().clear(); }

  void SetUp() override {
    const QString missing = TXServer::MissingPrograms(GetParam());
    // Missing programs skip the test rather than fail it.
    if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
    std::unique_ptr<TXServer>& server = Servers()[GetParam()];
    // Created on first use for this variant and reused by later tests, since starting a server per
    // test would be slow.
    if (!server) server = std::make_unique<TXServer>(GetParam());
    ASSERT_TRUE(server->Started()) << server->Problem().toStdString();
    DisplayName = server->DisplayName();
  }

  // One server per variant for the whole suite; each test makes its own windows.
  static std::map<bool, std::unique_ptr<TXServer>>& Servers() {
    // A function-local static, so it is built on first use.
    static std::map<bool, std::unique_ptr<TXServer>> servers;
    return servers;
  }

  QString DisplayName;
};

INSTANTIATE_TEST_SUITE_P(, X11MacroServices, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& AInfo) {
                           return AInfo.param ? std::string("WithOpenbox") : std::string("WithoutWindowManager");
                         });

TEST_P(X11MacroServices, ActivatesTheTargetAndTypesExactlyTheKeyText) {
  const QString alphaTitle = QStringLiteral("Zielfenster \u2013 \u00c4lpha");  // UTF-8 _NET_WM_NAME
  const QString betaTitle = QStringLiteral("Beta fen\u00eatre");               // Latin-1 WM_NAME only
  TXTestWindow alpha(DisplayName, alphaTitle);
  TXTestWindow beta(DisplayName, betaTitle, false);
  ASSERT_TRUE(alpha.Ready() && beta.Ready());
  TX11WindowTargeting targeting(DisplayName);
  TX11Keystrokes keys(DisplayName);

  // Beta is put in front first, so the later activation of alpha is a real change of focus.
  ASSERT_TRUE(TargetReached(targeting.ActivateTarget(betaTitle, 0, {})));
  EXPECT_EQ(targeting.ForegroundTitle(), betaTitle);

  // Activation and typing run together on one worker thread, the way a macro task would send them.
  const auto [activation, typing] = OnWorker([&] {
    const TTargetResult activated = targeting.ActivateTarget(alphaTitle, 20, {});
    return std::pair{activated, keys.TypeKeys(QStringLiteral("aB{ENTER}c{TAB}+?/1 {NUMPAD0}{NOPE}x"),
                                              TKeyMode::kmText, 0, 0, NoStop, Held)};
  });
  EXPECT_EQ(activation, TTargetResult::trActivated);
  EXPECT_EQ(typing, TTypeResult::ttDone);
  // "+" and "?" give the unshifted characters of their keys, "/" the keypad's;
  // the keypad 0 is a digit although Num Lock is off.
  EXPECT_EQ(alpha.Typed(), QStringLiteral("a{Shift_L}B{Return}c{Tab}=//1 0x"));
  EXPECT_EQ(beta.Typed(), QString());
  EXPECT_EQ(targeting.ForegroundTitle(), alphaTitle);
  // Activating the window that is already in front reports trInFront instead of activating it
  // again.
  EXPECT_EQ(targeting.ActivateTarget(alphaTitle, 20, {}), TTargetResult::trInFront);
}

// The window manager never focuses this window, so the activation waits
// for a confirmation that does not come: a stop ends that wait at once.
TEST_P(X11MacroServices, AStopEndsTheWaitForTheActivationConfirmation) {
  if (!GetParam()) GTEST_SKIP() << "without a window manager nothing waits for a confirmation";
  TXTestWindow aloof(DisplayName, QStringLiteral("Aloof"), true, false);
  TXTestWindow other(DisplayName, QStringLiteral("Other"));
  ASSERT_TRUE(aloof.Ready() && other.Ready());
  // Activating this window is expected below to wait at least 1900 ms without a stop, a wait set
  // by the 2000 given here.
  TX11WindowTargeting targeting(DisplayName, 2000);
  // Another window goes in front first so the aloof one is not already the foreground.
  ASSERT_TRUE(TargetReached(targeting.ActivateTarget(QStringLiteral("Other"), 0, {})));
  const auto activate = [&](std::stop_token AStop) {
    const auto start = std::chrono::steady_clock::now();
    const TTargetResult result = targeting.ActivateTarget(QStringLiteral("Aloof"), 0, AStop);
    return std::pair{result, std::chrono::steady_clock::now() - start};
  };
  // An empty stop token never asks for a stop, so this call runs the whole wait.
  const auto [unconfirmed, waited] = activate({});
  EXPECT_EQ(unconfirmed, TTargetResult::trNotActivated);
  EXPECT_GE(waited, std::chrono::milliseconds(1900)) << "the whole confirmation wait";

  std::stop_source stop;
  // Asks for the stop 100 ms into the activation; the result must come well before the full wait.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.request_stop();
  });
  const auto [stopped, took] = activate(stop.get_token());
  // Joined before the checks so the stop source outlives the thread using it.
  stopper.join();
  EXPECT_EQ(stopped, TTargetResult::trStopped);
  EXPECT_LT(took, std::chrono::milliseconds(1000));
}

TEST_P(X11MacroServices, DesktopListsTheVisibleWindowTitlesOnce) {
  TXTestWindow first(DisplayName, QStringLiteral("Cockpit \u00e9"));
  // Two windows with the same title must still give that title only once.
  TXTestWindow twin(DisplayName, QStringLiteral("Cockpit \u00e9"));
  TXTestWindow other(DisplayName, QStringLiteral("Radio"), false);
  ASSERT_TRUE(first.Ready() && twin.Ready() && other.Ready());
  const QStringList titles = TX11Desktop(DisplayName).VisibleWindowTitles();
  EXPECT_EQ(titles.count(QStringLiteral("Cockpit \u00e9")), 1);
  EXPECT_TRUE(titles.contains(QStringLiteral("Radio")));
}

TEST_P(X11MacroServices, DownAndUpModesHoldAndReleaseKeys) {
  const QString title = QStringLiteral("Hold target");
  TXTestWindow window(DisplayName, title);
  ASSERT_TRUE(window.Ready());
  TX11WindowTargeting targeting(DisplayName);
  TX11Keystrokes keys(DisplayName);
  ASSERT_TRUE(TargetReached(targeting.ActivateTarget(title, 0, {})));

  // kmDown presses {LSHIFT} and leaves it held across calls, recorded in Held, so the next "q"
  // arrives as "Q".
  EXPECT_EQ(keys.TypeKeys(QStringLiteral("{LSHIFT}"), TKeyMode::kmDown, 0, 0, NoStop, Held), TTypeResult::ttDone);
  keys.TypeKeys(QStringLiteral("q"), TKeyMode::kmText, 0, 0, NoStop, Held);
  // kmUp releases it, so the following "q" stays lower case and no second shift press appears.
  EXPECT_EQ(keys.TypeKeys(QStringLiteral("{LSHIFT}"), TKeyMode::kmUp, 0, 0, NoStop, Held), TTypeResult::ttDone);
  keys.TypeKeys(QStringLiteral("q"), TKeyMode::kmText, 0, 0, NoStop, Held);
  EXPECT_EQ(window.Typed(), QStringLiteral("{Shift_L}Qq"));
}

TEST_P(X11MacroServices, LockedCapsLockDoesNotInvertLettersAndStaysLocked) {
  const QString title = QStringLiteral("Caps target");
  TXTestWindow window(DisplayName, title);
  ASSERT_TRUE(window.Ready());
  TX11WindowTargeting targeting(DisplayName);
  TX11Keystrokes keys(DisplayName);
  ASSERT_TRUE(TargetReached(targeting.ActivateTarget(title, 0, {})));

  // Caps Lock is locked on the shared server before typing; letters must still come out as
  // written, not inverted.
  SetCapsLockLocked(DisplayName, true);
  EXPECT_EQ(keys.TypeKeys(QStringLiteral("hEllo"), TKeyMode::kmText, 0, 0, NoStop, Held), TTypeResult::ttDone);
  // Unlocking also leaves the shared server as later tests expect; the value it returns is
  // expected to show the lock was still on after typing.
  const bool stillLocked = SetCapsLockLocked(DisplayName, false);
  EXPECT_EQ(window.Typed(), QStringLiteral("h{Shift_L}Ello"));
  EXPECT_TRUE(stillLocked);
}

TEST_P(X11MacroServices, MissingTargetLeavesTheForegroundAlone) {
  const QString title = QStringLiteral("Present window");
  TXTestWindow window(DisplayName, title);
  ASSERT_TRUE(window.Ready());
  TX11WindowTargeting targeting(DisplayName);
  ASSERT_TRUE(TargetReached(targeting.ActivateTarget(title, 0, {})));

  EXPECT_EQ(targeting.ActivateTarget(QStringLiteral("No such window"), 0, {}), TTargetResult::trNotFound);
  // Only exact titles are targets: a prefix of the present window's title is not found.
  EXPECT_EQ(targeting.ActivateTarget(QStringLiteral("Present"), 0, {}), TTargetResult::trNotFound);  // exact titles only
  // An empty title means no target at all, reported apart from a title that is not found.
  EXPECT_EQ(targeting.ActivateTarget(QString(), 0, {}), TTargetResult::trNoTarget);
  // None of the failed activations moved the foreground.
  EXPECT_EQ(targeting.ForegroundTitle(), title);
}

TEST_P(X11MacroServices, OwnWindowInFrontIsNotATarget) {
  const QString own = QStringLiteral("STICKweave 5.5 - Profile");
  TXTestWindow ownWindow(DisplayName, own);
  TXTestWindow other(DisplayName, QStringLiteral("Other"));
  ASSERT_TRUE(ownWindow.Ready() && other.Ready());
  TX11WindowTargeting targeting(DisplayName);
  // Another window is brought forward first so the own window starts behind.
  ASSERT_TRUE(TargetReached(targeting.ActivateTarget(QStringLiteral("Other"), 0, {})));

  // Behind, it is brought to the front like any window; in front it is refused.
  EXPECT_EQ(targeting.ActivateTarget(own, 0, {}), TTargetResult::trActivated);
  EXPECT_EQ(targeting.ForegroundTitle(), own);
  EXPECT_EQ(targeting.ActivateTarget(own, 0, {}), TTargetResult::trOwnWindow);
}

// A window manager's lists can name windows that are already gone; the
// default Xlib error handler would end the process on the first of them.
TEST(X11MacroServicesStale, VanishedWindowsDoNotEndTheProcess) {
  // Uses a server of its own without a window manager, not one of the suite's shared servers.
  const QString missing = TXServer::MissingPrograms(false);
  if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
  TXServer server(false);
  ASSERT_TRUE(server.Started()) << server.Problem().toStdString();

  ::Display* display = XOpenDisplay(server.DisplayName().toLocal8Bit().constData());
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  // This window stands in for a window manager: the check property on the root and on itself makes
  // targeting trust the lists set below.
  const Window check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  const Window gone = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  XStoreName(display, gone, "Gone");
  // Destroyed at once, so the active window and client list below name a window that no longer
  // exists.
  XDestroyWindow(display, gone);
  const auto setWindows = [&](Window AOn, const char* AName, Window AValue) {
    XChangeProperty(display, AOn, XInternAtom(display, AName, False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&AValue), 1);
  };
  setWindows(root, "_NET_SUPPORTING_WM_CHECK", check);
  setWindows(check, "_NET_SUPPORTING_WM_CHECK", check);
  setWindows(root, "_NET_ACTIVE_WINDOW", gone);
  setWindows(root, "_NET_CLIENT_LIST", gone);
  // Flushed so the properties exist before the targeting connection reads them.
  XSync(display, False);

  TX11WindowTargeting targeting(server.DisplayName());
  // A vanished active window gives an empty foreground title instead of ending the process.
  EXPECT_EQ(targeting.ForegroundTitle(), QString());
  EXPECT_EQ(OnWorker([&] { return targeting.ActivateTarget(QStringLiteral("Gone"), 0, {}); }), TTargetResult::trNotFound);
  XCloseDisplay(display);
}

TEST(X11MacroServicesUnavailable, WithoutADisplayNothingIsSent) {
  // Connects to a display name for which this test starts no server.
  TX11WindowTargeting targeting(QStringLiteral(":65433"));
  TX11Keystrokes keys(QStringLiteral(":65433"));
  EXPECT_EQ(targeting.ActivateTarget(QStringLiteral("Game"), 0, {}), TTargetResult::trUnavailable);
  EXPECT_EQ(keys.TypeKeys(QStringLiteral("a"), TKeyMode::kmText, 0, 0, NoStop, Held), TTypeResult::ttUnavailable);
  // An unavailable connection must still say why.
  EXPECT_FALSE(targeting.UnavailableReason().isEmpty());

  // Under Wayland without XWayland there is no DISPLAY to fall back on.
  const QByteArray display = qgetenv("DISPLAY");
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  qunsetenv("DISPLAY");
  qputenv("WAYLAND_DISPLAY", "wayland-0");
  TX11WindowTargeting fromEnvironment;
  const QString reason = fromEnvironment.UnavailableReason();
  const TTargetResult result = fromEnvironment.ActivateTarget(QStringLiteral("Game"), 0, {});
  // The environment is restored before the checks, so a failure cannot leave it changed for later
  // tests.
  display.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
  wayland.isNull() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", wayland);
  EXPECT_TRUE(reason.contains(QLatin1String("Wayland"))) << reason.toStdString();
  EXPECT_EQ(result, TTargetResult::trUnavailable);
}

}  // namespace
