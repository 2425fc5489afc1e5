// The evdev joystick back-end on a real kernel: a uinput stick and a uhid stick (mapped by the
// kernel's HID drivers), each with nine axes, a hat and 32 buttons, opened through
// TEvdevJoystickDevices and read back through its reader thread.
#include "tests/devices/DeviceTestSupport.h"

#include "platform/linux/EvdevJoysticks.h"
#include "platform/sim/SimPlatform.h"

#include <unistd.h>

#include <thread>

namespace swtest {
namespace {

// What reached the main thread, in order.
struct TDelivery {
  enum { dValues, dButtons, dUnplugged } Kind;
  TJoystickValues Values{};
  TJoystickButtons Buttons;
};

// What our reader delivers of a device named FName, made by the test.
class TEvdevReadTest : public TDeviceTest {
protected:
  void SetUp() override {
    TDeviceTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    static int created = 0;
    FName = "Stickweave Evdev Stick " + std::to_string(getpid()) + "-" + std::to_string(++created);
    FSink.OnValues = [this](const QString& AProduct, const TJoystickValues& AValues) {
      EXPECT_EQ(AProduct.toStdString(), FName);
      FDelivered.push_back({TDelivery::dValues, AValues, {}});
    };
    FSink.OnButtons = [this](const QString&, const TJoystickButtons& AButtons) {
      FDelivered.push_back({TDelivery::dButtons, {}, AButtons});
    };
    FSink.OnUnplugged = [this](const QString&) { FDelivered.push_back({TDelivery::dUnplugged, {}, {}}); };
    FSink.OnError = [](const TError& AError) { ADD_FAILURE() << AError.Message.toStdString(); };
  }

  // Runs the main thread's posts until ADone holds (up to 3 s); whether it holds.
  bool RunUntil(const std::function<bool()>& ADone) {
    return StepUntil([this] { FMainThread.RunPending(); }, ADone, 3s);
  }
  const TDelivery* Last(decltype(TDelivery::Kind) AKind) const {
    for (auto at = FDelivered.rbegin(); at != FDelivered.rend(); ++at)
      if (at->Kind == AKind) return &*at;
    return nullptr;
  }

  std::string FName;
  TManualMainThread FMainThread;
  TJoystickSink FSink;
  std::vector<TDelivery> FDelivered;
};

// A uinput stick with nine axes, a hat and 32 buttons.
class TEvdevJoysticksDeviceTest : public TEvdevReadTest {
protected:
  void SetUp() override {
    TEvdevReadTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    FStick = std::make_unique<TUinputDevice>(FName);
    for (unsigned code = BTN_TRIGGER; code < BTN_TRIGGER + 16; ++code) FStick->EnableKey(code);
    for (unsigned code = BTN_TRIGGER_HAPPY1; code <= BTN_TRIGGER_HAPPY16; ++code) FStick->EnableKey(code);
    FStick->EnableAbs(ABS_X, -32768, 32767);
    FStick->EnableAbs(ABS_Y, -32768, 32767);
    for (unsigned code : {ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_THROTTLE, ABS_RUDDER, ABS_WHEEL}) FStick->EnableAbs(code, 0, 32767);
    FStick->EnableAbs(ABS_HAT0X, -1, 1);
    FStick->EnableAbs(ABS_HAT0Y, -1, 1);
    if (auto error = FStick->Create()) FAIL() << *error;
    ASSERT_TRUE(FindInputDevice(FName));
  }

  std::unique_ptr<TUinputDevice> FStick;
};

TEST_F(TEvdevJoysticksDeviceTest, ReadsEveryAxisButtonsAndHatThenTheUnplug) {
  // Before it is opened: a resting throttle and a held trigger are its starting state.
  FStick->Emit(EV_ABS, ABS_THROTTLE, 30000);
  FStick->Emit(EV_KEY, BTN_TRIGGER, 1);

  TEvdevJoystickDevices devices;
  const auto opened = devices.Connect({QString::fromStdString(FName), QStringLiteral("Not Here")}, FMainThread, FSink);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Product.toStdString(), FName);
  for (int i = 0; i < JoystickAxisCount; ++i) {
    EXPECT_TRUE(opened[0].Axes[std::size_t(i)].Exists) << i;
    EXPECT_EQ(opened[0].Axes[std::size_t(i)].Max, i < 2 ? 32767 : 16383) << i;
  }
  EXPECT_TRUE(devices.Connect({QString::fromStdString(FName)}, FMainThread, FSink).empty()) << "open already";
  EXPECT_TRUE(devices.ListCandidates(false).contains(QString::fromStdString(FName)));
  EXPECT_TRUE(devices.ListCandidates(true).contains(QString::fromStdString(FName))) << "a game controller by its keys and axes";

