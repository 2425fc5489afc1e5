#pragma once

#include "macros/DriverLinks.h"

#include <QString>

struct bwkTSettings;

// The engine reaches the subsystems it starts and stops through these. Each
// subsystem implements its own interface when it is built; until then the
// engine runs with TIdleComponents, which has nothing to start or stop.

// Physical input: joysticks, the 3D mouse and voice recognition.
class IInputDevices {
public:
  virtual ~IInputDevices() = default;
  virtual void Start3DMouse(bool AEnabled) = 0;  // starts or stops it
  virtual void Stop3DMouse() = 0;
  virtual void CloseJoysticks() = 0;
  virtual void VoiceOff() = 0;
  virtual void SetDebug(bool ADebug) = 0;
};

// The UDP and TCP/IP trigger servers.
class ITriggerServers {
public:
  virtual ~ITriggerServers() = default;
  virtual void Start(const bwkTSettings& ASettings) = 0;
  virtual void StopUdp() = 0;
  virtual void StopAll() = 0;
};

// The virtual joystick, the two virtual mice and the virtual keyboard.
class IOutputDrivers {
public:
  virtual ~IOutputDrivers() = default;
  virtual void Enumerate() = 0;
  virtual bool KeyboardPresent() const = 0;
  virtual void ResetKeyboard() = 0;
  virtual void ConnectKeyboard() = 0;
  // Neutral state for all four, then the devices released and the keyboard disconnected.
  virtual void ResetAll() = 0;
  virtual void ReleaseAll() = 0;
  virtual void SetDebug(bool ADebug) = 0;
};

// The output mapping's curve group switch: "[device].group", "[DxWare].group".
class ICurveGroupSwitch {
public:
  virtual ~ICurveGroupSwitch() = default;
  virtual void ApplyCurveGroup(const QString& AReference) = 0;
};

// What follows a change of macros, triggers or script lines: the speech
// grammar, the trigger lookups and the output mapping's view of the profile.
class IProfileObservers {
public:
  virtual ~IProfileObservers() = default;
  virtual void ReapplyVoice() = 0;
  virtual void TriggersChanged() = 0;
  virtual void ApplyOutputAxisGroup() = 0;
};

struct TComponents {
  IInputDevices* Inputs;
  ITriggerServers* Servers;
  IOutputDrivers* Drivers;
  IDriverLinks* Links;
  ICurveGroupSwitch* CurveGroups;
  IProfileObservers* Observers;
};

class TIdleComponents final : public IInputDevices,
                              public ITriggerServers,
                              public IOutputDrivers,
                              public ICurveGroupSwitch,
                              public IProfileObservers {
public:
  void Start3DMouse(bool) override {}
  void Stop3DMouse() override {}
  void CloseJoysticks() override {}
  void VoiceOff() override {}
  void SetDebug(bool) override {}
  void Start(const bwkTSettings&) override {}
  void StopUdp() override {}
  void StopAll() override {}
  void Enumerate() override {}
  bool KeyboardPresent() const override { return false; }
  void ResetKeyboard() override {}
  void ConnectKeyboard() override {}
  void ResetAll() override {}
  void ReleaseAll() override {}
  void ApplyCurveGroup(const QString&) override {}
  void ReapplyVoice() override {}
  void TriggersChanged() override {}
  void ApplyOutputAxisGroup() override {}
  TComponents All() { return {this, this, this, &FLinks, this, this}; }

private:
  TIdleDriverLinks FLinks;
};
