#pragma once

#include "core/KeyedList.h"

#include <QRect>
#include <QString>

#include <array>
#include <optional>
#include <memory>

// Axis identifiers; the ordinals are stored in profile files.
enum class TAxisID { aidTx, aidTy, aidTz, aidRx, aidRy, aidRz, aidSlider, aidDial, aidWheel, aidHat, aidButton, aidNone };
// Where an axis rests; ordinals stored in profile files.
enum class TCurveAlignment { caLeft, caCenter, caRight, caDefault };

// "Tx" ... "Wheel" for aidTx ... aidWheel; AOtherwise for the others.
QString AxisName(TAxisID AID, const QString& AOtherwise = QString());
// The axis of an ordinal read from a file; nullopt outside 0..11.
std::optional<TAxisID> AxisFromOrdinal(int AOrdinal);

// One axis, button or hat entry of an axis value group.
struct TAxisVals {
  explicit TAxisVals(TAxisID AID = TAxisID::aidNone) : ID(AID) {}
  void CopyFrom(const TAxisVals& ASource) { *this = ASource; }
  void CopyRect(const QRect& ARect) { Rect = ARect; }
  bool operator==(const TAxisVals&) const = default;

  TAxisID ID;
  QString Title;
  bool Visible = false;
  bool Enabled = false;
  int Min = 0, Max = 0;
  int Val = 0;
  int Curved = 0;
  TCurveAlignment Alignment = TCurveAlignment::caCenter;
  QRect Rect{0, 0, 0, 0};
  TAxisID SourceID = TAxisID::aidTx;
  QString SourceKey;
  QString SourceDevice;
  int ButtonNum = 0;
  bool IsButton = false;
  int ButtonSourceNum = -1;  // -1: no source bound
  bool IsHat = false;
  int HatNum = 0;
  int HatSourceNum = -1;  // -1: no source bound
};

// One joystick-like device: nine axes, 128 buttons, an eight-way hat. Entries
// are never added or removed after construction.
class TDeviceAxisGroup {
public:
  static constexpr int AxisCount = 9;
  static constexpr int ButtonCount = 128;
  static constexpr int HatCount = 8;

  TDeviceAxisGroup();
  TDeviceAxisGroup(const TDeviceAxisGroup& AOther);
  TDeviceAxisGroup& operator=(const TDeviceAxisGroup& AOther);
  bool operator==(const TDeviceAxisGroup& AOther) const;

  // The axis entry of aidTx ... aidWheel; nullptr for the others.
  TAxisVals* Axis(TAxisID AID);
  const TAxisVals* Axis(TAxisID AID) const;
  TAxisVals& AxisTX() { return FAxes[0]; }
  TAxisVals& AxisTY() { return FAxes[1]; }
  TAxisVals& AxisTZ() { return FAxes[2]; }
  TAxisVals& AxisRX() { return FAxes[3]; }
  TAxisVals& AxisRY() { return FAxes[4]; }
  TAxisVals& AxisRZ() { return FAxes[5]; }
  TAxisVals& AxisSlider() { return FAxes[6]; }
  TAxisVals& AxisDial() { return FAxes[7]; }
  TAxisVals& AxisWheel() { return FAxes[8]; }

  TKeyedList<TAxisVals>& ButtonList() { return FButtonList; }
  const TKeyedList<TAxisVals>& ButtonList() const { return FButtonList; }
  TKeyedList<TAxisVals>& HatList() { return FHatList; }
  const TKeyedList<TAxisVals>& HatList() const { return FHatList; }

  // Binds the axis ADestAxis to a source; nothing for aidHat, aidButton, aidNone.
  void SetAxisTitleByID(TAxisID ADestAxis, const QString& ASourceKey, const QString& ASourceDevice, TAxisID ASourceID);

  QString Buttons;  // display text of the held buttons
  QString Hat;      // display text of the hat direction

private:
  std::array<TAxisVals, AxisCount> FAxes;
  TKeyedList<TAxisVals> FButtonList;
  TKeyedList<TAxisVals> FHatList;
};

// The bindings of an output group: the nine axes' titles and sources, the
// buttons' and hats' sources. Values and display fields stay as they are.
void CopyOutputSources(const TDeviceAxisGroup& ASource, TDeviceAxisGroup& ADest);

// One axis a physical device offers.
struct TExistingAxisItem {
  explicit TExistingAxisItem(TAxisID AID = TAxisID::aidNone) : DestID(AID) {}
  QString Title;
  TAxisID SourceID = TAxisID::aidNone;
  TAxisID DestID;
  QString SourceDevice;
};
