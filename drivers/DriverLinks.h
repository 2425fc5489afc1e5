#pragma once

#include "core/Log.h"
#include "core/ScriptCommand.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class IVirtualDevices;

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

// The driver links over the devices the platform offers. Without them
// (ADevices null: a system that has no virtual devices) nothing is found and
// nothing is sent.
class TDriverLinks final : public IDriverLinks {
public:
  using TLogFn = std::function<void(TLogType, const QString&)>;
  // How many lines each mouse activity list keeps; older ones fall off.
  static constexpr int ActivityLines = 200;

  TDriverLinks(IVirtualDevices* ADevices, TLogFn ALog);

  void Start() override;
  void ResetAndRelease() override;
  void SetDebug(bool ADebug) override { FDebug = ADebug; }
  bool Debug() const { return FDebug; }

  void SetJoyButton(int AButton, bool APressed) override;
  void SetJoyHat(int AHat, bool APressed) override;
  void SendJoyAxes(const TData& AAxes) override;
  void ResetAllDrivers() override;
  void SendMouseAbs(int AButtons, int AX, int AY) override;
  void SendMouseRel(int AButtons, int ADX, int ADY) override;
  QPoint PointerAbs() override;
  void MouseAbsActivity(const QString& ALine) override { Append(FMouseAbsLines, ALine); }
  void MouseRelActivity(const QString& ALine) override { Append(FMouseRelLines, ALine); }
  void KeyboardSendText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                        int AInterkeyDelay, int AActivationSleep) override;

  const QStringList& MouseAbsLines() const { return FMouseAbsLines; }
  const QStringList& MouseRelLines() const { return FMouseRelLines; }

private:
  static void Append(QStringList& ALines, const QString& ALine);

  IVirtualDevices* FDevices;
  TLogFn FLog;
  bool FDebug = false;
  QStringList FMouseAbsLines;
  QStringList FMouseRelLines;
};
