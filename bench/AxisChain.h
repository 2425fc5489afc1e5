#pragma once

// What the axis chain benchmarks share: a HID system whose four virtual
// devices keep only their last report (so a long run does not grow), and a
// stick "Pad" whose nine axes are all shaped (trim, invert, dead zone, a
// curve that is not the identity) and bound to the nine output axes.
#include "app/Engine.h"
#include "core/SKWProfile.h"
#include "platform/Hid.h"
#include "platform/InputDevices.h"
#include "platform/MainThread.h"
#include "platform/VirtualReports.h"
#include "platform/sim/SimPlatform.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <time.h>

#include <cstdint>
#include <memory>

namespace bench {

inline const QString PadName = QStringLiteral("Pad");
inline constexpr std::int32_t PadMax = 32767;

// Before a window benchmark's QApplication: the offscreen platform unless
// another is asked for, no session bus, and nothing of the real home read
// or written.
inline void PrepareWindowRun() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  QStandardPaths::setTestModeEnabled(true);
}

// CPU seconds of AClock (CLOCK_PROCESS_CPUTIME_ID, CLOCK_THREAD_CPUTIME_ID).
inline double CpuSeconds(clockid_t AClock) {
  timespec now{};
  clock_gettime(AClock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Nine axes of -32767..32767, as a gamepad's evdev driver reports them.
inline TJoystickDescription PadDescription() {
  TJoystickDescription pad;
  pad.Product = PadName;
  for (TJoystickAxisRange& axis : pad.Axes) axis = {true, PadMax};
  return pad;
}

// The reading of report AIndex: every axis moves, each by a different step,
// across the dead zone and through every curve segment.
inline TJoystickValues PadReading(std::uint64_t AIndex) {
  TJoystickValues values{};
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = std::int32_t((AIndex * (97 + 31 * i) + 7000 * i) % (2 * PadMax + 1)) - PadMax;
  return values;
}

// The four virtual devices; each keeps only the last report it took. With
// an echo thread the joystick answers each state report with its state as
// an input report posted there, as the device's read-back does.
class TLastReportHid final : public IHidDevices {
public:
  explicit TLastReportHid(IMainThread* AEcho = nullptr) : FEcho(AEcho) {}

  THidEnumeration Enumerate() override {
    THidEnumeration found;
    int index = 0;
    for (const QString& product : {HidProductJoystick, HidProductMouseAbs, HidProductMouseRel, HidProductKeyboard})
      found.Devices << THidDeviceInfo{product, QStringLiteral("Brindlewerk"), QStringLiteral("bench"),
                                      QStringLiteral("bench/hid%1").arg(index++)};
    return found;
  }

  TResult<std::unique_ptr<IHidDevice>> CheckOut(const QString& APath, THidInputFn AOnInput, THidReadErrorFn) override {
    for (const THidDeviceInfo& info : Enumerate().Devices)
      if (info.Path == APath) return std::unique_ptr<IHidDevice>(std::make_unique<TDevice>(*this, info, std::move(AOnInput)));
    return TError{TErrorCode::ecNotFound, APath};
  }

  QByteArray LastJoyReport;
  std::uint64_t JoyReports = 0;

private:
  class TDevice final : public IHidDevice {
  public:
    TDevice(TLastReportHid& AOwner, THidDeviceInfo AInfo, THidInputFn AOnInput)
        : FOwner(AOwner), FInfo(std::move(AInfo)), FOnInput(std::make_shared<THidInputFn>(std::move(AOnInput))) {}
    ~TDevice() override { *FOnInput = nullptr; }
    const THidDeviceInfo& Info() const override { return FInfo; }
    TResult<void> SetFeature(const QByteArray& AReport) override {
      if (FInfo.Product != HidProductJoystick) return {};
      FOwner.LastJoyReport = AReport;
      ++FOwner.JoyReports;
      if (FOwner.FEcho != nullptr && AReport.size() > 2)
        FOwner.FEcho->Post([onInput = FOnInput, state = AReport.mid(2)] {
          if (*onInput) (*onInput)(1, state);
        });
      return {};
    }

  private:
    TLastReportHid& FOwner;
    THidDeviceInfo FInfo;
    std::shared_ptr<THidInputFn> FOnInput;  // shared with the queued echoes, which may outlive the device
  };

  IMainThread* FEcho;
};

// The simulated platform in a folder of its own, with the program's Qt
// timers (AQtTimers; else the manual ones a test advances) and the
// last-report HID devices in place of the simulated ones. Sim.Hid (and
// Sim.Timers with Qt timers) then point at nothing: use Hid.
struct TBenchPlatform {
  TBenchPlatform(bool AQtTimers, IMainThread* AEcho) {
    if (AQtTimers) Sim.Platform.Timers = std::make_unique<TQtTimerFactory>();
    auto hid = std::make_unique<TLastReportHid>(AEcho);
    Hid = hid.get();
    Sim.Platform.Hid = std::move(hid);
  }
  QTemporaryDir Root;
  TSimPlatform Sim{Root.path()};
  TLastReportHid* Hid = nullptr;
};

// Before start-up (after the engine's creation): the current profile gets
// the device AProduct (Pad unless a real device is read) with a current
// group that shapes all nine axes, and the nine output axes follow its nine
// axes in order.
inline void AddShapedPad(TEngine& AEngine, const QString& AProduct = PadName) {
  AEngine.Profiles().EnsureProfile();
  TSKWProfile& profile = *AEngine.Profiles().Current();
  auto device = std::make_unique<TInputDevice>();
  device->Name = AProduct;
  auto group = std::make_unique<TCurveGroup>(QStringLiteral("Shaped"), TCurveType::ctDevice);
  for (int c = 0; c < group->Curves.Count(); ++c) {
    TCurve& curve = group->Curves[c];
    curve.Trim = 120;
    curve.Invert = c % 2 == 1;
    curve.DeadZone = 1500;
    curve.Alignment = TCurveAlignment::caCenter;
    // Soft in the middle, steeper towards both ends.
    for (int p = 0; p < TCurve::PointCount; ++p) curve.ControlPoints[std::size_t(p)] = 0.6f + 0.04f * float(std::abs(p - 10));
  }
  device->CurveGroups.List.Add(QStringLiteral("Shaped"), std::move(group));
  device->CurveGroups.CurrentIndex = 0;
  const QString name = device->Name;
  profile.Devices.List.Add(name, std::move(device));
  static const char* const Titles[] = {"Tx", "Ty", "Tz", "Rx", "Ry", "Rz", "Slider", "Dial", "Wheel"};
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) {
    TAxisVals& axis = *profile.OutputAxisGroup.Axis(static_cast<TAxisID>(i));
    axis.SourceDevice = QStringLiteral("[") + AProduct + QStringLiteral("]");
    axis.SourceKey = axis.SourceDevice + QStringLiteral(".") + QLatin1String(Titles[i]);
    axis.SourceID = static_cast<TAxisID>(i);
  }
}

// After start-up: the device smooths over its last four readings.
inline void SmoothPad(TEngine& AEngine, const QString& AProduct = PadName) {
  AEngine.Joysticks().SetSmoothingDepth(AProduct, 4);
  AEngine.Joysticks().SetSmoothing(AProduct, true);
}

}  // namespace bench
