#pragma once

#include "core/AxisCommon.h"

#include <QColor>
#include <QScrollArea>

class QBoxLayout;

#include <array>
#include <utility>
#include <vector>

// The axis display: one gauge per visible axis of an axis value group, and on
// the interactive (output) display a hat row and a buttons row whose items can
// be opened, selected and double-clicked.

enum class TAxisRowKind { rkGauge, rkHatRow, rkHatItem, rkButtonsRow, rkButtonItem, rkEmpty };

struct TAxisRow {
  TAxisRowKind Kind = TAxisRowKind::rkEmpty;
  int Index = 0;  // gauge: axis ordinal 0..8; item rows: index in their list; header rows: 0
  QRect Rect;     // in paint box coordinates
  bool operator==(const TAxisRow&) const = default;
};

// What the layout depends on; everything else is drawing only.
struct TAxisLayoutInput {
  int Width = 0;  // width of the viewport (the scroll bar is already taken off)
  int DPI = 96;
  std::array<bool, TDeviceAxisGroup::AxisCount> GaugeVisible{};
  bool Interactive = false;
  bool HatFolded = false;
  bool ButtonsFolded = false;
  int HatItems = 0;
  int ButtonItems = 0;
  bool IsEmpty = false;
};

// Where every row of one paint goes. Pure: computed from width, DPI and what
// is shown, so that it can be checked without painting.
struct TAxisLayout {
  int RowHeight = 0;  // round(20 x DPI / 96)
  int Gap = 0;        // round(6 x DPI / 96)
  int TopMargin = 0;  // round(6 x DPI / 96)
  int SideMargin = 0;
  int RowWidth = 0;   // width less both margins, odd (an even width loses one pixel)
  int EffectiveHeight = 0;
  std::vector<TAxisRow> Rows;  // top to bottom

  static TAxisLayout Compute(const TAxisLayoutInput& AInput);
  // Index range [first, last) of the rows that reach into ATop..ABottom (inclusive pixels).
  std::pair<int, int> RowsInView(int ATop, int ABottom) const;
  // The header row (hat or buttons) under APoint, or nullptr.
  const TAxisRow* HeaderAt(const QPoint& APoint) const;
};

int AxisScaled(int APixels, int ADPI);
// Left edge of the 2 px marker of AValue inside a gauge AWidth wide, clamped to the gauge.
int GaugeMarkerX(int AWidth, int AValue, int AMin, int AMax);
// Where the centre line of a gauge AWidth wide sits.
int GaugeCentreX(int AWidth, TCurveAlignment AAlignment);
// The item under APoint: gauges first, then visible button items, then visible
// hat items; nullptr when none. Folded items have empty rectangles.
const TAxisVals* HitItem(const std::array<TAxisVals, TDeviceAxisGroup::AxisCount>& AGauges,
                         const std::vector<TAxisVals>& AButtons, const std::vector<TAxisVals>& AHats, const QPoint& APoint);

// The colours of the display, read from a palette.
struct TAxisColors {
  QColor GaugeBack, GaugeBackHighlight, Border, BorderDisabled, CentreLine, Text, TextHighlight, TextDisabled, Value,
      Curve;
  QColor HatBack, HatBackHighlight, HatText, HatTextHighlight, HatTextEmpty, HatTriangle;
  QColor ButtonBack, ButtonBackHighlight, ButtonText, ButtonTextHighlight, ButtonTextEmpty, ButtonTriangle;
  static TAxisColors FromPalette(const QPalette& APalette);
};

class bwkTsAxis32 final : public QScrollArea {
  Q_OBJECT
public:
  using TGauges = std::array<TAxisVals, TDeviceAxisGroup::AxisCount>;

  explicit bwkTsAxis32(QWidget* AParent = nullptr);

  // Takes what is drawn from the group (axes, Buttons, Hat); repaints only
  // when something drawn changed, so a 10 ms refresh costs nothing when idle.
  void UpdateValues(const TDeviceAxisGroup& AGroup);
  void UpdateValues(const TGauges& AAxes, const QString& AButtons, const QString& AHat);
  void SetDPI(int AOldDPI, int ANewDPI);
  // Re-reads the colours from the palette; also on every palette or style change.
  void CalcColors();
  void SetBorderStyle(QFrame::Shape AShape) { setFrameShape(AShape); }

