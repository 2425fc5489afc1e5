/*
 * Lays out and paints a scrollable column of rows for an input device: a gauge per visible axis, a
 * hat header with its items (interactive only), then a buttons header with its items, or a single
 * message row when empty. TAxisLayout::Compute turns the widget's flags into row rectangles, and
 * Relayout writes them back into the gauge, button and hat entries that painting, hit-testing and
 * selection then use. Value updates repaint just the changed gauges, while visibility, folding,
 * DPI and emptiness changes go through Changed, which lays out and repaints everything. An inner
 * paint box draws and forwards left clicks.
 */
#include "ui/AxisDisplay.h"

#include <QEvent>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Sizes in pixels at 96 DPI; AxisScaled converts them to the current DPI.
constexpr int BaseRowHeight = 20;
constexpr int BaseGap = 6;
constexpr int BaseMargin = 6;
constexpr int TextIndent = 6;
// GaugeMarkerX centres the marker on its value and keeps all of its width inside the row.
constexpr int MarkerWidth = 2;

// The constructor takes the title of hat item i from entry i.
const QString HatTitles[] = {QStringLiteral("H000="), QStringLiteral("H045="), QStringLiteral("H090="),
                             QStringLiteral("H135="), QStringLiteral("H180="), QStringLiteral("H225="),
                             QStringLiteral("H270="), QStringLiteral("H315=")};

// The fields of a gauge that show on screen.
bool SameDrawn(const TAxisVals& A, const TAxisVals& B) {
  // Rect is not compared, so UpdateValues treats a change in it alone as no change.
  return A.Title == B.Title && A.Visible == B.Visible && A.Enabled == B.Enabled && A.Min == B.Min && A.Max == B.Max &&
         A.Val == B.Val && A.Curved == B.Curved && A.Alignment == B.Alignment;
}

}  // namespace

// Rounded to the nearest pixel: 20 px at 144 DPI gives 30, 6 px at 120 DPI gives lround(7.5) = 8.
int AxisScaled(int APixels, int ADPI) { return static_cast<int>(std::lround(APixels * ADPI / 96.0)); }

TAxisLayout TAxisLayout::Compute(const TAxisLayoutInput& AInput) {
  TAxisLayout l;
  l.RowHeight = AxisScaled(BaseRowHeight, AInput.DPI);
  l.Gap = AxisScaled(BaseGap, AInput.DPI);
  l.TopMargin = AxisScaled(BaseMargin, AInput.DPI);
  l.SideMargin = l.TopMargin;
  // Width minus both side margins, never negative: a 200 px viewport at 96 DPI leaves 188, then
  // 187 after the step below.
  l.RowWidth = std::max(0, AInput.Width - 2 * l.SideMargin);
  // An odd width gives the centre line one middle pixel.
  if (l.RowWidth > 0 && l.RowWidth % 2 == 0) --l.RowWidth;

  // Rows stack from the top margin, each RowHeight tall with Gap below it; add records a row's
  // rectangle and moves y past it.
  int y = l.TopMargin;
  const auto add = [&](TAxisRowKind AKind, int AIndex) {
    l.Rows.push_back({AKind, AIndex, QRect(l.SideMargin, y, l.RowWidth, l.RowHeight)});
    y += l.RowHeight + l.Gap;
  };
  // An empty display has only the message row, and its height has no gap or extra pixels below
  // that row.
  if (AInput.IsEmpty) {
    add(TAxisRowKind::rkEmpty, 0);
    l.EffectiveHeight = l.TopMargin + l.RowHeight;
    return l;
  }
  // Gauges come first, in axis order; a hidden gauge takes no row at all.
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i)
    if (AInput.GaugeVisible[i]) add(TAxisRowKind::rkGauge, i);
  // The hat header and items exist only in interactive mode; the buttons header is always added,
  // and its items only when interactive and unfolded.
  if (AInput.Interactive) {
    add(TAxisRowKind::rkHatRow, 0);
    if (!AInput.HatFolded)
      for (int i = 0; i < AInput.HatItems; ++i) add(TAxisRowKind::rkHatItem, i);
  }
  add(TAxisRowKind::rkButtonsRow, 0);
  if (AInput.Interactive && !AInput.ButtonsFolded)
    for (int i = 0; i < AInput.ButtonItems; ++i) add(TAxisRowKind::rkButtonItem, i);
  // y already includes a Gap after the last row. Example at 96 DPI, one gauge, not interactive:
  // gauge at 6, buttons header at 32, y = 58, height 60.
  l.EffectiveHeight = y + 2;
  return l;
}