  ASSERT_TRUE(RunUntil([&] { return Last(TDelivery::dButtons) != nullptr; }));
  ASSERT_GE(FDelivered.size(), 2u);
  EXPECT_EQ(FDelivered[0].Kind, TDelivery::dValues) << "the values first";
  EXPECT_EQ(FDelivered[0].Values, (TJoystickValues{0, 0, -16383, -16383, -16383, -16383, 13616, -16383, -16383}));
  EXPECT_TRUE(FDelivered[1].Buttons.Held[0]) << "B01 held at open";

  // Every axis, each to a value of its own.
  const std::array<unsigned, JoystickAxisCount> codes{ABS_X,  ABS_Y,        ABS_Z,      ABS_RX,   ABS_RY,
                                                      ABS_RZ, ABS_THROTTLE, ABS_RUDDER, ABS_WHEEL};
  for (int i = 0; i < JoystickAxisCount; ++i) {
    const int raw = i < 2 ? -1000 * (i + 1) : 20000 + i;
    const std::int32_t expected = i < 2 ? raw : raw - 16384;
    FStick->Emit(EV_ABS, codes[std::size_t(i)], raw);
    EXPECT_TRUE(RunUntil([&] { return Last(TDelivery::dValues)->Values[std::size_t(i)] == expected; }))
        << "axis " << i << " reads " << Last(TDelivery::dValues)->Values[std::size_t(i)];
  }

  // B17 and B32 on the BTN_TRIGGER_HAPPY codes; a press comes after the values of its own frame.
  FStick->EmitFrame({{EV_KEY, BTN_TRIGGER_HAPPY1, 1}, {EV_ABS, ABS_X, 4321}});
  FStick->Emit(EV_KEY, BTN_TRIGGER_HAPPY16, 1);
  FStick->Emit(EV_KEY, BTN_TRIGGER, 0);
  ASSERT_TRUE(RunUntil([&] { return !Last(TDelivery::dButtons)->Buttons.Held[0]; }));
  const auto b17 = std::find_if(FDelivered.begin(), FDelivered.end(), [](const TDelivery& A) {
    return A.Kind == TDelivery::dButtons && A.Buttons.Held[16];
  });
  ASSERT_NE(b17, FDelivered.end());
  EXPECT_EQ(b17->Buttons.Held.count(), 2u) << "B01 and B17";
  const auto valuesBefore = std::find_if(std::make_reverse_iterator(b17), FDelivered.rend(),
                                         [](const TDelivery& A) { return A.Kind == TDelivery::dValues; });
  ASSERT_NE(valuesBefore, FDelivered.rend());
  EXPECT_EQ(valuesBefore->Values[0], 4321);
  EXPECT_TRUE(std::next(b17)->Buttons.Held[31]) << "B32 next, never merged";
  EXPECT_EQ(Last(TDelivery::dButtons)->Buttons.Held.count(), 2u) << "B17 and B32";

