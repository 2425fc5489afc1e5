// The engine over the real joystick back-end (the rest of the platform simulated): a button
// of a uinput or uhid stick fires its macro, and after the stick is destroyed and made again
// mid-run it reconnects by itself and fires it again.
#include "tests/devices/DeviceTestSupport.h"

#include "app/Engine.h"
#include "platform/linux/EvdevJoysticks.h"
#include "platform/sim/SimPlatform.h"

#include <QTemporaryDir>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace swtest {
namespace {

// A stick with X, Y and button 1 made through one of the kernel's two ways.
class TStick {
public:
  virtual ~TStick() = default;
  virtual std::optional<std::string> Create() = 0;
  virtual void SetButton1(bool ADown) = 0;
};

class TUinputStick final : public TStick {
public:
  explicit TUinputStick(const std::string& AName) : FDevice(AName) {
    FDevice.EnableKey(BTN_TRIGGER);
    FDevice.EnableKey(BTN_THUMB);
    FDevice.EnableAbs(ABS_X, -512, 511);
    FDevice.EnableAbs(ABS_Y, -512, 511);
  }
  std::optional<std::string> Create() override { return FDevice.Create(); }
  void SetButton1(bool ADown) override { FDevice.Emit(EV_KEY, BTN_TRIGGER, ADown ? 1 : 0); }

private:
  TUinputDevice FDevice;
};

class TUhidStick final : public TStick {
public:
  explicit TUhidStick(const std::string& AName) : FDevice(AName) {}
  std::optional<std::string> Create() override { return FDevice.Create(); }
  void SetButton1(bool ADown) override {
    FDevice.Buttons = ADown ? 1u : 0u;
    FDevice.Send();
  }

private:
  TUhidJoystick FDevice;
};

enum class TStickKind { skUinput, skUhid };

class TEngineEvdevDeviceTest : public TDeviceTest, public ::testing::WithParamInterface<TStickKind> {
protected:
  void SetUp() override {
    TDeviceTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    static int created = 0;
    FName = "Stickweave Engine Stick " + std::to_string(getpid()) + "-" + std::to_string(++created);
    MakeStick();
    if (HasFailure()) return;

    FSim.Platform.Joysticks = std::make_unique<TEvdevJoystickDevices>();
    FEngine = std::make_unique<TEngine>(FSim.Platform, FMainThread);
    FEngine->Create();
    FEngine->Shown();
    FEngine->Profiles().EnsureProfile();
    TSKWProfile& profile = *FEngine->Profiles().Current();
    profile.AddDevice(Product());
    ASSERT_TRUE(FEngine->Scripts().NewMacro(QStringLiteral("Fire")).Ok);
    const int macro = profile.Macros.List.IndexOf(QStringLiteral("Fire"));
    FEngine->Scripts().AddScriptLines(macro, -1, {QStringLiteral("PAUSE") + QChar(1) + QStringLiteral("1")});
    profile.AddTrigger(macro, QStringLiteral("BUTTON_DOWN"), QLatin1Char('[') + Product() + QStringLiteral("].B01"), true);
    FEngine->Dispatch().TriggersChanged();
    FEngine->tmrStartupTimerTimer();
  }
  void TearDown() override {
    if (FEngine) FEngine->Macros().TerminateAllTasks();
    FEngine.reset();
  }

  void MakeStick() {
    if (GetParam() == TStickKind::skUinput) FStick = std::make_unique<TUinputStick>(FName);
    else FStick = std::make_unique<TUhidStick>(FName);
    if (auto error = FStick->Create()) FAIL() << *error;
    ASSERT_TRUE(FindInputDevice(FName, 5000ms));
  }
  QString Product() const { return QString::fromStdString(FName); }

  // Runs the main thread's posts until ADone holds (up to 5 s: a retry of an unreadable node
  // may take 2 s); whether it holds.
  bool RunUntil(const std::function<bool()>& ADone) {
    return StepUntil([this] { FMainThread.RunPending(); }, ADone, 5s);
  }
  qsizetype LogCount(const QString& ALine) const { return FEngine->LogLines().Lines().count(ALine); }

  // B01 down fires the macro (once more than before), then up; the macro ends by itself.
  void PressB01(qsizetype AStartedBefore) {
    FStick->SetButton1(true);
    EXPECT_TRUE(RunUntil([&] { return LogCount(QStringLiteral("SCRIPT> Running Macro: Fire")) == AStartedBefore + 1; }))
        << FEngine->LogLines().Lines().join(QLatin1Char('\n')).toStdString();
    FStick->SetButton1(false);
    EXPECT_TRUE(RunUntil([&] { return !FEngine->Macros().IsMacroRunning(QStringLiteral("Fire")); }));
  }

  std::string FName;
  std::unique_ptr<TStick> FStick;
  QTemporaryDir FRoot;
  TSimPlatform FSim{FRoot.path()};
  TManualMainThread FMainThread;
  std::unique_ptr<TEngine> FEngine;
};

TEST_P(TEngineEvdevDeviceTest, ButtonFiresItsMacroAlsoAfterTheStickIsMadeAgain) {
  const QString connecting = QStringLiteral("DEVICES> Connecting to ") + Product() + QStringLiteral("...");
  ASSERT_EQ(LogCount(connecting), 1);
  ASSERT_TRUE(FEngine->Joysticks().IsActive(Product()));
  PressB01(0);

  FStick.reset();
  ASSERT_TRUE(RunUntil([&] { return !FEngine->Joysticks().IsActive(Product()); })) << "the unplug";
  // The kernel removes /dev/input with its last node and makes it again for the next one. Here
  // mousedev's "mice" keeps it, so it goes the same way by hand (only in the throwaway VM).
  if (const char* inVm = std::getenv("STICKWEAVE_IN_VM"); inVm != nullptr && std::string(inVm) == "1") {
    std::error_code error;
    std::filesystem::remove_all("/dev/input", error);
    ASSERT_FALSE(error) << error.message();
  }
  MakeStick();
  ASSERT_TRUE(RunUntil([&] { return FEngine->Joysticks().IsActive(Product()); })) << "reconnected by itself";
  EXPECT_EQ(LogCount(connecting), 2);
  EXPECT_EQ(FEngine->Joysticks().Products(), QStringList{Product()});
  PressB01(1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TEngineEvdevDeviceTest, ::testing::Values(TStickKind::skUinput, TStickKind::skUhid),
                         [](const auto& AInfo) { return AInfo.param == TStickKind::skUinput ? "Uinput" : "Uhid"; });

}  // namespace
}  // namespace swtest
