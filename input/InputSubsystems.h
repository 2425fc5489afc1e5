#pragma once

#include "core/AxisCommon.h"
#include "core/ButtonMovement.h"
#include "core/Log.h"
#include "core/SKWProfile.h"
#include "input/DxWareMotion.h"
#include "input/JoyMotion.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/Result.h"
#include "platform/Timers.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IMainThread;
class ISpaceMouse;
struct bwkTSettings;
class QString;

// The input subsystems as the engine starts and stops them. Each works over
// the platform's way to its input; without one (null: this system does not
// offer it) it has nothing to open and nothing to close. Main thread only.

// The physical joysticks, throttles, pedals and gamepads: the connected
// ones of the profile's devices, at most one per product name (letter case
// ignored), each with its motion shaper. Every reading is shaped and raised
// as motion; a present device that cannot be read is logged (ltDevice).
// Without a main thread nothing connects; without timers the
// smoothing does not settle while the stick rests. Main thread only.
class TJoystickInput {
public:
  // While smoothing is on, a device evaluates again this long after its last evaluation.
  static constexpr std::chrono::milliseconds SmoothingInterval{30};

  explicit TJoystickInput(IJoystickDevices* ADevices, IMainThread* AMainThread = nullptr,
                          ITimerFactory* ATimers = nullptr);
  ~TJoystickInput();
  TJoystickInput(const TJoystickInput&) = delete;
  TJoystickInput& operator=(const TJoystickInput&) = delete;

  // Closes and forgets every device and every target.
  void CloseAll();
  // Connects the present devices among ATargets (product names) that are
  // not connected yet, with the connection defaults (smoothing off, depth
  // 2), each logged and raised through FOnConnected; returns how many are
  // connected now. The targets add up until CloseAll: one of them that the
  // platform reports plugged (back) in later is connected the same way by
  // itself, only that one, its unplugged entry replaced.
  int Connect(const QStringList& ATargets);
  // Forgets the device AProduct (logged) and no longer targets it; its
  // readings are ignored from now on.
  void RemoveDevice(const QString& AProduct);
  // The devices present that may be added (IJoystickDevices::ListCandidates).
  QStringList ListCandidates(bool AFilterLikelyJoysticks) const;
  void SetDebug(bool ADebug) { FDebug = ADebug; }
  bool Debug() const { return FDebug; }

  // The connected products, sorted without regard to letter case.
  QStringList Products() const;
  // The shaper of the connected device AProduct (letter case ignored);
  // nullptr when none is connected. Valid until the device goes.
  const TJoyMotion* FindMotion(const QString& AProduct) const;
  // False for a device that was unplugged since it connected.
  bool IsActive(const QString& AProduct) const;
  // The held names of AProduct ("B01" .. "B128", "H000" .. "H315"), sorted;
  // empty for a device that is not connected.
  QStringList ButtonsPressed(const QString& AProduct) const;
  // The held names joined with "+" (buttons 1 and 5: "B01+B05").
  QString GetButtonsPressedStr(const QString& AProduct) const;

  // For each device (or only the one at AOnlyIndex of Products(); -1 =
  // all), for each axis it has in the order Tx .. Wheel: "[" + product +
  // "]." + axis title, source device "[" + product + "]", the axis.
  void CalcExistingAxisList(std::vector<TExistingAxisItem>& AList, int AOnlyIndex = -1) const;
  // The same for the connected device AProduct alone; none when it is not connected.
  std::vector<TExistingAxisItem> ExistingAxesOf(const QString& AProduct) const;

  // The device of the profile's device at ADeviceIndex of ADevices (-1 =
  // the selected device, SelectedDevice()) takes ACurve on its axis and
  // evaluates again at once (raising motion). Nothing happens for a device
  // that is not connected, a curve of another type or a name that is no axis.
  void ApplyCurveToController(const TDevices& ADevices, int ADeviceIndex, const TCurve& ACurve,
                              TCurveType ACurveType = TCurveType::ctDevice);
  // Every curve of each profile device's current group, to the connected ones.
  void ApplyAllDeviceCurves(const TDevices& ADevices);
  // The device the main window's device list shows.
  void SetSelectedDevice(const QString& AProduct) { FSelectedDevice = AProduct; }
  const QString& SelectedDevice() const { return FSelectedDevice; }

  // Smoothing of a connected device; unknown products are passed over.
  void SetSmoothing(const QString& AProduct, bool AOn);
  void SetSmoothingDepth(const QString& AProduct, int ADepth);

  // A device's axes were evaluated (a reading, the smoothing timer, a new curve).
  std::function<void(const QString& AProduct, const TJoyMotion& AMotion)> FOnMotion;
  // A button (AName "B01" ..) or hat direction ("H000" ..) of AProduct went
  // down or up; the held list already says so. Releases come before presses.
  std::function<void(const QString& AProduct, const QString& AName, TButtonMovement AMovement)> FOnButton;
  std::function<void(const QString& AProduct, const QString& AName, TButtonMovement AMovement)> FOnHat;
  // A device connected or went: whatever holds on to a shaper looks again.
  std::function<void()> FOnDevicesChanged;
  // AProduct connected with the connection defaults; what the profile
  // stores for it goes on top.
  std::function<void(const QString& AProduct)> FOnConnected;
  // AProduct went away while it held AHeld: its held list is empty now and
  // no release is raised, so no trigger fires for what it can no longer hold.
  std::function<void(const QString& AProduct, const QStringList& AHeld)> FOnHeldDropped;
  std::function<void(TLogType, const QString&)> FOnLog;

private:
  struct TJoystick;
  TJoystick* Find(const QString& AProduct) const;
  void Values(const QString& AProduct, const TJoystickValues& AValues);
  void Buttons(const QString& AProduct, const TJoystickButtons& AButtons);
  void Unplugged(const QString& AProduct);
  void Appeared(const QString& AProduct);
  // Opens the present ones of ATargets through the platform and lists them.
  void Open(const QStringList& ATargets);
  void Evaluate(TJoystick& AJoystick, const std::array<std::int64_t, TJoyMotion::AxisCount>& ARaw);
  void DebugLog(const QString& AText);