// Returns the half-open index range [first, last) of rows that meet the span ATop to ABottom, both
// ends inclusive.
std::pair<int, int> TAxisLayout::RowsInView(int ATop, int ABottom) const {
  // Rows are sorted top to bottom, so both ends are binary searches.
  const auto first = std::partition_point(Rows.begin(), Rows.end(), [&](const TAxisRow& R) { return R.Rect.bottom() < ATop; });
  // The second search starts at first, so rows above the span are not searched again.
  const auto last = std::partition_point(first, Rows.end(), [&](const TAxisRow& R) { return R.Rect.top() <= ABottom; });
  return {static_cast<int>(first - Rows.begin()), static_cast<int>(last - Rows.begin())};
}

// Only header rows count, so a point on a gauge or item gives nullptr; the first header holding
// the point is returned.
const TAxisRow* TAxisLayout::HeaderAt(const QPoint& APoint) const {
  for (const TAxisRow& row : Rows)
    if ((row.Kind == TAxisRowKind::rkHatRow || row.Kind == TAxisRowKind::rkButtonsRow) && row.Rect.contains(APoint))
      return &row;
  return nullptr;
}

int GaugeMarkerX(int AWidth, int AValue, int AMin, int AMax) {
  // An empty or inverted range, or a row no wider than a marker, puts the marker at 0.
  if (AMax <= AMin || AWidth <= MarkerWidth) return 0;
  const double fraction = double(AValue - AMin) / double(AMax - AMin);
  // Example: width 187, range 0 to 1000, value 500: fraction 0.5, lround(93.5) = 94, minus 1 gives
  // 93, so the marker covers pixels 93 and 94.
  const int x = static_cast<int>(std::lround(AWidth * fraction)) - MarkerWidth / 2;
  // Values outside the range stop at the nearest edge with the whole marker still inside, e.g. 0
  // to 185 for width 187.
  return std::clamp(x, 0, AWidth - MarkerWidth);
}

int GaugeCentreX(int AWidth, TCurveAlignment AAlignment) {
  switch (AAlignment) {
    case TCurveAlignment::caLeft: return 0;
    // Right alignment uses the last pixel column, never less than 0.
    case TCurveAlignment::caRight: return std::max(0, AWidth - 1);
    case TCurveAlignment::caCenter:
    case TCurveAlignment::caDefault: break;
  }
  // Centre and default use half the width rounded: 187 gives lround(93.5) = 94.
  return static_cast<int>(std::lround(AWidth / 2.0));
}

const TAxisVals* HitItem(const bwkTsAxis32::TGauges& AGauges, const std::vector<TAxisVals>& AButtons,
                         const std::vector<TAxisVals>& AHats, const QPoint& APoint) {
  // Gauges are tested before buttons, and buttons before hats; only visible entries, with
  // rectangles from the last layout, can match. The result points into the given containers.
  for (const TAxisVals& axis : AGauges)
    if (axis.Visible && axis.Rect.contains(APoint)) return &axis;
  for (const TAxisVals& item : AButtons)
    if (item.Visible && item.Rect.contains(APoint)) return &item;
  for (const TAxisVals& item : AHats)
    if (item.Visible && item.Rect.contains(APoint)) return &item;
  return nullptr;
}

// All colours come from the Active group except disabled text; hats and buttons share each of
// their colours.
TAxisColors TAxisColors::FromPalette(const QPalette& APalette) {
  TAxisColors c;
  const auto get = [&](QPalette::ColorRole ARole, QPalette::ColorGroup AGroup = QPalette::Active) {
    return APalette.color(AGroup, ARole);
  };
  c.GaugeBack = get(QPalette::Base);
  c.GaugeBackHighlight = get(QPalette::Highlight);
  c.Border = get(QPalette::Mid);
  c.BorderDisabled = get(QPalette::Midlight);
  c.CentreLine = get(QPalette::Mid);
  c.Text = get(QPalette::Text);
  c.TextHighlight = get(QPalette::HighlightedText);
  c.TextDisabled = get(QPalette::Text, QPalette::Disabled);
  c.Value = get(QPalette::Highlight);
  c.Curve = get(QPalette::Link);
  c.HatBack = c.ButtonBack = get(QPalette::Button);
  c.HatBackHighlight = c.ButtonBackHighlight = get(QPalette::Highlight);
  c.HatText = c.ButtonText = get(QPalette::ButtonText);
  c.HatTextHighlight = c.ButtonTextHighlight = get(QPalette::HighlightedText);
  c.HatTextEmpty = c.ButtonTextEmpty = get(QPalette::PlaceholderText);
  c.HatTriangle = c.ButtonTriangle = get(QPalette::ButtonText);
  return c;
}

