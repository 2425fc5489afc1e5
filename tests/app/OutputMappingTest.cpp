/*
 * Checks that the output mapping builds each output axis from the source it is bound to, and that
 * button and hat outputs are pressed and released by key name. The fixture gives a pad joystick
 * whose axes all span -32767..32767, an output axis group, and driver links over a simulated HID,
 * clock, timers and main thread. The mapping finds the pad through a lookup that answers only
 * while PadConnected is true. Axis tests bind outputs, call Resolve, feed values and read Merge;
 * button tests press and release keys through Links and read the virtual joystick's held buttons
 * and hat.
 */
#include "app/OutputMapping.h"
#include "drivers/DriverLinks.h"
#include "platform/sim/SimHid.h"
#include "platform/sim/SimPlatform.h"
#include "platform/sim/SimTimers.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class OutputMappingTest : public ::testing::Test {
protected:
  OutputMappingTest() {
    // Every pad axis exists and has the same symmetric range, so any axis id can serve as a
    // source.
    for (int i = 0; i < TJoyMotion::AxisCount; ++i) {
      Pad.Axis(i).Exists = true;
      Pad.Axis(i).Min = -32767;
      Pad.Axis(i).Max = 32767;
    }
    // The links are started here, before any test body presses or releases an output through them.
    Links.Start();
  }
  void Bind(TAxisID AOutput, const QString& ADevice, TAxisID ASource) {
    TAxisVals& axis = *Output.Axis(AOutput);
    axis.SourceDevice = ADevice;
    // The key is the device, a dot and the axis name, such as "[Pad]." followed by the name of
    // aidRz.
    axis.SourceKey = ADevice + QStringLiteral(".") + AxisName(ASource);
    axis.SourceID = ASource;
  }
  // AButton counts from 1, so button 1 is ButtonList()[0].
  void BindButton(int AButton, const QString& AKey) { Output.ButtonList()[AButton - 1].SourceKey = AKey; }
  // Scans buttons 1 to 128 in order, so the result is ascending and compares directly against
  // sorted vectors.
  std::vector<int> Held() {
    std::vector<int> held;
    for (int n = 1; n <= 128; ++n)
      if (Links.Joystick().CurrentJoyState().ButtonPressed(n)) held.push_back(n);
    return held;
  }

  TJoyMotion Pad;
  bool PadConnected = true;
  TDeviceAxisGroup Output;
  // The lookup returns the pad only for product "Pad" while PadConnected holds; the mapping sees a
  // change of PadConnected only after Resolve runs again.
  TOutputMapping Mapping{[this](const QString& AProduct) { return AProduct == "Pad" && PadConnected ? &Pad : nullptr; }};
  QStringList Journal;
  TSimHidDevices Hid{Journal};
  TSimClock Clock;
  TSimTimers Timers{Clock};
  TManualMainThread MainThread;
  // Log messages are discarded.
  TDriverLinks Links{&Hid, MainThread, Timers, nullptr, nullptr, [](TLogType, const QString&) {}, [] { return false; }};
};

TEST_F(OutputMappingTest, MergeTakesEachAxisFromItsSource) {
  Bind(TAxisID::aidTx, "[Pad]", TAxisID::aidTx);
  Bind(TAxisID::aidTy, "[Pad]", TAxisID::aidRz);
  Bind(TAxisID::aidTz, "[DxWare]", TAxisID::aidTz);
  Bind(TAxisID::aidRx, "[Gone]", TAxisID::aidTx);
  Bind(TAxisID::aidRy, "[Pad]", TAxisID::aidHat);  // names no axis
  // Resolve takes in the bindings before any values are fed.
  Mapping.Resolve(Output);
  std::array<std::int64_t, 9> raw{};
  // The first raw value is at the top of its range and the sixth at the bottom; all others stay at
  // 0.
  raw[0] = 32767;
  raw[5] = -32767;
  Pad.Evaluate(raw);
  // The six 3D mouse values lie in -350..350: the third, 350, is the top of that range and the
  // sixth, -350, the bottom.
  Mapping.CalcJoyPos({0, 0, 350, 0, 0, -350}, -350, 350);
  // Tx from a full-range pad value gives 32766; Ty, fed from the pad's Rz at -32767, gives 0; Tz
  // from the mouse at 350 gives 32767; Rx ("[Gone]") and Ry (the hat) give 0; unbound outputs sit
  // at 16383.
  EXPECT_EQ(Mapping.Merge(), (std::array<std::uint16_t, 9>{32766, 0, 32767, 0, 0, 16383, 16383, 16383, 16383}));
  // The mouse's own state scales 0 to 16383, 350 to 32767 and -350 to 0, and its last three slots
  // stay 0.
  EXPECT_EQ(Mapping.DxWareState(), (std::array<std::uint16_t, 9>{16383, 16383, 32767, 16383, 16383, 0, 0, 0, 0}));

  // The merge reads the joystick's current values; a disconnection counts once resolved again.
  raw[0] = 0;
  Pad.Evaluate(raw);
  // A new raw value is seen without a new Resolve: 0 maps to the midpoint 16383.
  EXPECT_EQ(Mapping.Merge()[0], 16383);
  PadConnected = false;
  Mapping.Resolve(Output);
  EXPECT_EQ(Mapping.Merge()[0], 0) << "a source that is not connected drives its output to the low end";
}

