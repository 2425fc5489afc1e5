/*
 * Declares a recording implementation of the driver links whose state is public: a test reads
 * Calls afterwards and may set Pointer beforehand.
 */
#pragma once

#include "macros/DriverLinks.h"

#include <QStringList>

// Records every call as a line ("button 5 down", "axes 16383 ...", "mouse abs 1 100 200").
class TSimDriverLinks final : public IDriverLinks {
public:
  void SetJoyButton(int AButton, bool APressed) override;
  void SetJoyHat(int AHat, bool APressed) override;
  void SendJoyAxes(const TData& AAxes) override;
  void ResetAllDrivers() override;
  void SendMouseAbs(int AButtons, int AX, int AY) override;
  void SendMouseRel(int AButtons, int ADX, int ADY) override;
  // This is the only override that records no line; it returns Pointer unchanged.
  QPoint PointerAbs() override { return Pointer; }
  void MouseAbsActivity(const QString& ALine) override;
  void MouseRelActivity(const QString& ALine) override;
  void KeyboardSendText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                        int AInterkeyDelay, int AActivationSleep) override;

  QStringList Calls;
  // Stays (1000, 2000) until a test assigns another point.
  QPoint Pointer{1000, 2000};
};
