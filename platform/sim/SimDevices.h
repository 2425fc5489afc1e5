#pragma once

#include "platform/InputDevices.h"
#include "platform/VirtualDevices.h"

#include <QStringList>

// The simulated devices write what they were asked into the journal they are
// given (the simulated platform's, so a test sees the order of everything).

// Device operations go to the journal ("drivers: enumerate", "keyboard: reset");
// reports to Calls ("button 5 down", "axes 16383 ...", "mouse abs 1 100 200").
class TSimVirtualDevices final : public IVirtualDevices {
public:
  explicit TSimVirtualDevices(QStringList& AJournal) : FJournal(AJournal) {}
  void Enumerate() override { Note("drivers: enumerate"); }
  bool KeyboardPresent() const override { return KeyboardFound; }
  void JoyButton(int AButton, bool APressed) override;
  void JoyHat(int AHat, bool APressed) override;
  void JoyAxes(const std::array<int, 9>& AAxes) override;
  void ResetDrivers() override { Calls << QStringLiteral("reset"); }
  void MouseAbs(int AButtons, int AX, int AY) override;
  void MouseRel(int AButtons, int ADX, int ADY) override;
  QPoint PointerAbs() override { return Pointer; }
  void KeyboardText(const QString& AText, bool ATargeting, const QString& ATargetApp, int ADownDelay,
                    int AInterkeyDelay, int AActivationSleep) override;
  void ResetKeyboard() override { Note("keyboard: reset"); }
  void ConnectKeyboard() override { Note("keyboard: connect"); }
  void ResetAll() override { Note("drivers: reset"); }
  void ReleaseAll() override { Note("drivers: release"); }

  QStringList Calls;
  QPoint Pointer{1000, 2000};
  bool KeyboardFound = false;

private:
  void Note(const char* AText) { FJournal << QLatin1String(AText); }
  QStringList& FJournal;
};

class TSimJoystickDevices final : public IJoystickDevices {
public:
  explicit TSimJoystickDevices(QStringList& AJournal) : FJournal(AJournal) {}
  void CloseAll() override { FJournal << QStringLiteral("joysticks: close"); }

private:
  QStringList& FJournal;
};

class TSimSpaceMouse final : public ISpaceMouse {
public:
  explicit TSimSpaceMouse(QStringList& AJournal) : FJournal(AJournal) {}
  QString FailWith;  // non-empty: Open fails with this message
  TResult<void> Open() override;
  void Close() override { FJournal << QStringLiteral("3dmouse: stop"); }

private:
  QStringList& FJournal;
};

class TSimSpeechRecognizer final : public ISpeechRecognizer {
public:
  explicit TSimSpeechRecognizer(QStringList& AJournal) : FJournal(AJournal) {}
  void Stop() override { FJournal << QStringLiteral("voice: off"); }

private:
  QStringList& FJournal;
};

// "udp: listen 127.0.0.1:5000", "udp: close", "tcp: listen ...", "tcp: close".
class TSimTriggerListeners final : public ITriggerListeners {
public:
  explicit TSimTriggerListeners(QStringList& AJournal) : FJournal(AJournal) {}
  TResult<void> ListenUdp(const QString& AAddress, int APort) override;
  TResult<void> ListenTcp(const QString& AAddress, int APort) override;
  QString FailWith;  // non-empty: listening fails with this message
  void CloseUdp() override { FJournal << QStringLiteral("udp: close"); }
  void CloseTcp() override { FJournal << QStringLiteral("tcp: close"); }

private:
  QStringList& FJournal;
};