// The scrolled child that paints and takes clicks, handing both back to its owner.
class bwkTsAxis32::TPaintBox final : public QWidget {
public:
  explicit TPaintBox(bwkTsAxis32* AOwner) : QWidget(AOwner), FOwner(AOwner) {
    setObjectName(QStringLiteral("FPaintBox"));
    // PaintRows fills the whole exposed rectangle first, which this attribute needs because Qt
    // then skips erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent* AEvent) override {
    QPainter painter(this);
    FOwner->PaintRows(painter, AEvent->rect());
  }
  void mousePressEvent(QMouseEvent* AEvent) override {
    if (AEvent->button() == Qt::LeftButton) FOwner->MousePress(AEvent->position().toPoint());
  }
  // Empty, so a release does nothing; the press alone selects or folds.
  void mouseReleaseEvent(QMouseEvent*) override {}
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override {
    if (AEvent->button() == Qt::LeftButton) FOwner->MouseDoubleClick(AEvent->position().toPoint());
  }

private:
  bwkTsAxis32* FOwner;
};

bwkTsAxis32::bwkTsAxis32(QWidget* AParent) : QScrollArea(AParent) {
  // Gauge i is built for axis ID i, and Gauge and UpdateValues index FAxes by that same number.
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) FAxes[i] = TAxisVals(static_cast<TAxisID>(i));
  FButtonList.reserve(TDeviceAxisGroup::ButtonCount);
  for (int i = 0; i < TDeviceAxisGroup::ButtonCount; ++i) {
    TAxisVals item(TAxisID::aidButton);
    // Zero-padded to three digits: button 7 is titled "B007=".
    item.Title = QStringLiteral("B%1=").arg(i, 3, 10, QLatin1Char('0'));
    item.Enabled = true;
    item.IsButton = true;
    item.ButtonNum = i;
    FButtonList.push_back(item);
  }
  for (int i = 0; i < TDeviceAxisGroup::HatCount; ++i) {
    TAxisVals item(TAxisID::aidHat);
    item.Title = HatTitles[i];
    item.Enabled = true;
    item.IsHat = true;
    item.HatNum = i;
    FHatList.push_back(item);
  }
  // Filtering the paint box lets eventFilter lay out again when it is resized.
  FPaintBox = new TPaintBox(this);
  FPaintBox->installEventFilter(this);
  setWidget(FPaintBox);
  // The paint box takes the viewport's width; its height is fixed by Relayout, and there is no
  // horizontal scrolling.
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  // Colours are computed before the first layout, which sets the paint box's fixed height.
  CalcColors();
  Relayout();
}

const TAxisVals& bwkTsAxis32::Gauge(TAxisID AID) const {
  // An out-of-range ID is clamped to the first or last gauge, so indexing stays inside FAxes.
  const int i = std::clamp(static_cast<int>(AID), 0, TDeviceAxisGroup::AxisCount - 1);
  return FAxes[i];
}

void bwkTsAxis32::UpdateValues(const TDeviceAxisGroup& AGroup) {
  TGauges axes;
  // Copies every axis of the group into a local array, then passes it with the group's button and
  // hat texts to the other overload.
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) axes[i] = *AGroup.Axis(static_cast<TAxisID>(i));
  UpdateValues(axes, AGroup.Buttons, AGroup.Hat);
}