  // Eight hat directions, one axis at a time: up, then clockwise.
  const std::size_t before = FDelivered.size();
  const std::pair<unsigned, int> hat[] = {{ABS_HAT0Y, -1}, {ABS_HAT0X, 1}, {ABS_HAT0Y, 0}, {ABS_HAT0Y, 1},
                                          {ABS_HAT0X, 0},  {ABS_HAT0X, -1}, {ABS_HAT0Y, 0}, {ABS_HAT0Y, -1},
                                          {ABS_HAT0X, 0},  {ABS_HAT0Y, 0}};
  for (const auto& [code, value] : hat) FStick->Emit(EV_ABS, code, value);
  ASSERT_TRUE(RunUntil([&] { return FDelivered.size() >= before + 10; }));
  std::vector<int> directions;
  for (std::size_t i = before; i < FDelivered.size(); ++i) {
    EXPECT_EQ(FDelivered[i].Kind, TDelivery::dButtons) << "the hat moves no axis";
    directions.push_back(FDelivered[i].Buttons.Hat);
  }
  EXPECT_EQ(directions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, -1}));

  // Pulled out: one unplug, then nothing.
  FStick.reset();
  ASSERT_TRUE(RunUntil([&] { return Last(TDelivery::dUnplugged) != nullptr; }));
  std::this_thread::sleep_for(200ms);
  FMainThread.RunPending();
  EXPECT_EQ(FDelivered.back().Kind, TDelivery::dUnplugged);
  EXPECT_EQ(std::count_if(FDelivered.begin(), FDelivered.end(),
                          [](const TDelivery& A) { return A.Kind == TDelivery::dUnplugged; }),
            1);
  devices.CloseAll();
}

TEST_F(TEvdevJoysticksDeviceTest, NothingIsDeliveredAfterCloseAll) {
  TEvdevJoystickDevices devices;
  ASSERT_EQ(devices.Connect({QString::fromStdString(FName)}, FMainThread, FSink).size(), 1u);
  FStick->Emit(EV_ABS, ABS_X, 100);
  FStick->Emit(EV_KEY, BTN_TRIGGER + 3, 1);
  std::this_thread::sleep_for(100ms);  // read and posted, not yet run
  devices.CloseAll();
  FMainThread.RunPending();
  EXPECT_TRUE(FDelivered.empty());
  // Opened again after closing: the kernel's state now, the button still held.
  ASSERT_EQ(devices.Connect({QString::fromStdString(FName)}, FMainThread, FSink).size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return Last(TDelivery::dButtons) != nullptr; }));
  EXPECT_EQ(Last(TDelivery::dValues)->Values[0], 100);
  EXPECT_TRUE(Last(TDelivery::dButtons)->Buttons.Held[3]);
}

// A Connect that comes between the unplug and its delivery (a late report of the node
// appearing, say) closes the reader, which cuts what it posted: the unplug is told anyway,
// once, and nothing is opened in its place.
TEST_F(TEvdevJoysticksDeviceTest, AnUnplugNotYetDeliveredIsToldByTheNextConnect) {
  TEvdevJoystickDevices devices;
  ASSERT_EQ(devices.Connect({QString::fromStdString(FName)}, FMainThread, FSink).size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return Last(TDelivery::dButtons) != nullptr; }));
  FStick.reset();
  EXPECT_TRUE(devices.Connect({QString::fromStdString(FName)}, FMainThread, FSink).empty());
  std::this_thread::sleep_for(200ms);
  FMainThread.RunPending();
  EXPECT_EQ(std::count_if(FDelivered.begin(), FDelivered.end(),
                          [](const TDelivery& A) { return A.Kind == TDelivery::dUnplugged; }),
            1);
  EXPECT_EQ(FDelivered.back().Kind, TDelivery::dUnplugged);
  devices.CloseAll();
}

