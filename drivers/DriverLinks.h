#pragma once

#include "core/Log.h"
#include "core/ScriptCommand.h"
#include "drivers/JoystickLink.h"
#include "drivers/MouseLinks.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class IDesktop;
class IHidDevices;
class ITimerFactory;

// The links to the virtual joystick, the two virtual mice and the virtual
// keyboard: what macro commands, trigger dispatch and the engine's start-up
// and shutdown ask of them. Main thread only.
class IDriverLinks {
public:
  virtual ~IDriverLinks() = default;

  // Start-up: finds the devices; a keyboard found is reset and connected.
  virtual void Start() = 0;
  // Shutdown: every device to its neutral state, then released.
  virtual void ResetAndRelease() = 0;
  virtual void SetDebug(bool ADebug) = 0;

  virtual void SetJoyButton(int AButton, bool APressed) = 0;  // AButton 1..128
  virtual void SetJoyHat(int AHat, bool APressed) = 0;        // AHat 0..7
  virtual void SendJoyAxes(const TData& AAxes) = 0;           // the nine axis words
  virtual void ResetAllDrivers() = 0;
  // Absolute report: position 0..32767 on both axes; AButtons 1 left, 2 right, 4 middle.
  virtual void SendMouseAbs(int AButtons, int AX, int AY) = 0;
  // Relative report: movement -128..127 on both axes.
  virtual void SendMouseRel(int AButtons, int ADX, int ADY) = 0;
  // The pointer on the absolute scale 0..32767.
  virtual QPoint PointerAbs() = 0;
  // One line for the activity list of the absolute or relative mouse.
  virtual void MouseAbsActivity(const QString& ALine) = 0;
  virtual void MouseRelActivity(const QString& ALine) = 0;
  virtual void KeyboardSendText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                                int AInterkeyDelay, int AActivationSleep) = 0;
};

// Which memo of the Output page a driver line goes to.
enum class TDriverMemo { dmMouseAbs, dmMouseRel, dmKeyboard };

// The four links over the platform's HID layer. Without one (AHid null: a
// system that offers no virtual devices) nothing is found and nothing is sent.
class TDriverLinks final : public IDriverLinks {
public:
  using TLogFn = std::function<void(TLogType, const QString&)>;
  using TMemoFn = std::function<void(TDriverMemo, const QString&)>;

  // AShuttingDown: true once the program is going down; enumeration and
  // read-back stop then. ADesktop: where the pointer is (may be null).
  TDriverLinks(IHidDevices* AHid, ITimerFactory& ATimers, IDesktop* ADesktop, TLogFn ALog,
               std::function<bool()> AShuttingDown);
  ~TDriverLinks() override;

  // Finds the joystick and the two mice, then the keyboard, and arms the
  // joystick's watchdog.
  void Start() override;
  // Every device to its neutral state, then each checked back in.
  void ResetAndRelease() override;
  void SetDebug(bool ADebug) override { FDebug = ADebug; }
  bool Debug() const { return FDebug; }

  void SetJoyButton(int AButton, bool APressed) override { FJoystick.SetJoyButton(AButton, APressed); }
  void SetJoyHat(int AHat, bool APressed) override { FJoystick.SetJoyHat(AHat, APressed); }
  void SendJoyAxes(const TData& AAxes) override;
  // The joystick, both mice, then the keyboard.
  void ResetAllDrivers() override;
  void SendMouseAbs(int AButtons, int AX, int AY) override { FMouseAbs.SendMouseAbs(AX, AY, AButtons); }
  void SendMouseRel(int AButtons, int ADX, int ADY) override { FMouseRel.SendMouseRel(ADX, ADY, AButtons); }
  // GetCursorAbsPos: (0, 0) when the pointer cannot be read.
  QPoint PointerAbs() override;
  void MouseAbsActivity(const QString& ALine) override { Memo(TDriverMemo::dmMouseAbs, ALine); }
  void MouseRelActivity(const QString& ALine) override { Memo(TDriverMemo::dmMouseRel, ALine); }
  void KeyboardSendText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                        int AInterkeyDelay, int AActivationSleep) override;

  TJoystickLink& Joystick() { return FJoystick; }
  TMouseAbsLink& MouseAbs() { return FMouseAbs; }
  TMouseRelLink& MouseRel() { return FMouseRel; }
  void ResetKeyboard() { Memo(TDriverMemo::dmKeyboard, QStringLiteral("Keyboard driver reset.")); }  // until the keyboard link lands

  // Lines for the memos of the Output page.
  TMemoFn FOnMemo;

private:
  void Memo(TDriverMemo AMemo, const QString& ALine) {
    if (FOnMemo) FOnMemo(AMemo, ALine);
  }

  IDesktop* FDesktop;
  TLogFn FLog;
  bool FDebug = false;
  TJoystickLink FJoystick;
  TMouseAbsLink FMouseAbs;
  TMouseRelLink FMouseRel;
};