void bwkTsAxis32::UpdateValues(const TGauges& AAxes, const QString& AButtons, const QString& AHat) {
  // A moved value redraws its own gauge only (the refresh moves markers up
  // to 100 times a second); a gauge shown or hidden or a new row text lays
  // everything out and redraws it.
  bool relayout = AButtons != FButtons || AHat != FHat;
  // The changed gauges' current rectangles, which are all that needs repainting when no layout
  // follows.
  QRegion moved;
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) {
    if (SameDrawn(FAxes[i], AAxes[i])) continue;
    // Only a change of Visible needs a new layout; other drawn changes just repaint the gauge.
    relayout = relayout || FAxes[i].Visible != AAxes[i].Visible;
    const QRect rect = FAxes[i].Rect;  // ours until the next layout
    FAxes[i].CopyFrom(AAxes[i]);
    // Whatever Rect the copy leaves, the saved one is restored, since rectangles come only from
    // Relayout.
    FAxes[i].Rect = rect;
    moved += rect;
  }
  FButtons = AButtons;
  FHat = AHat;
  // A relayout repaints everything, so the moved region is then not needed.
  if (relayout)
    Changed();
  else if (!moved.isEmpty())
    FPaintBox->update(moved);
}

void bwkTsAxis32::SetItem(bool AHat, int AIndex, const QString& ATitle, bool AEnabled) {
  std::vector<TAxisVals>& list = AHat ? FHatList : FButtonList;
  // An out-of-range index is ignored, and so is a call that changes nothing.
  if (AIndex < 0 || AIndex >= static_cast<int>(list.size())) return;
  TAxisVals& item = list[AIndex];
  if (item.Title == ATitle && item.Enabled == AEnabled) return;
  item.Title = ATitle;
  item.Enabled = AEnabled;
  // Only the item's own rectangle is repainted; a hidden item has an empty one and is drawn once
  // Relayout shows it.
  if (item.Visible) FPaintBox->update(item.Rect);
}

void bwkTsAxis32::SetDPI(int AOldDPI, int ANewDPI) {
  FOldDPI = AOldDPI;
  // Zero or a negative DPI falls back to 96, the base of AxisScaled.
  FNewDPI = ANewDPI > 0 ? ANewDPI : 96;
  Changed();
}

void bwkTsAxis32::CalcColors() {
  FColors = TAxisColors::FromPalette(palette());
  FPaintBox->update();
}

void bwkTsAxis32::SetInteractive(bool AValue) {
  if (FInteractive == AValue) return;
  FInteractive = AValue;
  // Leaving interactive mode clears the selection, since the hat rows disappear then.
  if (!AValue) FSelected = TAxisVals(TAxisID::aidNone);
  Changed();
}

// Drawing-only flag: a repaint is enough, the layout does not change.
void bwkTsAxis32::SetShowVal(bool AValue) {
  if (FShowVal == AValue) return;
  FShowVal = AValue;
  FPaintBox->update();
}

void bwkTsAxis32::SetShowCurve(bool AValue) {
  if (FShowCurve == AValue) return;
  FShowCurve = AValue;
  FPaintBox->update();
}

// Decides only whether the triangle is drawn and whether a header click folds; the rows do not
// change.
void bwkTsAxis32::SetButtonsFoldable(bool AValue) {
  FButtonsFoldable = AValue;
  FPaintBox->update();
}

void bwkTsAxis32::SetHatFoldable(bool AValue) {
  FHatFoldable = AValue;
  FPaintBox->update();
}

// At most one of the two lists stays open: opening the buttons folds the hat. The early return
// needs the hat folded too, so opening buttons that are already open still folds an open hat.
void bwkTsAxis32::SetButtonsFolded(bool AValue) {
  if (FButtonsFolded == AValue && (AValue || FHatFolded)) return;
  FButtonsFolded = AValue;
  if (!AValue) FHatFolded = true;
  Changed();
}

// Mirror of SetButtonsFolded: opening the hat folds the buttons.
void bwkTsAxis32::SetHatFolded(bool AValue) {
  if (FHatFolded == AValue && (AValue || FButtonsFolded)) return;
  FHatFolded = AValue;
  if (!AValue) FButtonsFolded = true;
  Changed();
}

void bwkTsAxis32::SetEmpty(bool AIsEmpty, const QString& AText) {
  if (FIsEmpty == AIsEmpty && FEmptyText == AText) return;
  FIsEmpty = AIsEmpty;
  FEmptyText = AText;
  Changed();
}

// The one path for structural changes: new rectangles first, then a full repaint.
void bwkTsAxis32::Changed() {
  Relayout();
  FPaintBox->update();
}

