#pragma once

#include "core/ScriptCommand.h"

#include <QPoint>
#include <QString>

// The links to the virtual joystick, mice and keyboard as macro commands use
// them. Main thread only.
class IDriverLinks {
public:
  virtual ~IDriverLinks() = default;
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
  virtual void MouseAbsActivity(const QString& ALine) = 0;
  virtual void MouseRelActivity(const QString& ALine) = 0;
  virtual void KeyboardSendText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                                int AInterkeyDelay, int AActivationSleep) = 0;
};

// Until the virtual drivers exist nothing is sent anywhere.
class TIdleDriverLinks final : public IDriverLinks {
public:
  void SetJoyButton(int, bool) override {}
  void SetJoyHat(int, bool) override {}
  void SendJoyAxes(const TData&) override {}
  void ResetAllDrivers() override {}
  void SendMouseAbs(int, int, int) override {}
  void SendMouseRel(int, int, int) override {}
  QPoint PointerAbs() override { return {}; }
  void MouseAbsActivity(const QString&) override {}
  void MouseRelActivity(const QString&) override {}
  void KeyboardSendText(const QString&, bool, const QString&, int, int, int) override {}
};
