#pragma once

#include <QPoint>
#include <QString>

#include <array>

// The virtual joystick, the two virtual mice and the virtual keyboard as the
// system offers them to this program. The driver links (drivers/) decide what
// is sent and when; this is only the way to the devices. Main thread only.
class IVirtualDevices {
public:
  virtual ~IVirtualDevices() = default;

  // Looks for the four devices and holds those it finds.
  virtual void Enumerate() = 0;
  virtual bool KeyboardPresent() const = 0;

  virtual void JoyButton(int AButton, bool APressed) = 0;  // AButton 1..128
  virtual void JoyHat(int AHat, bool APressed) = 0;        // AHat 0..7
  virtual void JoyAxes(const std::array<int, 9>& AAxes) = 0;  // X Y Z rX rY rZ slider dial wheel
  // The reset a script asks for: every held device to its neutral state.
  virtual void ResetDrivers() = 0;

  // Absolute report: position 0..32767 on both axes; AButtons 1 left, 2 right, 4 middle.
  virtual void MouseAbs(int AButtons, int AX, int AY) = 0;
  // Relative report: movement -128..127 on both axes.
  virtual void MouseRel(int AButtons, int ADX, int ADY) = 0;
  // The pointer on the absolute scale 0..32767.
  virtual QPoint PointerAbs() = 0;

  virtual void KeyboardText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                            int AInterkeyDelay, int AActivationSleep) = 0;
  virtual void ResetKeyboard() = 0;
  virtual void ConnectKeyboard() = 0;

  // Shutdown: all four to their neutral state, then released and the keyboard disconnected.
  virtual void ResetAll() = 0;
  virtual void ReleaseAll() = 0;
};