void bwkTsAxis32::Relayout() {
  TAxisLayoutInput in;
  // The width is kept so that eventFilter lays out again only when the viewport width differs.
  in.Width = FLayoutWidth = viewport()->width();
  in.DPI = FNewDPI;
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) in.GaugeVisible[i] = FAxes[i].Visible;
  in.Interactive = FInteractive;
  in.HatFolded = FHatFolded;
  in.ButtonsFolded = FButtonsFolded;
  in.HatItems = static_cast<int>(FHatList.size());
  in.ButtonItems = static_cast<int>(FButtonList.size());
  in.IsEmpty = FIsEmpty;
  FLayout = TAxisLayout::Compute(in);

  // Rectangles are where the entries were drawn: hidden and folded ones get
  // none. An item of an open row is shown, and so can be selected and bound.
  for (TAxisVals& axis : FAxes) axis.Rect = QRect();
  for (TAxisVals& item : FButtonList) {
    item.Rect = QRect();
    item.Visible = false;
  }
  for (TAxisVals& item : FHatList) {
    item.Rect = QRect();
    item.Visible = false;
  }
  // Rows map back to entries by kind and index; header and empty rows have no entry.
  for (const TAxisRow& row : FLayout.Rows) {
    TAxisVals* entry = nullptr;
    if (row.Kind == TAxisRowKind::rkGauge) entry = &FAxes[row.Index];
    else if (row.Kind == TAxisRowKind::rkButtonItem) entry = &FButtonList[row.Index];
    else if (row.Kind == TAxisRowKind::rkHatItem) entry = &FHatList[row.Index];
    if (entry == nullptr) continue;
    entry->Rect = row.Rect;
    entry->Visible = true;
  }

  FEffectiveHeight = FLayout.EffectiveHeight;
  // The fixed height is set, geometry updated and HeightChanged emitted only when the total height
  // differs from the last one.
  if (FEffectiveHeight != FPreviousEffectiveHeight) {
    FPreviousEffectiveHeight = FEffectiveHeight;
    FPaintBox->setFixedHeight(FEffectiveHeight);
    updateGeometry();
    emit HeightChanged(FEffectiveHeight);
  }
}

QSize bwkTsAxis32::sizeHint() const {
  // Height for all rows plus the frame on both sides; the width is left to QScrollArea.
  return {QScrollArea::sizeHint().width(), FEffectiveHeight + 2 * frameWidth()};
}

// Every button shares one ID, and every hat another, so their numbers must match too; a gauge
// matches by ID alone.
bool bwkTsAxis32::IsSelected(const TAxisVals& AItem) const {
  if (FSelected.ID != AItem.ID) return false;
  if (AItem.IsButton) return FSelected.ButtonNum == AItem.ButtonNum;
  if (AItem.IsHat) return FSelected.HatNum == AItem.HatNum;
  return true;
}