// A HID device's nodes appear one by one under one product name. Its keys-only node opened
// first gives way to its game controller node when that appears; a further keys-only node
// changes nothing.
TEST_F(TEvdevReadTest, AProductsControllerNodeThatAppearsLaterReplacesItsOtherNode) {
  TUinputDevice keys(FName);
  keys.EnableKey(KEY_A);
  if (auto error = keys.Create()) FAIL() << *error;
  ASSERT_TRUE(FindInputDevice(FName));
  TEvdevJoystickDevices devices;
  std::vector<TJoystickDescription> reopened;
  int appeared = 0;
  FSink.OnAppeared = [&](const QString& AProduct) {
    ++appeared;
    for (auto& device : devices.Connect({AProduct}, FMainThread, FSink)) reopened.push_back(std::move(device));
  };
  const auto opened = devices.Connect({QString::fromStdString(FName)}, FMainThread, FSink);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_FALSE(opened[0].Axes[0].Exists) << "the keys-only node, the only one yet";

  TUinputDevice stick(FName);
  stick.EnableKey(BTN_TRIGGER);
  stick.EnableAbs(ABS_X, -512, 511);
  stick.EnableAbs(ABS_Y, -512, 511);
  if (auto error = stick.Create()) FAIL() << *error;
  ASSERT_TRUE(RunUntil([&] { return !reopened.empty(); }));
  ASSERT_EQ(reopened.size(), 1u);
  EXPECT_TRUE(reopened[0].Axes[0].Exists && reopened[0].Axes[1].Exists);
  stick.Emit(EV_KEY, BTN_TRIGGER, 1);
  EXPECT_TRUE(RunUntil([&] { return Last(TDelivery::dButtons) != nullptr && Last(TDelivery::dButtons)->Buttons.Held[0]; }))
      << "read from the controller node now";

  TUinputDevice moreKeys(FName);
  moreKeys.EnableKey(KEY_B);
  if (auto error = moreKeys.Create()) FAIL() << *error;
  std::this_thread::sleep_for(500ms);
  FMainThread.RunPending();
  EXPECT_EQ(appeared, 1);
  devices.CloseAll();
}

// The kernel's own HID mapping of a joystick's report descriptor: usages X .. Wheel become
// the nine axes, button usages the same button numbers, the hat switch its eight directions.
TEST_F(TEvdevReadTest, AUhidJoystickReadsEveryAxisButtonsAndHat) {
  TUhidJoystick stick(FName);
  if (auto error = stick.Create()) FAIL() << *error;
  ASSERT_TRUE(FindInputDevice(FName, 5000ms));
  TEvdevJoystickDevices devices;
  const auto opened = devices.Connect({QString::fromStdString(FName)}, FMainThread, FSink);
  ASSERT_EQ(opened.size(), 1u);
  for (int i = 0; i < JoystickAxisCount; ++i) {
    EXPECT_TRUE(opened[0].Axes[std::size_t(i)].Exists) << i;
    EXPECT_EQ(opened[0].Axes[std::size_t(i)].Max, 16383) << i;
  }
  ASSERT_TRUE(RunUntil([&] { return Last(TDelivery::dButtons) != nullptr; }));

  // Each axis to a value of its own, one report at a time. hid-input gives the axes a fuzz of
  // 1/256 of their range, so each step is far larger than that.
  for (int i = 0; i < JoystickAxisCount; ++i) {
    stick.Axes[std::size_t(i)] = std::uint16_t(3000 * (i + 1) + i);
    stick.Send();
    const std::int32_t expected = 3000 * (i + 1) + i - 16384;
    EXPECT_TRUE(RunUntil([&] { return Last(TDelivery::dValues)->Values[std::size_t(i)] == expected; }))
        << "axis " << i << " reads " << Last(TDelivery::dValues)->Values[std::size_t(i)];
  }

  // Buttons 1, 17 and 32 together: B01, B17, B32.
  stick.Buttons = 1u | 1u << 16 | 1u << 31;
  stick.Send();
  ASSERT_TRUE(RunUntil([&] { return Last(TDelivery::dButtons)->Buttons.Held.count() == 3; }));
  const auto& held = Last(TDelivery::dButtons)->Buttons.Held;
  EXPECT_TRUE(held[0] && held[16] && held[31]);

  // The hat from up clockwise, then its null state.
  const std::size_t before = FDelivered.size();
  for (int hat : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
    stick.Hat = hat;
    stick.Send();
  }
  ASSERT_TRUE(RunUntil([&] { return FDelivered.size() >= before + 9; }));
  std::vector<int> directions;
  for (std::size_t i = before; i < FDelivered.size(); ++i) {
    EXPECT_EQ(FDelivered[i].Kind, TDelivery::dButtons) << "the hat moves no axis";
    EXPECT_EQ(FDelivered[i].Buttons.Held.count(), 3u) << "the buttons stay held";
    directions.push_back(FDelivered[i].Buttons.Hat);
  }
  EXPECT_EQ(directions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, -1}));
  devices.CloseAll();
}

}  // namespace
}  // namespace swtest
