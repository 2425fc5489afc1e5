#pragma once

#include "platform/Result.h"

#include <vector>

class IJoystickDevices;
class ISpaceMouse;
class ISpeechRecognizer;
class ITriggerListeners;
struct bwkTSettings;
class QString;

// The input subsystems as the engine starts and stops them. Each works over
// the platform's way to its input; without one (null: this system does not
// offer it) it has nothing to open and nothing to close. Main thread only.

// The physical joysticks, throttles, pedals and gamepads.
class TJoystickInput {
public:
  explicit TJoystickInput(IJoystickDevices* ADevices) : FDevices(ADevices) {}
  void CloseAll();
  void SetDebug(bool ADebug) { FDebug = ADebug; }
  bool Debug() const { return FDebug; }

private:
  IJoystickDevices* FDevices;
  bool FDebug = false;
};

// The 3D mouse.
class TDxWareInput {
public:
  explicit TDxWareInput(ISpaceMouse* AMouse) : FMouse(AMouse) {}
  // Not running after a failure.
  TResult<void> Start();
  void Stop();
  bool Running() const { return FRunning; }

private:
  ISpaceMouse* FMouse;
  bool FRunning = false;
};

// Voice recognition of the trigger phrases.
class TVoiceInput {
public:
  explicit TVoiceInput(ISpeechRecognizer* ARecognizer) : FRecognizer(ARecognizer) {}
  void TurnOff();

private:
  ISpeechRecognizer* FRecognizer;
};

// The UDP and TCP/IP trigger servers.
class TTriggerServers {
public:
  explicit TTriggerServers(ITriggerListeners* AListeners) : FListeners(AListeners) {}
  // Starts each server its setting enables, on its address and port; a
  // server that cannot start does not keep the other from starting.
  std::vector<TError> Start(const bwkTSettings& ASettings);
  TResult<void> StartUdp(const QString& AAddress, int APort);
  TResult<void> StartTcp(const QString& AAddress, const QString& APort);  // the port as the settings keep it
  void StopUdp();
  void StopTcp();
  void StopAll();

private:
  ITriggerListeners* FListeners;
};
