/*
 * Integration tests that run macros against a real X server started by TXServer, once with a
 * window manager and once without, and send one UDP datagram through a real socket. RunOnWorker
 * runs RunMacroTask on a std::jthread whose stop token feeds the TStopWaiter, as a task does, and
 * collects each posted command word or "finished". The X tests skip when the server's programs are
 * missing, and they check what each test window reports as typed.
 */
#include "macros/MacroTask.h"
#include "platform/linux/SocketUdpSender.h"
#include "platform/linux/X11Keystrokes.h"
#include "platform/linux/X11WindowTargeting.h"
#include "tests/fixtures/XServer.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QUdpSocket>

#include <chrono>
#include <thread>

namespace {

// The same field separator as the macro scripts; Line joins fields with it.
const QChar F1(1);
QString Line(std::initializer_list<QString> AFields) { return QStringList(AFields).join(F1); }

// Runs a macro's lines on a worker thread, as a task does; returns what it posted.
QStringList RunOnWorker(const TMacroTaskParams& AParams, TMacroServices& AServices) {
  QStringList posted;
  // The jthread hands its own stop token to the lambda. The worker appends to posted, which is
  // read only after the join.
  std::jthread worker([&](std::stop_token AStop) {
    TStopWaiter waiter(AStop);
    RunMacroTask(AParams, AServices, waiter, [&](TMacroMessage AMessage) {
      posted << (AMessage.Id == MacroMsgFinished ? QStringLiteral("finished") : AMessage.Record.Raw.section(F1, 0, 0));
    });
  });
  worker.join();
  return posted;
}

// The parameter chooses whether the server runs with Openbox; the suite's name generator maps it
// to the two instance names.
class MacroX11 : public ::testing::TestWithParam<bool> {};

TEST_P(MacroX11, KeyboardTextMacroTypesIntoItsTargetOnly) {
  const QString missing = TXServer::MissingPrograms(GetParam());
  if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
  TXServer server(GetParam());
  ASSERT_TRUE(server.Started()) << server.Problem().toStdString();
  TXTestWindow target(server.DisplayName(), QStringLiteral("Flight Deck"));
  TXTestWindow other(server.DisplayName(), QStringLiteral("Notes"));
  ASSERT_TRUE(target.Ready() && other.Ready());

  TMacroServices services;
  services.Keystrokes = std::make_shared<TX11Keystrokes>(server.DisplayName());
  auto targeting = std::make_shared<TX11WindowTargeting>(server.DisplayName());
  services.Targeting = targeting;
  // Putting "Notes" in front first means the macro has to switch to its target before it types.
  ASSERT_TRUE(TargetReached(targeting->ActivateTarget(QStringLiteral("Notes"), 0, {})));

  TMacroTaskParams params;
  params.TargetAppEnabled = true;
  params.TargetApp = QStringLiteral("Flight Deck");
  params.AppActivatePause = 20;
  params.Commands = Line({"KEYBOARD_TEXT", "Gear {ENTER}Up", "5", "5"});
  EXPECT_EQ(RunOnWorker(params, services), (QStringList{"KEYBOARD_TEXT", "finished"}));
  // Each uppercase letter is preceded by Shift_L, and "{ENTER}" arrives as Return.
  EXPECT_EQ(target.Typed(), QStringLiteral("{Shift_L}Gear {Return}{Shift_L}Up"));
  EXPECT_EQ(other.Typed(), QString());

  params.TargetApp = QStringLiteral("No Such Window");
  // With no such window, the targeted line posts nothing and only the finish remains.
  EXPECT_EQ(RunOnWorker(params, services), QStringList{QStringLiteral("finished")});
  EXPECT_EQ(other.Typed(), QString()) << "nothing is typed when the target is missing";
  EXPECT_EQ(target.Typed(), QStringLiteral("{Shift_L}Gear {Return}{Shift_L}Up")) << "and nothing more here";
}

// Keys that a stopped run holds down (a KEYBOARD_DOWN line, and the key of a
// KEYBOARD_TEXT line held when the stop came) are released.
TEST_P(MacroX11, AStoppedRunReleasesTheKeysItHolds) {
  const QString missing = TXServer::MissingPrograms(GetParam());
  if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
  TXServer server(GetParam());
  ASSERT_TRUE(server.Started()) << server.Problem().toStdString();
  TXTestWindow target(server.DisplayName(), QStringLiteral("Flight Deck"));
  ASSERT_TRUE(target.Ready());
  TMacroServices services;
  auto keys = std::make_shared<TX11Keystrokes>(server.DisplayName());
  services.Keystrokes = keys;
  services.Targeting = std::make_shared<TX11WindowTargeting>(server.DisplayName());
  TMacroTaskParams params;
  params.TargetAppEnabled = true;
  params.TargetApp = QStringLiteral("Flight Deck");
  // Holds Shift, then holds "a" for 60000, so the stop falls inside that hold and "b" should never
  // be typed.
  params.Commands = QStringList{Line({"KEYBOARD_DOWN", "{LSHIFT}", "0", "0"}), Line({"KEYBOARD_TEXT", "a", "60000", "0"}),
                                Line({"KEYBOARD_TEXT", "b", "0", "0"})}
                        .join(ScriptLineSeparator);
  std::jthread worker([&](std::stop_token AStop) {
    TStopWaiter waiter(AStop);
    RunMacroTask(params, services, waiter, [](TMacroMessage) {});
  });
  QString typed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!typed.contains(QLatin1Char('A')) && std::chrono::steady_clock::now() < deadline) typed = target.Typed();
  worker.request_stop();
  worker.join();
  THeldKeys held;
  // Types "q" through the same keystrokes object with a fresh set of held keys. It comes out
  // lowercase only if the stopped run let go of Shift.
  keys->TypeKeys(QStringLiteral("q"), TKeyMode::kmText, 0, 0, [](int) { return true; }, held);
  EXPECT_EQ(target.Typed(), QStringLiteral("{Shift_L}Aq")) << "no b, and no Shift on q";
}

// The empty prefix leaves the instance names as WithOpenbox and WithoutWindowManager.
INSTANTIATE_TEST_SUITE_P(, MacroX11, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& AInfo) {
                           return AInfo.param ? std::string("WithOpenbox") : std::string("WithoutWindowManager");
                         });

TEST(MacroUdp, SendUdpArrivesWithTheExactBytes) {
  QUdpSocket receiver;
  // Port 0 lets the system pick a free local port, which the script then uses.
  ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
  TMacroServices services;
  services.Udp = std::make_shared<TSocketUdpSender>();
  TMacroTaskParams params;
  // The trailing odd digit is dropped, so the received datagram holds three bytes.
  params.Commands = Line({"SEND_UDP", " 127.0.0.1 ", QString::number(receiver.localPort()), "01FF7E0"});
  EXPECT_EQ(RunOnWorker(params, services), (QStringList{"SEND_UDP", "finished"}));
  ASSERT_TRUE(receiver.waitForReadyRead(5000));
  QByteArray datagram(static_cast<int>(receiver.pendingDatagramSize()), '\0');
  receiver.readDatagram(datagram.data(), datagram.size());
  EXPECT_EQ(datagram, QByteArray("\x01\xff\x7e", 3));
}

}  // namespace