  IJoystickDevices* FDevices;
  IMainThread* FMainThread;
  ITimerFactory* FTimers;
  std::vector<std::unique_ptr<TJoystick>> FList;  // sorted by product, letter case ignored
  QStringList FTargets;                           // every target since CloseAll, less the removed ones
  QString FSelectedDevice;
  bool FDebug = false;
  // Shared with the device callbacks, which may still be queued when this object goes.
  std::shared_ptr<TJoystickInput*> FSelf;
};

// The 3D mouse: while it runs, every motion is shaped by its six axes
// (range -350..350) and raised; a rest is a motion at 0 followed by OnZero.
// Its keys are held by identifier ("V3DK_1" for the device's first button)
// and quick pushes of the puck (Tz falling) are counted as taps. Without a
// main thread it cannot start; without timers and a clock taps are not
// counted. Main thread only.
class TDxWareInput {
public:
  static constexpr std::int64_t Range = 350;
  static constexpr std::chrono::milliseconds TapMonitorInterval{50};
  static constexpr std::chrono::milliseconds TapClearDelay{2000};

  explicit TDxWareInput(ISpaceMouse* AMouse, IMainThread* AMainThread = nullptr, ITimerFactory* ATimers = nullptr,
                        const IClock* AClock = nullptr);
  ~TDxWareInput();
  TDxWareInput(const TDxWareInput&) = delete;
  TDxWareInput& operator=(const TDxWareInput&) = delete;

  // Enables the 3D mouse: opens it with fresh axes (every axis off, reading
  // 0, until a curve enables it), logging each step. Running already: nothing.
  // Not running after a failure, whose message names what failed.
  TResult<void> Start();
  // Disables it, logging each step; not running is fine ("Disabled.").
  void Stop();
  bool Running() const { return FRunning; }
  const TDxWareMotion& Motion() const { return FMotion; }
  // The device found by the last Start or reconnection.
  const TSpaceMouseInfo& Info() const { return FInfo; }
  // The code of the last failure (DxWareErrors.h); 0 for none yet.
  int LastError() const { return FLastError; }

  // Smoothing and its depth (every buffer emptied), then the axes processed again.
  void ApplySettings(bool ASmoothing, int ADepth);
  // ASensitivity: how far Tz must fall between two motions to count as a
  // push; AMinimum..AMaximum: milliseconds between the pushes of one tap.
  void ApplyTapSettings(int ASensitivity, int AMinimum, int AMaximum);
  // Every curve of AGroup (nullptr: none) onto its axis, all six curves
  // switched on, then the axes processed again from their last raw values.
  void ApplyCurves(const TCurveGroup* AGroup);
  void ApplyCurve(const TCurve& ACurve);

  // The held key identifiers, sorted without regard to letter case.
  const QStringList& KeysPressed() const { return FKeysPressed; }
  // The held identifiers joined by "+"; the Ext form puts "[DxWare]." before each.
  QString GetKeysPressedStr() const;
  QString GetKeysPressedStrExt() const;
  // The pushes counted so far as decimal text; empty for none.
  QString GetTapStr() const;
  int TapCount() const { return FTapCount; }

  // The axes were processed: a motion, a rest or a changed curve or setting, while running.
  std::function<void(const TDxWareMotion& AMotion)> FOnMotion;
  // The puck came to rest; its motion at 0 was raised just before.
  std::function<void()> FOnZero;
  // A key went down or up; KeysPressed already says so.
  std::function<void(const QString& AName, TButtonMovement AMovement)> FOnKey;
  // The daemon went away while AHeld were held: the held list is empty now
  // and no release is raised.
  std::function<void(const QStringList& AHeld)> FOnHeldDropped;
  // A tap ended after ACount pushes, or (ACount 0) its display is to be cleared.
  std::function<void(int ACount)> FOnTap;
  // A line for the 3D mouse's log; failures begin with "**".
  std::function<void(const QString& AText)> FOnLog;

private:
  void Recalc();
  void Process(const TSpaceMouseValues& AValues);
  void Zero();
  void Button(int AButton, bool ADown);
  void Lost(const QString& AWhy);
  void Restored(const TSpaceMouseInfo& AInfo);
  void DetectTap();
  void TapMonitor();
  void DropHeldKeys();
  void Close();
  void Log(const QString& AText);

  ISpaceMouse* FMouse;
  IMainThread* FMainThread;
  ITimerFactory* FTimers;
  const IClock* FClock;
  TDxWareMotion FMotion;
  TSpaceMouseInfo FInfo;
  bool FRunning = false;
  int FLastError = 0;
  QStringList FKeysPressed;
  int FTapSensitivity = 50;
  std::chrono::milliseconds FTapMinimum{50}, FTapMaximum{400};
  int FTapCount = 0;
  std::optional<std::chrono::steady_clock::time_point> FTapStarted;  // the tap stopwatch; empty: stopped
  std::unique_ptr<ITimer> FTapMonitor, FTapClear;
};


