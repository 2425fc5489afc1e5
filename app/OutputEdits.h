#pragma once

#include "app/ProfileOperations.h"
#include "core/AxisCommon.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TEngine;
class TSKWProfile;

// Editing the output mapping's sources on the Output/Joystick page and the
// binding macros that wiggle one output so that a game's control setup can
// learn it. A display item is what the output display hands out: an axis
// gauge (aidTx..aidWheel), button item k (ButtonNum k, output button k + 1)
// or hat item h (HatNum h).

enum class TBindSide { bsLeft, bsRight, bsBoth };

// A binding macro: its lines joined by #2, and what the log and the running
// macro list call it.
struct TBindScript {
  QString Commands;
  QString Desc;
};

// The output entry that display item AItem stands for; nullptr for none.
TAxisVals* OutputEntryOf(TDeviceAxisGroup& AGroup, const TAxisVals& AItem);

// The axis sources offered for an output axis: the six 3D mouse axes
// ("[DxWare].Tx" .. "[DxWare].Rz"), then AJoystickAxes as given.
std::vector<TExistingAxisItem> ExistingAxisList(const std::vector<TExistingAxisItem>& AJoystickAxes = {});

// Binds output axis AAxis to ASource (its DestID becomes AAxis); nullptr
// unbinds it. Nothing for anything but aidTx..aidWheel.
void SetAxisSource(TDeviceAxisGroup& AGroup, TAxisID AAxis, TExistingAxisItem* ASource);
// Binds a button or hat entry to the input named AText: "[DxWare]..." is
// source number 0 on device "[DxWare]"; otherwise the number is in AText's
// last two characters (0 when they are no number) and the device is AText
// without its last four. nullopt unbinds it.
void SetButtonSource(TAxisVals& AEntry, const std::optional<QString>& AText);
// Clear Source for display item AItem: an axis loses its title and source,
// a button or hat its source.
void ClearSource(TDeviceAxisGroup& AGroup, const TAxisVals& AItem);
// Clear All Sources: the nine axes, 128 buttons and 8 hats.
void ClearAllSources(TDeviceAxisGroup& AGroup);

// The title of an output button or hat entry on the display: "B001=" + its
// source key, or the macros that press it ("Macros: [A][B]"), or nothing
// after the "=". AProfile may be null.
QString OutputItemTitle(const TAxisVals& AEntry, const TOutputUsers* AUsers);

// Press, pause 300 ms, release of button item AItem or hat item AItem;
// nullopt for anything else.
std::optional<TBindScript> ButtonOrHatBindScript(const TAxisVals& AItem);
// Sweeps of axis item AItem from the centre to the end of ASide and back
// (33 steps each way, a second's pause at the end), between LOCK and UNLOCK;
// the other axes hold AMerged. nullopt when AItem is no axis.
std::optional<TBindScript> AxisBindScript(const TAxisVals& AItem, TBindSide ASide,
                                          const std::array<std::uint16_t, 9>& AMerged);

// The same operations on the engine's output mapping: every edit goes into
// the current profile, which is saved, and the mapping follows at once.
// Main thread only.
class TOutputEdits {
public:
  explicit TOutputEdits(TEngine& AEngine) : FEngine(AEngine) {}

  void SetAxisSource(TAxisID AAxis, TExistingAxisItem* ASource);
  // AItem is a button or hat item.
  void SetButtonSource(const TAxisVals& AItem, const std::optional<QString>& AText);
  void ClearSource(const TAxisVals& AItem);
  void ClearAllSources();

  // Runs the binding macro of AItem (ASide nullopt: "Bind Button or Hat").
  // Without enabled profile targets and a target application it runs nothing
  // and returns the "Binding" box; nothing either when AItem does not fit.
  TOutcome Bind(const TAxisVals& AItem, std::optional<TBindSide> ASide);
  static TOutcome BindingRefused();

private:
  template <typename FnT>
  void Edit(FnT AEdit);
  TEngine& FEngine;
};