void bwkTsAxis32::PaintRows(QPainter& APainter, const QRect& AExposed) {
  // Margins and gaps get the window colour, then only rows meeting the exposed rectangle are
  // drawn.
  APainter.fillRect(AExposed, palette().color(QPalette::Window));
  APainter.setFont(font());
  const auto [first, last] = FLayout.RowsInView(AExposed.top(), AExposed.bottom());
  for (int i = first; i < last; ++i) {
    const TAxisRow& row = FLayout.Rows[i];
    switch (row.Kind) {
      case TAxisRowKind::rkEmpty:
        APainter.setPen(FColors.TextDisabled);
        APainter.drawText(row.Rect.adjusted(TextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, FEmptyText);
        break;
      case TAxisRowKind::rkGauge: PaintGauge(APainter, FAxes[row.Index], row.Rect); break;
      case TAxisRowKind::rkHatRow: PaintHeader(APainter, true, row.Rect); break;
      case TAxisRowKind::rkButtonsRow: PaintHeader(APainter, false, row.Rect); break;
      case TAxisRowKind::rkHatItem: PaintItem(APainter, FHatList[row.Index], true, row.Rect); break;
      case TAxisRowKind::rkButtonItem: PaintItem(APainter, FButtonList[row.Index], false, row.Rect); break;
    }
  }
}

void bwkTsAxis32::PaintGauge(QPainter& APainter, const TAxisVals& AAxis, const QRect& ARect) {
  const bool selected = FInteractive && IsSelected(AAxis);
  APainter.fillRect(ARect, selected ? FColors.GaugeBackHighlight : FColors.GaugeBack);
  const int width = ARect.width();
  // A 1-pixel centre line at GaugeCentreX, drawn under the markers.
  APainter.fillRect(QRect(ARect.left() + GaugeCentreX(width, AAxis.Alignment), ARect.top(), 1, ARect.height()),
                    FColors.CentreLine);
  if (AAxis.Enabled) {
    const int half = ARect.height() / 2;
    const int value = ARect.left() + GaugeMarkerX(width, AAxis.Val, AAxis.Min, AAxis.Max);
    // With the curve shown, the raw value marks the top half and the curved value the bottom: a
    // 21-pixel row splits 10 and 11.
    if (FShowCurve) {
      const int curved = ARect.left() + GaugeMarkerX(width, AAxis.Curved, AAxis.Min, AAxis.Max);
      APainter.fillRect(QRect(value, ARect.top(), MarkerWidth, half), FColors.Value);
      APainter.fillRect(QRect(curved, ARect.top() + half, MarkerWidth, ARect.height() - half), FColors.Curve);
    } else {
      APainter.fillRect(QRect(value, ARect.top(), MarkerWidth, ARect.height()), FColors.Value);
    }
  }
  QColor border = AAxis.Enabled ? FColors.Border : FColors.BorderDisabled;
  // A selected gauge gets a border darker than its highlight, with brightness divided by 1.4.
  if (selected) border = FColors.GaugeBackHighlight.darker(140);
  APainter.setPen(border);
  APainter.setBrush(Qt::NoBrush);
  // A 1-pixel pen makes drawRect cover one more pixel right and down, so the shrunk rectangle
  // keeps the outline inside the row.
  APainter.drawRect(ARect.adjusted(0, 0, -1, -1));

  const QRect text = ARect.adjusted(TextIndent, 0, -TextIndent, 0);
  APainter.setPen(!AAxis.Enabled ? FColors.TextDisabled : selected ? FColors.TextHighlight : FColors.Text);
  APainter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    AAxis.Enabled ? AAxis.Title : AAxis.Title + QStringLiteral(": Disabled"));
  // The number is drawn right aligned in the same text area as the title.
  if (FShowVal) APainter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QString::number(AAxis.Val));
}

void bwkTsAxis32::PaintHeader(QPainter& APainter, bool AHat, const QRect& ARect) {
  const QString& value = AHat ? FHat : FButtons;
  APainter.fillRect(ARect, AHat ? FColors.HatBack : FColors.ButtonBack);
  APainter.setPen(FColors.Border);
  APainter.setBrush(Qt::NoBrush);
  APainter.drawRect(ARect.adjusted(0, 0, -1, -1));
  const QColor text = AHat ? FColors.HatText : FColors.ButtonText;
  const QColor empty = AHat ? FColors.HatTextEmpty : FColors.ButtonTextEmpty;
  APainter.setPen(value.isEmpty() ? empty : text);
  const QString caption = value.isEmpty() ? (AHat ? QStringLiteral("Hat") : QStringLiteral("Buttons")) : value;
  // The right end gives up one row height, leaving room for the fold triangle.
  APainter.drawText(ARect.adjusted(TextIndent, 0, -TextIndent - ARect.height(), 0), Qt::AlignLeft | Qt::AlignVCenter,
                    caption);

  const bool foldable = AHat ? FHatFoldable : FButtonsFoldable;
  if (!foldable) return;
  const bool folded = AHat ? FHatFolded : FButtonsFolded;
  // A triangle at the right end: down while folded (there is more), up while open.
  const int size = ARect.height() / 3;
  const QPointF c(ARect.right() - TextIndent - size, ARect.center().y() + 0.5);
  QPolygonF tri;
  if (folded) tri << QPointF(c.x() - size, c.y() - size / 2.0) << QPointF(c.x() + size, c.y() - size / 2.0)
                  << QPointF(c.x(), c.y() + size / 2.0);
  else tri << QPointF(c.x() - size, c.y() + size / 2.0) << QPointF(c.x() + size, c.y() + size / 2.0)
           << QPointF(c.x(), c.y() - size / 2.0);
  // Antialiasing is switched off again afterwards, so later fills and outlines on this painter
  // stay on whole pixels.
  APainter.setRenderHint(QPainter::Antialiasing, true);
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(AHat ? FColors.HatTriangle : FColors.ButtonTriangle);
  APainter.drawPolygon(tri);
  APainter.setRenderHint(QPainter::Antialiasing, false);
}

