#include "input/InputSubsystems.h"

#include "core/Settings.h"
#include "input/DxWareErrors.h"
#include "platform/InputDevices.h"

#include <algorithm>

namespace {

const char* const AxisTitles[TJoyMotion::AxisCount] = {"Tx", "Ty", "Tz", "Rx", "Ry", "Rz", "Slider", "Dial", "Wheel"};

bool SameProduct(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

}  // namespace

struct TJoystickInput::TJoystick {
  QString Product;
  bool Active = true;
  TJoyMotion Motion;
  QStringList ButtonsPressed;  // sorted
  std::unique_ptr<ITimer> SmoothingTimer;
};

TJoystickInput::TJoystickInput(IJoystickDevices* ADevices, IMainThread* AMainThread, ITimerFactory* ATimers)
    : FDevices(ADevices), FMainThread(AMainThread), FTimers(ATimers), FSelf(std::make_shared<TJoystickInput*>(this)) {}

TJoystickInput::~TJoystickInput() {
  *FSelf = nullptr;
  // What it opened reads on threads of its own that post into the main
  // thread, which may go right after this object: they stop here.
  if (FDevices != nullptr) FDevices->CloseAll();
}

void TJoystickInput::CloseAll() {
  if (FDevices != nullptr) FDevices->CloseAll();
  FTargets.clear();
  const bool had = !FList.empty();
  FList.clear();
  if (had && FOnDevicesChanged) FOnDevicesChanged();
}

int TJoystickInput::Connect(const QStringList& ATargets) {
  if (FDevices == nullptr || FMainThread == nullptr) return int(FList.size());
  for (const QString& target : ATargets)
    if (!FTargets.contains(target, Qt::CaseInsensitive)) FTargets << target;
  Open(ATargets);
  return int(FList.size());
}

void TJoystickInput::Appeared(const QString& AProduct) {
  // Removed since: not to be connected. The platform reports only a product
  // whose device is not open or went away, even if its unplug is still queued.
  if (!FTargets.contains(AProduct, Qt::CaseInsensitive)) return;
  Open({AProduct});
}

void TJoystickInput::Open(const QStringList& ATargets) {
  TJoystickSink sink;
  // The readings come through the main thread and may still be queued when this object goes.
  sink.OnValues = [self = FSelf](const QString& AProduct, const TJoystickValues& AValues) {
    if (*self != nullptr) (*self)->Values(AProduct, AValues);
  };
  sink.OnButtons = [self = FSelf](const QString& AProduct, const TJoystickButtons& AButtons) {
    if (*self != nullptr) (*self)->Buttons(AProduct, AButtons);
  };
  sink.OnUnplugged = [self = FSelf](const QString& AProduct) {
    if (*self != nullptr) (*self)->Unplugged(AProduct);
  };
  sink.OnAppeared = [self = FSelf](const QString& AProduct) {
    if (*self != nullptr) (*self)->Appeared(AProduct);
  };
  // Not only in debug mode: a device the profile names and that cannot be read is the user's to fix.
  sink.OnError = [self = FSelf](const TError& AError) {
    if (*self != nullptr && (*self)->FOnLog) (*self)->FOnLog(TLogType::ltDevice, QStringLiteral("**Unable to connect ") + AError.Message);
  };
  std::vector<QString> connected;
  for (const TJoystickDescription& device : FDevices->Connect(ATargets, *FMainThread, std::move(sink))) {
    if (const auto stale = std::find_if(FList.begin(), FList.end(),
                                        [&](const auto& AEntry) { return SameProduct(AEntry->Product, device.Product); });
        stale != FList.end()) {
      // The platform opened it afresh, so this entry's device went away: what
      // it held is dropped as for an unplug not heard of yet, and nothing fires.
      if ((*stale)->Active) Unplugged((*stale)->Product);
      FList.erase(stale);
      if (FOnDevicesChanged) FOnDevicesChanged();  // nothing may keep pointing into its shaper
    }
    if (FOnLog) FOnLog(TLogType::ltDevice, QStringLiteral("Connecting to ") + device.Product + QStringLiteral("..."));
    auto joystick = std::make_unique<TJoystick>();
    joystick->Product = device.Product;
    for (int i = 0; i < TJoyMotion::AxisCount; ++i) {
      TJoyAxis& axis = joystick->Motion.Axis(i);
      const TJoystickAxisRange& range = device.Axes[std::size_t(i)];
      axis.Exists = range.Exists;
      axis.Min = range.Exists ? -std::int64_t(range.Max) : 0;
      axis.Max = range.Exists ? std::int64_t(range.Max) : 0;
    }
    // The connection defaults; FOnConnected puts the profile's stored smoothing on top.
    joystick->Motion.SetSmoothingDepth(2);
    joystick->Motion.SetSmoothing(false);
    if (FTimers != nullptr) {
      TJoystick* raw = joystick.get();
      joystick->SmoothingTimer = FTimers->CreateTimer(true, [this, raw] { Evaluate(*raw, raw->Motion.LastRaw()); });
    }
    const auto at = std::lower_bound(FList.begin(), FList.end(), device.Product, [](const auto& AEntry, const QString& AName) {
      return AEntry->Product.compare(AName, Qt::CaseInsensitive) < 0;
    });
    FList.insert(at, std::move(joystick));
    if (FOnLog) FOnLog(TLogType::ltDevice, QStringLiteral("Connected."));
    connected.push_back(device.Product);
  }
  if (!connected.empty() && FOnDevicesChanged) FOnDevicesChanged();
  for (const QString& product : connected)
    if (FOnConnected) FOnConnected(product);
}

void TJoystickInput::RemoveDevice(const QString& AProduct) {
  if (FOnLog) FOnLog(TLogType::ltDevice, QStringLiteral("Removing device: ") + AProduct + QStringLiteral("..."));
  FTargets.removeIf([&](const QString& ATarget) { return SameProduct(ATarget, AProduct); });
  const auto at = std::find_if(FList.begin(), FList.end(), [&](const auto& AEntry) { return SameProduct(AEntry->Product, AProduct); });
  if (at != FList.end()) {
    FList.erase(at);
    if (FOnDevicesChanged) FOnDevicesChanged();
  }
  if (FOnLog) FOnLog(TLogType::ltDevice, QStringLiteral("Removed."));
}

QStringList TJoystickInput::ListCandidates(bool AFilterLikelyJoysticks) const {
  return FDevices != nullptr ? FDevices->ListCandidates(AFilterLikelyJoysticks) : QStringList();
}

QStringList TJoystickInput::Products() const {
  QStringList products;
  for (const auto& joystick : FList) products << joystick->Product;
  return products;
}

TJoystickInput::TJoystick* TJoystickInput::Find(const QString& AProduct) const {
  for (const auto& joystick : FList)
    if (SameProduct(joystick->Product, AProduct)) return joystick.get();
  return nullptr;
}

const TJoyMotion* TJoystickInput::FindMotion(const QString& AProduct) const {
  const TJoystick* joystick = Find(AProduct);
  return joystick != nullptr ? &joystick->Motion : nullptr;
}

bool TJoystickInput::IsActive(const QString& AProduct) const {
  const TJoystick* joystick = Find(AProduct);
  return joystick != nullptr && joystick->Active;
}

void TJoystickInput::Values(const QString& AProduct, const TJoystickValues& AValues) {
  TJoystick* joystick = Find(AProduct);
  if (joystick == nullptr || !joystick->Active) return;
  std::array<std::int64_t, TJoyMotion::AxisCount> raw{};
  for (int i = 0; i < TJoyMotion::AxisCount; ++i) {
    const TJoyAxis& axis = joystick->Motion.Axis(i);
    // A device reports within its range; a reader that does not is held to it.
    raw[std::size_t(i)] = std::clamp<std::int64_t>(AValues[std::size_t(i)], axis.Min, axis.Max);
  }
  Evaluate(*joystick, raw);
}

QStringList TJoystickInput::ButtonsPressed(const QString& AProduct) const {
  const TJoystick* joystick = Find(AProduct);
  return joystick != nullptr ? joystick->ButtonsPressed : QStringList();
}

QString TJoystickInput::GetButtonsPressedStr(const QString& AProduct) const {
  return ButtonsPressed(AProduct).join(QLatin1Char('+'));
}

void TJoystickInput::Buttons(const QString& AProduct, const TJoystickButtons& AButtons) {
  TJoystick* joystick = Find(AProduct);
  if (joystick == nullptr || !joystick->Active) return;
  QStringList held;
  for (int n = 0; n < TJoystickButtons::ButtonCount; ++n)
    if (AButtons.Held[std::size_t(n)]) held << QStringLiteral("B%1").arg(n + 1, 2, 10, QLatin1Char('0'));
  if (AButtons.Hat >= 0 && AButtons.Hat <= 7) held << QStringLiteral("H%1").arg(AButtons.Hat * 45, 3, 10, QLatin1Char('0'));
  auto raise = [&](const QString& AName, TButtonMovement AMovement) {
    const auto& handler = AName.startsWith(QLatin1Char('H')) ? FOnHat : FOnButton;
    if (handler) handler(joystick->Product, AName, AMovement);
  };
  // Releases first: a hat moving from H000 to H045 lets go of H000 before H045 goes down.
  for (const QString& name : QStringList(joystick->ButtonsPressed)) {
    if (held.contains(name)) continue;
    joystick->ButtonsPressed.removeOne(name);
    raise(name, TButtonMovement::bmRelease);
  }
  for (const QString& name : held) {
    if (joystick->ButtonsPressed.contains(name)) continue;
    joystick->ButtonsPressed << name;
    joystick->ButtonsPressed.sort(Qt::CaseInsensitive);
    raise(name, TButtonMovement::bmPress);
  }
}

void TJoystickInput::Evaluate(TJoystick& AJoystick, const std::array<std::int64_t, TJoyMotion::AxisCount>& ARaw) {
  AJoystick.Motion.Evaluate(ARaw);
  // While smoothing is on, each evaluation restarts the timer, so the average settles while the stick rests.
  if (AJoystick.Motion.Smoothing() && AJoystick.SmoothingTimer) AJoystick.SmoothingTimer->Start(SmoothingInterval);
  if (FOnMotion) FOnMotion(AJoystick.Product, AJoystick.Motion);
}

void TJoystickInput::Unplugged(const QString& AProduct) {
  TJoystick* joystick = Find(AProduct);
  if (joystick == nullptr) return;
  // It stays listed (its last values still drive its outputs) until the next reconnect.
  joystick->Active = false;
  if (joystick->SmoothingTimer) joystick->SmoothingTimer->Stop();
  DebugLog(QStringLiteral("[") + joystick->Product + QStringLiteral("] unplugged."));
  QStringList held;
  held.swap(joystick->ButtonsPressed);
  if (!held.isEmpty() && FOnHeldDropped) FOnHeldDropped(joystick->Product, held);
}

void TJoystickInput::DebugLog(const QString& AText) {
  if (FDebug && FOnLog) FOnLog(TLogType::ltDevice, AText);
}

void TJoystickInput::CalcExistingAxisList(std::vector<TExistingAxisItem>& AList, int AOnlyIndex) const {
  for (int index = 0; index < int(FList.size()); ++index) {
    if (AOnlyIndex >= 0 && index != AOnlyIndex) continue;
    const TJoystick& joystick = *FList[std::size_t(index)];
    for (int i = 0; i < TJoyMotion::AxisCount; ++i) {
      if (!joystick.Motion.Axis(i).Exists) continue;
      TExistingAxisItem item;
      item.Title = QStringLiteral("[") + joystick.Product + QStringLiteral("].") + QLatin1String(AxisTitles[i]);
      item.SourceDevice = QStringLiteral("[") + joystick.Product + QStringLiteral("]");
      item.SourceID = static_cast<TAxisID>(i);
      AList.push_back(item);
    }
  }
}

std::vector<TExistingAxisItem> TJoystickInput::ExistingAxesOf(const QString& AProduct) const {
  std::vector<TExistingAxisItem> axes;
  for (int index = 0; index < int(FList.size()); ++index)
    if (SameProduct(FList[std::size_t(index)]->Product, AProduct)) CalcExistingAxisList(axes, index);
  return axes;
}

void TJoystickInput::ApplyCurveToController(const TDevices& ADevices, int ADeviceIndex, const TCurve& ACurve,
                                            TCurveType ACurveType) {
  if (ACurveType != TCurveType::ctDevice) return;
  QString product;
  if (ADeviceIndex < 0)
    product = FSelectedDevice;
  else if (ADeviceIndex < ADevices.List.Count())
    product = ADevices.List[ADeviceIndex].Name;
  TJoystick* joystick = product.isEmpty() ? nullptr : Find(product);
  if (joystick == nullptr || !joystick->Motion.ApplyCurve(ACurve)) return;
  Evaluate(*joystick, joystick->Motion.LastRaw());
}

void TJoystickInput::ApplyAllDeviceCurves(const TDevices& ADevices) {
  for (int index = 0; index < ADevices.List.Count(); ++index) {
    const TInputDevice& device = ADevices.List[index];
    if (Find(device.Name) == nullptr) continue;  // not connected: passed over
    const TCurveGroups& groups = device.CurveGroups;
    if (groups.CurrentIndex < 0 || groups.CurrentIndex >= groups.List.Count()) continue;
    TJoystick* joystick = Find(device.Name);
    const TCurveGroup& group = groups.List[groups.CurrentIndex];
    // All curves first, then one evaluation: one motion per device, not one per curve.
    bool applied = false;
    for (int i = 0; i < group.Curves.Count(); ++i) applied = joystick->Motion.ApplyCurve(group.Curves[i]) || applied;
    if (applied) Evaluate(*joystick, joystick->Motion.LastRaw());
  }
}

void TJoystickInput::SetSmoothing(const QString& AProduct, bool AOn) {
  TJoystick* joystick = Find(AProduct);
  if (joystick == nullptr) return;
  joystick->Motion.SetSmoothing(AOn);
  if (!joystick->SmoothingTimer) return;
  if (AOn)
    joystick->SmoothingTimer->Start(SmoothingInterval);
  else
    joystick->SmoothingTimer->Stop();
}

void TJoystickInput::SetSmoothingDepth(const QString& AProduct, int ADepth) {
  if (TJoystick* joystick = Find(AProduct)) joystick->Motion.SetSmoothingDepth(ADepth);
}

TDxWareInput::TDxWareInput(ISpaceMouse* AMouse, IMainThread* AMainThread, ITimerFactory* ATimers, const IClock* AClock)
    : FMouse(AMouse), FMainThread(AMainThread), FTimers(ATimers), FClock(AClock) {
  if (FTimers != nullptr && FClock != nullptr) {
    FTapMonitor = FTimers->CreateTimer(false, [this] { TapMonitor(); });
    FTapClear = FTimers->CreateTimer(true, [this] {
      if (FOnTap) FOnTap(0);
    });
  }
}

TDxWareInput::~TDxWareInput() {
  // Quietly: whatever the log lines went to may be gone already.
  FOnLog = nullptr;
  if (FRunning) Close();
}

TResult<void> TDxWareInput::Start() {
  if (FMouse == nullptr || FMainThread == nullptr || FRunning) return {};
  FMotion = TDxWareMotion();
  // The sink runs on the main thread, and Stop (at the latest the destructor) closes the mouse first.
  TSpaceMouseSink sink;
  sink.OnMotion = [this](const TSpaceMouseValues& AValues) { Process(AValues); };
  sink.OnZero = [this] { Zero(); };
  sink.OnButton = [this](int AButton, bool ADown) { Button(AButton, ADown); };
  sink.OnLost = [this](const QString& AWhy) { Lost(AWhy); };
  sink.OnRestored = [this](const TSpaceMouseInfo& AInfo) { Restored(AInfo); };
  const TResult<TSpaceMouseInfo> opened = FMouse->Open(*FMainThread, std::move(sink));
  if (!opened) {
    switch (opened.Error().Code) {
      case TErrorCode::ecUnavailable: FLastError = DxWareError::DriverNotRunning; break;
      case TErrorCode::ecNotFound: FLastError = DxWareError::DllNotFound; break;
      case TErrorCode::ecInvalid: FLastError = DxWareError::DllLoadError; break;
      case TErrorCode::ecFailed: FLastError = DxWareError::NoDriver; break;
      default: FLastError = DxWareError::Exception; break;
    }
    Log(QStringLiteral("Error: ") + DxWareErrorText(FLastError));
    Log(QStringLiteral("**Driver initialization failed."));
    // The code says what kind of failure; this says which file or socket.
    Log(opened.Error().Message);
    return opened.Error();
  }
  FInfo = opened.Value();
  auto version = [](const QString& AName, const QString& ADate, int AMajor, int AMinor, int ABuild) {
    return AName + QStringLiteral(": ") + ADate + QStringLiteral(" v%1.%2.%3").arg(AMajor).arg(AMinor).arg(ABuild);
  };
  Log(QStringLiteral("Driver initialized."));
  Log(version(FInfo.DriverVersion, FInfo.DriverDate, FInfo.DriverMajor, FInfo.DriverMinor, FInfo.DriverBuild));
  Log(version(FInfo.LibraryVersion, FInfo.LibraryDate, FInfo.LibraryMajor, FInfo.LibraryMinor, FInfo.LibraryBuild));
  FMouse->FlashLed();
  Log(QStringLiteral("Connected to ") + FInfo.Name);
  // Where the device's firmware was shown: the daemon reports no firmware, but its USB id and counts.
  Log(QStringLiteral("USB %1:%2, %3 buttons, %4 axes")
          .arg(FInfo.UsbVendor, 4, 16, QLatin1Char('0'))
          .arg(FInfo.UsbProduct, 4, 16, QLatin1Char('0'))
          .arg(FInfo.Buttons)
          .arg(FInfo.Axes));
  if (FTapMonitor) FTapMonitor->Start(TapMonitorInterval);
  FRunning = true;
  Log(QStringLiteral("Enabled."));
  return {};
}

void TDxWareInput::Stop() {
  const bool wasRunning = FRunning;
  // Start-up stops it too when the setting is off; closing what is not open is harmless.
  Close();
  if (wasRunning) {
    Log(QStringLiteral("Disconnected."));
    Log(QStringLiteral("Driver un-initialized."));
  }
  Log(QStringLiteral("Disabled."));
}

void TDxWareInput::Close() {
  if (FMouse != nullptr) FMouse->Close();
  FRunning = false;
  if (FTapMonitor) FTapMonitor->Stop();
  if (FTapClear) FTapClear->Stop();
  FTapStarted.reset();
  FTapCount = 0;
  FKeysPressed.clear();
}

void TDxWareInput::Log(const QString& AText) {
  if (FOnLog) FOnLog(AText);
}

void TDxWareInput::Process(const TSpaceMouseValues& AValues) {
  FMotion.Process({AValues[0], AValues[1], AValues[2], AValues[3], AValues[4], AValues[5]});
  DetectTap();
  if (FOnMotion) FOnMotion(FMotion);
}

void TDxWareInput::Zero() {
  FMotion.Zero();
  DetectTap();
  if (FOnMotion) FOnMotion(FMotion);
  if (FOnZero) FOnZero();
}

void TDxWareInput::Button(int AButton, bool ADown) {
  const QString name = QStringLiteral("V3DK_") + QString::number(AButton + 1);
  const bool held = FKeysPressed.contains(name);
  if (ADown && !held) {
    const auto at = std::lower_bound(FKeysPressed.begin(), FKeysPressed.end(), name, [](const QString& A, const QString& B) {
      return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    FKeysPressed.insert(at, name);
  } else if (!ADown && held) {
    FKeysPressed.removeOne(name);
  }
  if (FOnKey) FOnKey(name, ADown ? TButtonMovement::bmPress : TButtonMovement::bmRelease);
}

void TDxWareInput::DropHeldKeys() {
  QStringList held;
  held.swap(FKeysPressed);
  if (!held.isEmpty() && FOnHeldDropped) FOnHeldDropped(held);
}

void TDxWareInput::Lost(const QString& AWhy) {
  Log(QStringLiteral("**") + AWhy);
  // Nothing more comes from a lost device: what it held is let go, without
  // firing what a release would, and its axes come to rest.
  DropHeldKeys();
  FTapStarted.reset();
  FTapCount = 0;
  Zero();
}

void TDxWareInput::Restored(const TSpaceMouseInfo& AInfo) {
  FInfo = AInfo;
  Log(QStringLiteral("Connected to ") + FInfo.Name);
}

QString TDxWareInput::GetKeysPressedStr() const { return FKeysPressed.join(QLatin1Char('+')); }

QString TDxWareInput::GetKeysPressedStrExt() const {
  QStringList qualified;
  for (const QString& name : FKeysPressed) qualified << QStringLiteral("[DxWare].") + name;
  return qualified.join(QLatin1Char('+'));
}

QString TDxWareInput::GetTapStr() const { return FTapCount == 0 ? QString() : QString::number(FTapCount); }

void TDxWareInput::ApplyTapSettings(int ASensitivity, int AMinimum, int AMaximum) {
  FTapSensitivity = ASensitivity;
  FTapMinimum = std::chrono::milliseconds(AMinimum);
  FTapMaximum = std::chrono::milliseconds(AMaximum);
}

// A push is Tz (the puck's push axis) falling by more than the sensitivity
// between two motions. The first starts the stopwatch; each further one that
// comes within the window after the last counts and restarts it.
void TDxWareInput::DetectTap() {
  if (FClock == nullptr) return;
  const TDxWareAxis& tz = FMotion.Axis(2);
  if (tz.LastAdjusted - tz.Adjusted <= FTapSensitivity) return;
  const auto now = FClock->Steady();
  if (FTapCount == 0 || !FTapStarted) {
    FTapStarted = now;
    FTapCount = 1;
    return;
  }
  const auto since = now - *FTapStarted;
  if (since > FTapMinimum && since <= FTapMaximum) {
    ++FTapCount;
    FTapStarted = now;
  }
}

// Every 50 ms: a tap whose last push is older than the window has ended.
void TDxWareInput::TapMonitor() {
  if (!FTapStarted || FClock->Steady() - *FTapStarted <= FTapMaximum) return;
  const int count = FTapCount;
  FTapStarted.reset();
  FTapCount = 0;
  FTapClear->Start(TapClearDelay);
  if (FOnTap) FOnTap(count);
}

void TDxWareInput::ApplySettings(bool ASmoothing, int ADepth) {
  FMotion.SetSmoothing(ASmoothing);
  FMotion.SetSmoothingDepth(ADepth);
  Recalc();
}

void TDxWareInput::ApplyCurves(const TCurveGroup* AGroup) {
  if (AGroup != nullptr)
    for (int i = 0; i < AGroup->Curves.Count(); ++i) FMotion.ApplyCurve(AGroup->Curves[i]);
  FMotion.EnableAllCurves();
  Recalc();
}

void TDxWareInput::ApplyCurve(const TCurve& ACurve) {
  if (!FMotion.ApplyCurve(ACurve)) return;
  FMotion.EnableAllCurves();
  Recalc();
}

// A new curve or setting is no input: no tap is looked for here.
void TDxWareInput::Recalc() {
  FMotion.RecalcAxis();
  if (FRunning && FOnMotion) FOnMotion(FMotion);
}

