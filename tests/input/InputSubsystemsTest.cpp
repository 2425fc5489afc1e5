#include "core/Settings.h"
#include "input/InputSubsystems.h"
#include "platform/sim/SimDevices.h"

#include <gtest/gtest.h>

namespace {

TEST(DxWareInput, StartsOnceAndStopsEvenWhenNeverStarted) {
  QStringList journal;
  TSimSpaceMouse mouse(journal);
  TDxWareInput input(&mouse);
  input.Stop();
  input.Start();
  input.Start();
  EXPECT_TRUE(input.Running());
  input.Stop();
  EXPECT_FALSE(input.Running());
  EXPECT_EQ(journal, (QStringList{"3dmouse: stop", "3dmouse: start", "3dmouse: stop"}));
}

TEST(DxWareInput, AFailedOpenLeavesItStopped) {
  QStringList journal;
  TSimSpaceMouse mouse(journal);
  mouse.FailWith = QStringLiteral("spnav_open: connection refused");
  TDxWareInput input(&mouse);
  const TResult<void> started = input.Start();
  ASSERT_FALSE(started.Ok());
  EXPECT_EQ(started.Error().Message, QStringLiteral("spnav_open: connection refused"));
  EXPECT_FALSE(input.Running());
  mouse.FailWith.clear();
  EXPECT_TRUE(input.Start().Ok()) << "a later start tries again";
  EXPECT_TRUE(input.Running());
}

TEST(TriggerServers, ABadTcpPortDoesNotKeepTheUdpServerDown) {
  for (const char* port : {"", "http", "0", "65536"}) {
    QStringList journal;
    TSimTriggerListeners listeners(journal);
    TTriggerServers servers(&listeners);
    bwkTSettings settings;
    settings.UDPServerEnabled = settings.TCPIPServerEnabled = true;
    settings.UDPServerAddress = settings.TCPIPServerAddress = QStringLiteral("127.0.0.1");
    settings.UDPServerPort = 5000;
    settings.TCPIPServerPort = QLatin1String(port);
    const std::vector<TError> errors = servers.Start(settings);
    ASSERT_EQ(errors.size(), 1u) << port;
    EXPECT_EQ(errors[0].Code, TErrorCode::ecInvalid);
    EXPECT_TRUE(errors[0].Message.endsWith(QLatin1String(port))) << errors[0].Message.toStdString();
    EXPECT_EQ(journal, QStringList{"udp: listen 127.0.0.1:5000"});
  }
}

TEST(TriggerServers, StartOnlyTheEnabledServers) {
  struct TCase {
    bool Udp, Tcp;
    QStringList Expected;
  };
  const TCase cases[] = {
      {false, false, {}},
      {true, false, {"udp: listen 127.0.0.1:5000"}},
      {false, true, {"tcp: listen 0.0.0.0:6000"}},
      {true, true, {"udp: listen 127.0.0.1:5000", "tcp: listen 0.0.0.0:6000"}},
  };
  for (const TCase& c : cases) {
    QStringList journal;
    TSimTriggerListeners listeners(journal);
    TTriggerServers servers(&listeners);
    bwkTSettings settings;
    settings.UDPServerEnabled = c.Udp;
    settings.UDPServerAddress = QStringLiteral("127.0.0.1");
    settings.UDPServerPort = 5000;
    settings.TCPIPServerEnabled = c.Tcp;
    settings.TCPIPServerAddress = QStringLiteral("0.0.0.0");
    settings.TCPIPServerPort = QStringLiteral("6000");
    servers.Start(settings);
    EXPECT_EQ(journal, c.Expected) << c.Udp << c.Tcp;
  }
}

TEST(InputSubsystems, WithoutTheirDevicesHaveNothingToDo) {
  TJoystickInput joysticks(nullptr);
  TDxWareInput mouse(nullptr);
  TVoiceInput voice(nullptr);
  TTriggerServers servers(nullptr);
  joysticks.CloseAll();
  mouse.Start();
  EXPECT_FALSE(mouse.Running()) << "nothing to start";
  voice.TurnOff();
  bwkTSettings settings;
  settings.UDPServerEnabled = true;
  servers.Start(settings);
  servers.StopAll();
}

}  // namespace
