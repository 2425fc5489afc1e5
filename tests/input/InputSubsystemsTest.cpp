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
