#pragma once

#include "app/TriggerIndex.h"
#include "core/ButtonMovement.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class ITimer;
class TEngine;

// The button capture dialog while it is shown: presses go to it alone.
class IButtonCapture {
public:
  virtual ~IButtonCapture() = default;
  virtual TButtonSelectType Mode() const = 0;
  virtual void Add(const QString& AButton) = 0;
};

// What the buttons, keys, taps and digital axes of the physical devices
// fire: output buttons and hats, the voice mute toggle, macros by their
// triggers, typed keys. Main thread only.
class TTriggerDispatch {
public:
  static constexpr std::chrono::milliseconds JoyActivateInterval{100};

  explicit TTriggerDispatch(TEngine& AEngine);
  ~TTriggerDispatch();

  // The triggers changed (or the profile did): the lookup index is rebuilt.
  void TriggersChanged();
  // The macro of the trigger (ASource, AData), compared without regard to
  // letter case: the last enabled macro in list order with an enabled one.
  bool FindMacroForTrigger(const QString& ASource, const QString& AData, int& AMacroIndex, QString& AMacroName) const;

  // A button (AButton "B01" ..) or hat direction ("H000" ..) of a joystick
  // went down or up; its held list already says so.
  void HidButton(const QString& AProduct, const QString& AButton, TButtonMovement AMovement);
  void HidHat(const QString& AProduct, const QString& AButton, TButtonMovement AMovement);
  // A 3D mouse key (its identifier, "V3DK_FIT") went down or up; AHeld is
  // the held identifiers after it, sorted.
  void DxWareKey(const QString& AKey, TButtonMovement AMovement, const QStringList& AHeld);
  // A tap gesture of ACount taps ended (0 two seconds after each).
  void DxWareTap(int ACount, const QStringList& AHeld);
  // After every motion: ADevice "DxWare" or a product, the six curved
  // values Tx, Ty, Tz, Rx, Ry, Rz (only their signs count).
  void ProcessDigitalAxes(const QString& ADevice, const std::array<std::int64_t, 6>& AValues);
  // ADevice ("DxWare" or a product) went away holding AHeld (3D mouse key
  // identifiers with ADxWare): the outputs they drive are let go; no trigger
  // fires, since nothing was released by hand.
  void HeldDropped(const QString& ADevice, const QStringList& AHeld, bool ADxWare);

  // Every button held now: the 3D mouse's keys, then each active joystick's
  // in product order, each qualified ("[DxWare].Fit", "[Pad].B03"), joined by "+".
  QString GetCombinedPressedStr() const;
  // The capture dialog while it is shown; nullptr when none is.
  void SetCapture(IButtonCapture* ACapture) { FCapture = ACapture; }
  IButtonCapture* Capture() const { return FCapture; }
  // The 3D mouse's held key identifiers, sorted; none until a 3D mouse says.
  std::function<QStringList()> FDxWareHeldKeys;
  bool JoyActivatePending() const;
  // Closing: the pending activation of the target is dropped.
  void Stop();

private:
  enum class TSourceKind { skDxWare, skHid };
  void ProcessButtonEvent(TSourceKind AKind, const QStringList& APressed, const QString& ADevice, const QString& AButton,
                          TButtonMovement AMovement);
  bool FindButtonMacro(const QStringList& APressed, const QString& ACombined, const QString& AButton,
                       const QString& ADevice, TButtonMovement AMovement, int& AMacroIndex, QString& AMacroName) const;
  void StartFound(const QString& ASource, const QString& AData);
  void JoyActivate();

  TEngine& FEngine;
  TTriggerIndex FIndex;
  IButtonCapture* FCapture = nullptr;
  std::unique_ptr<ITimer> tmrJoyActivate;
  // Bringing the target to the front may take seconds: it runs on a thread of its own, one at a time.
  std::jthread FActivation;
  std::shared_ptr<std::atomic<bool>> FActivating = std::make_shared<std::atomic<bool>>(false);
};