void bwkTsAxis32::PaintItem(QPainter& APainter, const TAxisVals& AItem, bool AHat, const QRect& ARect) {
  // Items show their selection even outside interactive mode; SetInteractive clears the selection
  // when leaving it.
  const bool selected = IsSelected(AItem);
  // An unselected item uses the gauge background, not the button colour.
  const QColor back = AHat ? (selected ? FColors.HatBackHighlight : FColors.GaugeBack)
                           : (selected ? FColors.ButtonBackHighlight : FColors.GaugeBack);
  APainter.fillRect(ARect, back);
  APainter.setPen(AItem.Enabled ? FColors.Border : FColors.BorderDisabled);
  APainter.setBrush(Qt::NoBrush);
  APainter.drawRect(ARect.adjusted(0, 0, -1, -1));
  QColor text = AHat ? (selected ? FColors.HatTextHighlight : FColors.HatText)
                     : (selected ? FColors.ButtonTextHighlight : FColors.ButtonText);
  if (!AItem.Enabled) text = FColors.TextDisabled;
  APainter.setPen(text);
  APainter.drawText(ARect.adjusted(TextIndent, 0, -TextIndent, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    AItem.Enabled ? AItem.Title : AItem.Title + QStringLiteral(": Disabled"));
}

void bwkTsAxis32::MousePress(const QPoint& APos) {
  // A read-only or empty display ignores clicks.
  if (!FInteractive || FIsEmpty) return;
  // A header click never selects; it toggles only a foldable header, and FoldChanged reports both
  // states because opening one folds the other.
  if (const TAxisRow* header = FLayout.HeaderAt(APos)) {
    if (header->Kind == TAxisRowKind::rkHatRow && FHatFoldable) {
      SetHatFolded(!FHatFolded);
      emit FoldChanged(FButtonsFolded, FHatFolded);
    } else if (header->Kind == TAxisRowKind::rkButtonsRow && FButtonsFoldable) {
      SetButtonsFolded(!FButtonsFolded);
      emit FoldChanged(FButtonsFolded, FHatFolded);
    }
    return;
  }
  if (SelectAt(APos)) emit Clicked(FSelected);
}

void bwkTsAxis32::MouseDoubleClick(const QPoint& APos) {
  if (!FInteractive || FIsEmpty) return;
  // The second press of a double click arrives only as this event: on a
  // header row it folds again, as a single click would.
  if (FLayout.HeaderAt(APos) != nullptr) MousePress(APos);
  else if (SelectAt(APos)) emit DoubleClicked(FSelected);
}

// The selection is a copy of the hit entry, so it outlives relayouts; IsSelected compares IDs and
// numbers, not rectangles. The whole box repaints to clear the old highlight.
bool bwkTsAxis32::SelectAt(const QPoint& APos) {
  const TAxisVals* hit = HitItem(FAxes, FButtonList, FHatList, APos);
  if (hit == nullptr) return false;
  FSelected.CopyFrom(*hit);
  FPaintBox->update();
  return true;
}

bool bwkTsAxis32::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The paint box follows the viewport's width: rows are laid out again.
  if (AWatched == FPaintBox && AEvent->type() == QEvent::Resize && viewport()->width() != FLayoutWidth) Relayout();
  // The event is always passed on; the filter never consumes it.
  return QScrollArea::eventFilter(AWatched, AEvent);
}

void bwkTsAxis32::changeEvent(QEvent* AEvent) {
  // Palette or style changes recompute the colours, and CalcColors repaints.
  if (AEvent->type() == QEvent::PaletteChange || AEvent->type() == QEvent::StyleChange) CalcColors();
  QScrollArea::changeEvent(AEvent);
}

// Wraps a new display that shows curves in a titled group box added to ALayout; the Maximum
// vertical policy keeps it no taller than its size hint.
bwkTsAxis32* NewInputAxisDisplay(QWidget* AParent, QBoxLayout* ALayout, const QString& ATitle, const QString& ABoxName,
                                 const QString& AName) {
  auto* box = new QGroupBox(ATitle, AParent);
  box->setObjectName(ABoxName);
  auto* boxLayout = new QVBoxLayout(box);
  auto* display = new bwkTsAxis32(box);
  display->setObjectName(AName);
  display->SetShowCurve(true);
  display->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  boxLayout->addWidget(display);
  ALayout->addWidget(box);
  return display;
}