  void SetInteractive(bool AValue);
  void SetShowVal(bool AValue);
  void SetShowCurve(bool AValue);
  void SetButtonsFoldable(bool AValue);
  void SetHatFoldable(bool AValue);
  // Opening one row folds the other.
  void SetButtonsFolded(bool AValue);
  void SetHatFolded(bool AValue);
  void SetEmpty(bool AIsEmpty, const QString& AText = QString());
  bool IsEmpty() const { return FIsEmpty; }
  const QString& EmptyText() const { return FEmptyText; }

  bool Interactive() const { return FInteractive; }
  bool ShowVal() const { return FShowVal; }
  bool ButtonsFolded() const { return FButtonsFolded; }
  bool HatFolded() const { return FHatFolded; }
  const TAxisVals& Gauge(TAxisID AID) const;
  const QString& ButtonsText() const { return FButtons; }
  const QString& HatText() const { return FHat; }
  // Display items, titled B000= .. B127= and H000= .. H315= until the owner retitles them.
  const std::vector<TAxisVals>& ButtonItems() const { return FButtonList; }
  const std::vector<TAxisVals>& HatItems() const { return FHatList; }
  // Retitles button item (AHat false) or hat item AIndex and enables it; repaints
  // only when that changes something. Main thread.
  void SetItem(bool AHat, int AIndex, const QString& ATitle, bool AEnabled);
  const TAxisVals& Selected() const { return FSelected; }
  const TAxisLayout& Layout() const { return FLayout; }
  const TAxisColors& Colors() const { return FColors; }
  QWidget* PaintBox() const { return FPaintBox; }
  // As tall as the content: a layout with room shows every row without scrolling.
  QSize sizeHint() const override;

signals:
  void Clicked(const TAxisVals& AItem);
  // A double click over an item: the owner edits that item's source.
  void DoubleClicked(const TAxisVals& AItem);
  void HeightChanged(int AEffectiveHeight);
  // A click opened or closed a row; the owner keeps the state.
  void FoldChanged(bool AButtonsFolded, bool AHatFolded);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

private:
  class TPaintBox;
  void Relayout();
  void Changed();  // relayout and repaint
  void PaintRows(QPainter& APainter, const QRect& AExposed);
  void PaintGauge(QPainter& APainter, const TAxisVals& AAxis, const QRect& ARect);
  void PaintHeader(QPainter& APainter, bool AHat, const QRect& ARect);
  void PaintItem(QPainter& APainter, const TAxisVals& AItem, bool AHat, const QRect& ARect);
  bool IsSelected(const TAxisVals& AItem) const;
  void MousePress(const QPoint& APos);
  void MouseDoubleClick(const QPoint& APos);
  // Selects the item under APos; false when there is none.
  bool SelectAt(const QPoint& APos);

  QWidget* FPaintBox = nullptr;
  TGauges FAxes;
  QString FButtons, FHat;
  std::vector<TAxisVals> FButtonList, FHatList;
  bool FShowVal = false;
  bool FShowCurve = false;
  bool FInteractive = false;
  bool FButtonsFoldable = false, FButtonsFolded = false, FHatFoldable = false, FHatFolded = false;
  bool FIsEmpty = false;
  QString FEmptyText;
  TAxisVals FSelected{TAxisID::aidNone};
  int FEffectiveHeight = 0, FPreviousEffectiveHeight = -1;
  int FOldDPI = 96, FNewDPI = 96;
  int FLayoutWidth = -1;
  TAxisColors FColors;
  TAxisLayout FLayout;
};

// An input page's display: not interactive, with curve markers, in a group
// box titled ATitle added to ALayout, as tall as its rows (it scrolls once
// they outgrow the page).
bwkTsAxis32* NewInputAxisDisplay(QWidget* AParent, QBoxLayout* ALayout, const QString& ATitle, const QString& ABoxName,
                                 const QString& AName);