// Output button 1 needs both pad buttons, button 2 only B01, button 3 mouse key 10 and button 4
// the "+" key; the third hat entry follows "[Pad].H090".
TEST_F(OutputMappingTest, PressNeedsTheExactKeyReleaseEveryNamedInput) {
  BindButton(1, "[Pad].B01+[Pad].B02");
  BindButton(2, "[Pad].B01");
  BindButton(3, "[DxWare].10");
  BindButton(4, "[DxWare].+");
  Output.HatList()[2].SourceKey = "[Pad].H090";

  // Only button 2 matches "[Pad].B01" exactly; button 1's combined key is not pressed by one of
  // its parts.
  EXPECT_TRUE(TOutputMapping::PressOutputs(Output, "[Pad].B01", Links));
  EXPECT_EQ(Held(), std::vector<int>{2});
  EXPECT_FALSE(TOutputMapping::PressOutputs(Output, "[pad].b01", Links)) << "a press matches letter case too";
  EXPECT_TRUE(TOutputMapping::PressOutputs(Output, "[Pad].B01+[Pad].B02", Links));
  EXPECT_TRUE(TOutputMapping::PressOutputs(Output, "[DxWare].10", Links));
  EXPECT_TRUE(TOutputMapping::PressOutputs(Output, "[DxWare].+", Links));
  EXPECT_TRUE(TOutputMapping::PressOutputs(Output, "[Pad].H090", Links));
  // Pressing the hat entry at index 2 sets the joystick's hat to 2.
  EXPECT_EQ(Links.Joystick().CurrentJoyState().Hat, 2);
  EXPECT_EQ(Held(), (std::vector<int>{1, 2, 3, 4}));

  // Releasing 3D mouse key 1 leaves key 10's output alone; releasing B01 releases both outputs that name it.
  EXPECT_FALSE(TOutputMapping::ReleaseOutputs(Output, "[DxWare].1", Links));
  // Unlike a press, a release ignores letter case and reaches every output whose key names B01
  // among its parts, so buttons 1 and 2 both go up.
  EXPECT_TRUE(TOutputMapping::ReleaseOutputs(Output, "[PAD].b01", Links));
  EXPECT_EQ(Held(), (std::vector<int>{3, 4}));
  EXPECT_TRUE(TOutputMapping::ReleaseOutputs(Output, "[DxWare].+", Links));
  EXPECT_EQ(Held(), std::vector<int>{3});
  EXPECT_TRUE(TOutputMapping::ReleaseOutputs(Output, "[Pad].H090", Links));
  // 255 is the hat value once no direction is held.
  EXPECT_EQ(Links.Joystick().CurrentJoyState().Hat, 255);
}

// KeyNames splits at "+" only where a "[" follows, so "[DxWare].+" stays whole and "++[" splits
// after its first plus.
TEST(OutputMappingKeys, NamesSplitOnlyBeforeABracket) {
  EXPECT_EQ(TOutputMapping::KeyNames("[Pad].B01+[Pad].B02"), (QStringList{"[Pad].B01", "[Pad].B02"}));
  EXPECT_EQ(TOutputMapping::KeyNames("[DxWare].+"), QStringList{"[DxWare].+"});
  EXPECT_EQ(TOutputMapping::KeyNames("[DxWare].++[Pad].B01"), (QStringList{"[DxWare].+", "[Pad].B01"}));
}

}  // namespace
