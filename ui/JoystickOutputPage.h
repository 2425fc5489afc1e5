#pragma once

#include "app/Components.h"
#include "app/OutputEdits.h"
#include "core/AxisCommon.h"

#include <QWidget>

#include <chrono>
#include <optional>

class QMenu;
class TEngine;
class TWhileShownTimer;
class bwkTsAxis32;
struct TActionInputs;

// Output > "Joystick": what the virtual joystick reports back about itself,
// its nine axes, the held buttons and the hat, drawn by the output display
// and refreshed while the page is shown and the window is not minimised. Its
// pop-up resets the joystick driver. The selected item's source is edited
// here and its binding macro started.
class TJoystickOutputPage final : public QWidget, private IProfileObservers {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds RefreshInterval{10};
  // The read-back is centred on 0: the driver's 0..32767 less 16383.
  static constexpr int AxisMin = -16384, AxisMax = 16384;

  TJoystickOutputPage(TEngine& AEngine, QWidget* AParent);
  ~TJoystickOutputPage() override;
  // Shows the read-back now, numbers on the axes as the settings want them.
  // The display repaints only when something it draws changed.
  void Refresh();
  QMenu* PopupMenu() const { return pumOutputJoystick; }
  bwkTsAxis32* Display() const { return axOutput; }

  // The selected display item with its title as shown now; aidNone when none.
  TAxisVals Selection() const;
  void FillActionInputs(TActionInputs& AInputs) const;
  // The button and hat items' titles from the bindings and the profile's
  // macros: after every change of either, not on every refresh.
  void RetitleItems();

  // "Edit Source..." and a double click: the Select Axis dialog for an axis,
  // the button capture dialog for a button or hat; nothing for an item
  // whose title names macros.
  void EditSource();
  void ClearSource();
  // "Clear All Sources...": after the user confirms.
  void ClearAllSources();
  // The binding macro of the selection; ASide nullopt: "Bind Button or Hat".
  void Bind(std::optional<TBindSide> ASide);

signals:
  // Another item was selected: the enabling rules look at it.
  void SelectionChanged();

private:
  // IProfileObservers: the bindings or the macros changed.
  void ReapplyVoice() override {}
  void TriggersChanged() override {}
  void ApplyOutputAxisGroup() override { RetitleItems(); }

  TOutputEdits FEdits;
  TEngine& FEngine;
  bwkTsAxis32* axOutput = nullptr;
  QMenu* pumOutputJoystick = nullptr;
  TWhileShownTimer* tmrRefresh = nullptr;
};
