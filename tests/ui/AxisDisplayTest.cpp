/*
 * Tests the axis display in two layers. The first is the pure layout and geometry functions
 * (TAxisLayout::Compute, RowsInView, GaugeCentreX, GaugeMarkerX and HitItem), checked against
 * worked pixel numbers. The second is a shown bwkTsAxis32 widget driven through UpdateValues,
 * SetItem, SetDPI, SetEmpty and mouse clicks on its paint box. An event filter on the paint box
 * counts paint events and collects their regions, so the tests can check that unchanged values
 * cause no repaint and that a moved value repaints only its gauge. Folding is checked through the
 * FoldChanged and HeightChanged signals and the paint box height.
 */
#include "ui/AxisDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds the layout input of the interactive output display. All gauges are visible, the hat and
// button item counts come from TDeviceAxisGroup, and the fold state of each list is chosen by the
// caller.
TAxisLayoutInput OutputInput(int AWidth, int ADPI, bool AHatFolded, bool AButtonsFolded) {
  TAxisLayoutInput in;
  in.Width = AWidth;
  in.DPI = ADPI;
  in.GaugeVisible.fill(true);
  in.Interactive = true;
  in.HatFolded = AHatFolded;
  in.ButtonsFolded = AButtonsFolded;
  in.HatItems = TDeviceAxisGroup::HatCount;
  in.ButtonItems = TDeviceAxisGroup::ButtonCount;
  return in;
}

TEST(AxisLayout, RowsScaleWithTheDpiAndWidthsAreOdd) {
  struct TCase {
    const char* Name;
    int DPI, Width;
    int RowHeight, Gap, RowWidth;
  };
  // At 96 dpi a row is 20 px with a 6 px gap, scaled by dpi/96 and rounded. RowWidth is Width
  // minus two gaps, lowered to the next odd number. For example, 200 - 12 = 188 becomes 187, while
  // 201 - 12 = 189 is kept; at 120 dpi, 300 - 16 = 284 becomes 283.
  const TCase cases[] = {
      {"96 dpi, even width loses a pixel", 96, 200, 20, 6, 187},
      {"96 dpi, odd width kept", 96, 201, 20, 6, 189},
      {"120 dpi rounds 7.5 up", 120, 300, 25, 8, 283},
      {"144 dpi", 144, 300, 30, 9, 281},
      {"192 dpi", 192, 300, 40, 12, 275},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TAxisLayout l = TAxisLayout::Compute(OutputInput(c.Width, c.DPI, true, true));
    EXPECT_EQ(l.RowHeight, c.RowHeight);
    EXPECT_EQ(l.Gap, c.Gap);
    EXPECT_EQ(l.TopMargin, c.Gap);
    EXPECT_EQ(l.RowWidth, c.RowWidth);
    EXPECT_EQ(l.Rows.front().Rect, QRect(c.Gap, c.Gap, c.RowWidth, c.RowHeight));
  }
}

TEST(AxisLayout, EffectiveHeightCountsGaugesRowsAndOpenItems) {
  // Default input: not interactive, with no gauge visible.
  TAxisLayoutInput bare;  // not interactive, nothing visible
  bare.Width = 200;
  struct TCase {
    const char* Name;
    TAxisLayoutInput In;
    int Height;
  };
  TAxisLayoutInput bareItems = bare;
  bareItems.ButtonItems = 128;  // items are rows only on the interactive display
  TAxisLayoutInput empty = OutputInput(200, 96, false, true);
  // Empty mode shows a single message row in place of the axes.
  empty.IsEmpty = true;
  TAxisLayoutInput twoGauges = bare;
  twoGauges.GaugeVisible[2] = twoGauges.GaugeVisible[7] = true;
  // Height is TopMargin + rows × (RowHeight + Gap) + 2. The folded output display has 9 gauges,
  // the hat row and the buttons row, which is 11 rows. Opening the hat adds 8 items (19 rows);
  // opening the buttons adds 128 (139 rows). The bare display has only the buttons row, so 6 + 26
  // + 2 = 34. Empty mode is the margin plus one row height, with no gap and no extra 2.
  const TCase cases[] = {
      {"no visible axes: the buttons row alone", bare, 6 + 20 + 6 + 2},
      {"no visible axes ignores item lists", bareItems, 34},
      {"two gauges and the buttons row", twoGauges, 6 + 3 * 26 + 2},
      {"output display folded", OutputInput(200, 96, true, true), 6 + 11 * 26 + 2},
      {"output display, hat open", OutputInput(200, 96, false, true), 6 + 19 * 26 + 2},
      {"output display, buttons open", OutputInput(200, 96, true, false), 6 + 139 * 26 + 2},
      {"buttons open at 192 dpi", OutputInput(200, 192, true, false), 12 + 139 * 52 + 2},
      {"empty: one row and the margin", empty, 6 + 20},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TAxisLayout::Compute(c.In).EffectiveHeight, c.Height);
  }
}

TEST(AxisLayout, RowOrderGaugesHatButtons) {
  TAxisLayoutInput in = OutputInput(200, 96, false, true);
  in.GaugeVisible.fill(false);
  in.GaugeVisible[4] = true;
  const TAxisLayout l = TAxisLayout::Compute(in);
  // One gauge, the hat row, 8 hat items and the buttons row.
  ASSERT_EQ(l.Rows.size(), 1u + 1 + 8 + 1);
  EXPECT_EQ(l.Rows[0].Kind, TAxisRowKind::rkGauge);
  EXPECT_EQ(l.Rows[0].Index, 4);
  EXPECT_EQ(l.Rows[1].Kind, TAxisRowKind::rkHatRow);
  EXPECT_EQ(l.Rows[2].Kind, TAxisRowKind::rkHatItem);
  EXPECT_EQ(l.Rows[9].Index, 7);
  EXPECT_EQ(l.Rows[10].Kind, TAxisRowKind::rkButtonsRow);
  // The buttons row is row 10 counting from 0, so its top is 6 + 10 × 26 = 266.
  EXPECT_EQ(l.Rows[10].Rect.top(), 6 + 10 * 26);
}

TEST(AxisLayout, RowsInViewAreThoseReachingIntoTheViewport) {
  // Row i spans 6 + 26i to 25 + 26i, and the result is the half-open range [First, Last). For 1000
  // to 1099, row 38 is the first to end at or after 1000 (ending at 1013) and row 42 the last to
  // start by 1099 (at 1098), giving (38, 43). An empty range shows as First == Last.
  const TAxisLayout l = TAxisLayout::Compute(OutputInput(200, 96, true, false));  // 139 rows
  struct TCase {
    const char* Name;
    int Top, Bottom, First, Last;
  };
  const TCase cases[] = {
      {"top of the list", 0, 99, 0, 4},           // rows at 6, 32, 58, 84
      {"a gap shows no row", 26, 31, 1, 1},       // row 0 ends at 25, row 1 starts at 32
      {"one pixel of a row", 51, 58, 1, 3},       // row 1 ends at 51, row 2 starts at 58
      {"the middle", 1000, 1099, 38, 43},
      {"past the end", 5000, 5100, 139, 139},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(l.RowsInView(c.Top, c.Bottom), std::make_pair(c.First, c.Last));
  }
}

TEST(AxisLayout, MarkersAndCentreLine) {
  const int w = 187;
  // For width 187 the centre line is at x = 94; a left-aligned line is at 0 and a right-aligned
  // one at w - 1.
  EXPECT_EQ(GaugeCentreX(w, TCurveAlignment::caCenter), 94);
  EXPECT_EQ(GaugeCentreX(w, TCurveAlignment::caLeft), 0);
  EXPECT_EQ(GaugeCentreX(w, TCurveAlignment::caRight), w - 1);
  // The marker is 2 px wide. The marker for 0 on a symmetric range covers x = 94 and lands at the
  // same place whatever the range size.
  const int middle = GaugeMarkerX(w, 0, -16384, 16384);
  EXPECT_LE(middle, 94);
  EXPECT_GT(middle + 2, 94) << "the marker of 0 covers the centre line";
  EXPECT_EQ(GaugeMarkerX(w, 0, -100, 100), middle);
  EXPECT_EQ(GaugeMarkerX(w, -16384, -16384, 16384), 0);
  // Values at or past the maximum clamp to w - 2, so the whole 2 px marker stays inside the row.
  EXPECT_EQ(GaugeMarkerX(w, 16384, -16384, 16384), w - 2) << "the 2 px marker stays inside";
  EXPECT_EQ(GaugeMarkerX(w, 99999, -16384, 16384), w - 2);
  // 50 on -100..100 is three quarters of the way across, which gives x = 139.
  EXPECT_EQ(GaugeMarkerX(w, 50, -100, 100), 140 - 1);
  EXPECT_EQ(GaugeMarkerX(w, 50, 0, 100), middle) << "a one-sided range starts at the left edge";
  EXPECT_EQ(GaugeMarkerX(w, 5, 0, 0), 0) << "an empty range";
}

TEST(AxisLayout, HitOrderGaugesThenButtonsThenHats) {
  bwkTsAxis32::TGauges gauges;
  // Each gauge is given the TAxisID whose value is its index, 0 through 8.
  for (int i = 0; i < 9; ++i) gauges[i] = TAxisVals(static_cast<TAxisID>(i));
  std::vector<TAxisVals> buttons(2, TAxisVals(TAxisID::aidButton));
  std::vector<TAxisVals> hats(1, TAxisVals(TAxisID::aidHat));
  const QRect all(0, 0, 50, 50);
  gauges[3].Rect = buttons[1].Rect = hats[0].Rect = all;
  gauges[3].Visible = buttons[1].Visible = hats[0].Visible = true;
  const QPoint p(10, 10);
  // Gauges are searched first, then buttons, then hats. Invisible items are skipped, and a hat
  // with an empty rect is not hit even while Visible is set.
  EXPECT_EQ(HitItem(gauges, buttons, hats, p), &gauges[3]);
  gauges[3].Visible = false;
  EXPECT_EQ(HitItem(gauges, buttons, hats, p), &buttons[1]);
  buttons[1].Visible = false;
  EXPECT_EQ(HitItem(gauges, buttons, hats, p), &hats[0]);
  hats[0].Rect = QRect();  // folded
  EXPECT_EQ(HitItem(gauges, buttons, hats, p), nullptr);
}

// Counts the paint events of a widget and keeps what they covered.
class TPaintCounter final : public QObject {
public:
  // Count and Painted only accumulate; each test resets them before the step it measures.
  int Count = 0;
  QRegion Painted;

protected:
  bool eventFilter(QObject*, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint) {
      ++Count;
      Painted += static_cast<QPaintEvent*>(AEvent)->region();
    }
    // Returns false, so the paint event still reaches the paint box and the display draws as
    // usual.
    return false;
  }
};

// The output display as the Joystick page sets it up, shown.
class AxisDisplayTest : public ::testing::Test {
protected:
  // Fold state and size are set before the first UpdateValues and show. Paints left over from
  // showing may still be counted after the filter is installed, which is why each test resets the
  // counter before measuring.
  AxisDisplayTest() {
    Display.SetInteractive(true);
    Display.SetButtonsFoldable(true);
    Display.SetHatFoldable(true);
    Display.SetButtonsFolded(true);
    Display.SetHatFolded(true);
    Display.resize(300, 400);
    Display.UpdateValues(Group);
    Display.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Display));
    Display.PaintBox()->installEventFilter(&Paints);
    QApplication::processEvents();
  }
  // The centre of the row of AKind (and AIndex), in paint box coordinates.
  QPoint RowCentre(TAxisRowKind AKind, int AIndex = 0) const {
    // Linear search of the current layout. Rows of a folded list are absent, so asking for one of
    // them fails the test.
    for (const TAxisRow& row : Display.Layout().Rows)
      if (row.Kind == AKind && row.Index == AIndex) return row.Rect.center();
    ADD_FAILURE() << "no such row";
    return {};
  }
  // Positions are in paint box coordinates, the same as the layout's row rects.
  void Click(const QPoint& APos) { QTest::mouseClick(Display.PaintBox(), Qt::LeftButton, {}, APos); }
  void DoubleClick(const QPoint& APos) { QTest::mouseDClick(Display.PaintBox(), Qt::LeftButton, {}, APos); }

  TDeviceAxisGroup Group;
  bwkTsAxis32 Display;
  TPaintCounter Paints;
};

TEST_F(AxisDisplayTest, IdleRefreshesDoNotRepaint) {
  // Ten refreshes with unchanged values must cause no paint.
  Paints.Count = 0;
  for (int i = 0; i < 10; ++i) {
    Display.UpdateValues(Group);
    QApplication::processEvents();
  }
  EXPECT_EQ(Paints.Count, 0);

  Group.AxisRZ().Val = 42;
  Display.UpdateValues(Group);
  QApplication::processEvents();
  EXPECT_GE(Paints.Count, 1) << "a moved value is drawn";
  EXPECT_EQ(Display.Gauge(TAxisID::aidRz).Val, 42);

  Paints.Count = 0;
  Group.Buttons = QStringLiteral("B001");
  Display.UpdateValues(Group);
  QApplication::processEvents();
  EXPECT_GE(Paints.Count, 1) << "a new buttons text is drawn";
  Paints.Count = 0;
  // A value of a single button item is not part of what the display draws, so it causes no
  // repaint.
  Group.ButtonList()[3].Val = 1;  // not drawn by the display
  Display.UpdateValues(Group);
  QApplication::processEvents();
  EXPECT_EQ(Paints.Count, 0);
}

// The refresh moves a marker up to 100 times a second: only the gauges whose
// values moved are drawn again, not the whole display.
TEST_F(AxisDisplayTest, AMovedValueRepaintsOnlyItsGauge) {
  // Two gauges move, and the painted region must equal exactly their two rects.
  Group.AxisTY().Val = 100;
  Group.AxisRZ().Val = -100;
  Paints.Painted = QRegion();
  Display.UpdateValues(Group);
  QApplication::processEvents();
  const QRegion gauges = QRegion(Display.Gauge(TAxisID::aidTy).Rect) + Display.Gauge(TAxisID::aidRz).Rect;
  EXPECT_FALSE(Display.Gauge(TAxisID::aidRz).Rect.isEmpty());
  EXPECT_EQ(Paints.Painted, gauges);

  // A gauge shown or hidden moves the rows below it: everything is laid out and drawn.
  Group.AxisTX().Visible = !Group.AxisTX().Visible;
  Paints.Painted = QRegion();
  Display.UpdateValues(Group);
  QApplication::processEvents();
  // Only the part of the paint box inside the viewport gets paint events.
  const QRect shown = Display.PaintBox()->rect().intersected(Display.viewport()->rect());
  EXPECT_TRUE((QRegion(shown) - Paints.Painted).isEmpty());
}

TEST_F(AxisDisplayTest, RetitledItemsRepaintOnlyWhenOpenAndChanged) {
  Paints.Count = 0;
  // The title is stored even while the buttons list is folded, but nothing is drawn for it.
  Display.SetItem(false, 0, QStringLiteral("B001=[Pad].B02"), true);
  QApplication::processEvents();
  EXPECT_EQ(Paints.Count, 0) << "a folded item is not drawn";
  EXPECT_EQ(Display.ButtonItems()[0].Title, QStringLiteral("B001=[Pad].B02"));

  Click(RowCentre(TAxisRowKind::rkButtonsRow));
  QApplication::processEvents();
  Paints.Count = 0;
  // Setting the same title again on an open row must not repaint.
  for (int i = 0; i < 10; ++i) {
    Display.SetItem(false, 0, QStringLiteral("B001=[Pad].B02"), true);
    QApplication::processEvents();
  }
  EXPECT_EQ(Paints.Count, 0);
  // Hat item 7 is updated while the hat list is folded; index 128 is past the last button item and
  // is ignored. Neither causes a paint.
  Display.SetItem(true, 7, QStringLiteral("H315=[Pad].H315"), false);  // hat folded
  Display.SetItem(false, 128, QStringLiteral("out of range"), true);
  QApplication::processEvents();
  EXPECT_EQ(Paints.Count, 0);
  EXPECT_FALSE(Display.HatItems()[7].Enabled);
  // A changed title on an open row is drawn.
  Display.SetItem(false, 0, QStringLiteral("B001="), true);
  QApplication::processEvents();
  EXPECT_GE(Paints.Count, 1);
}

TEST_F(AxisDisplayTest, OpeningOneRowFoldsTheOther) {
  QSignalSpy folds(&Display, &bwkTsAxis32::FoldChanged);
  QSignalSpy heights(&Display, &bwkTsAxis32::HeightChanged);
  Click(RowCentre(TAxisRowKind::rkHatRow));
  EXPECT_FALSE(Display.HatFolded());
  EXPECT_TRUE(Display.ButtonsFolded());
  // Opening the hat list gives 11 + 8 = 19 rows.
  EXPECT_EQ(Display.PaintBox()->height(), 6 + 19 * 26 + 2);

  Click(RowCentre(TAxisRowKind::rkButtonsRow));
  EXPECT_FALSE(Display.ButtonsFolded());
  EXPECT_TRUE(Display.HatFolded()) << "unfolding the buttons folds the hat";
  EXPECT_EQ(Display.PaintBox()->height(), 6 + 139 * 26 + 2);
  // sizeHint adds the frame on both sides to the full height of all 139 rows.
  EXPECT_EQ(Display.sizeHint().height(), 6 + 139 * 26 + 2 + 2 * Display.frameWidth()) << "asks for all its rows";

  Click(RowCentre(TAxisRowKind::rkHatRow));
  EXPECT_TRUE(Display.ButtonsFolded()) << "and the reverse";
  Click(RowCentre(TAxisRowKind::rkHatRow));
  EXPECT_TRUE(Display.HatFolded());
  // Each of the four clicks emits FoldChanged once, with the arguments in the order
  // (ButtonsFolded, HatFolded).
  ASSERT_EQ(folds.size(), 4);
  EXPECT_EQ(folds[1], (QVariantList{false, true}));
  EXPECT_EQ(folds[2], (QVariantList{true, false}));
  EXPECT_EQ(folds[3], (QVariantList{true, true}));
  EXPECT_EQ(heights.size(), 4);
  // Back to all folded: 11 rows, so 6 + 11 × 26 + 2.
  EXPECT_EQ(heights.last().first().toInt(), 6 + 11 * 26 + 2);
}

TEST_F(AxisDisplayTest, OpenRowsShowAndSelectTheirItems) {
  for (const TAxisVals& item : Display.ButtonItems()) ASSERT_FALSE(item.Visible) << "folded items are hidden";
  Click(RowCentre(TAxisRowKind::rkButtonsRow));
  // Default titles are the three-digit item number followed by "=".
  EXPECT_EQ(Display.ButtonItems()[127].Title, QStringLiteral("B127="));
  EXPECT_TRUE(Display.ButtonItems()[127].Visible);

  QSignalSpy clicks(&Display, &bwkTsAxis32::Clicked);
  Click(RowCentre(TAxisRowKind::rkButtonItem, 5));
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_TRUE(Display.Selected().IsButton);
  EXPECT_EQ(Display.Selected().ButtonNum, 5);
  EXPECT_EQ(Display.Selected().Title, QStringLiteral("B005="));

  Click(RowCentre(TAxisRowKind::rkHatRow));
  EXPECT_FALSE(Display.ButtonItems()[5].Visible);
  // Opening the hat folds the buttons, which hides their items and empties their rects.
  EXPECT_TRUE(Display.ButtonItems()[5].Rect.isEmpty());
  Click(RowCentre(TAxisRowKind::rkHatItem, 2));
  EXPECT_TRUE(Display.Selected().IsHat);
  EXPECT_EQ(Display.Selected().HatNum, 2);
  EXPECT_EQ(Display.Selected().Title, QStringLiteral("H090="));

  Click(RowCentre(TAxisRowKind::rkGauge, 1));
  EXPECT_EQ(Display.Selected().ID, TAxisID::aidTy);
  // The spy counts three Clicked signals, one for each item clicked, so the click on the hat row
  // emits none.
  EXPECT_EQ(clicks.size(), 3);
}

TEST_F(AxisDisplayTest, DoubleClickReportsTheItemUnderTheMouse) {
  QSignalSpy doubles(&Display, &bwkTsAxis32::DoubleClicked);
  // Gauge row 8 holds the wheel axis.
  DoubleClick(RowCentre(TAxisRowKind::rkGauge, 8));
  ASSERT_EQ(doubles.size(), 1);
  EXPECT_EQ(doubles[0][0].value<TAxisVals>().ID, TAxisID::aidWheel);

  // The point (2, 2) is inside the top margin, above the first row at y = 6.
  DoubleClick(QPoint(2, 2));  // the margin
  EXPECT_EQ(doubles.size(), 1);
  EXPECT_EQ(Display.Selected().ID, TAxisID::aidWheel) << "a click on nothing keeps the selection";

  // Once the display is set not to be interactive, both single and double clicks are ignored.
  Display.SetInteractive(false);
  QSignalSpy clicks(&Display, &bwkTsAxis32::Clicked);
  Click(RowCentre(TAxisRowKind::rkGauge, 0));
  DoubleClick(RowCentre(TAxisRowKind::rkGauge, 0));
  EXPECT_EQ(clicks.size(), 0) << "a display that only shows ignores clicks";
  EXPECT_EQ(doubles.size(), 1);
}

TEST_F(AxisDisplayTest, PaintsMarkersInThePaletteColours) {
  // The gauge range is taken as -100..100 below, so 100 places the marker at the right end.
  Group.AxisTX().Val = 100;  // the right end
  Group.AxisTY().Enabled = false;
  Display.UpdateValues(Group);
  const QImage image = Display.PaintBox()->grab().toImage();
  const TAxisLayout& l = Display.Layout();
  const QRect tx = l.Rows[0].Rect;
  const int markerX = tx.left() + GaugeMarkerX(l.RowWidth, 100, -100, 100);
  // Three pixels below the row top, the marker pixel is in the Value colour, and three pixels to
  // its left is the gauge background.
  EXPECT_EQ(image.pixel(markerX, tx.top() + 3), Display.Colors().Value.rgb());
  EXPECT_EQ(image.pixel(markerX - 3, tx.top() + 3), Display.Colors().GaugeBack.rgb());
  const QRect ty = l.Rows[1].Rect;
  EXPECT_EQ(image.pixel(ty.left() + GaugeCentreX(l.RowWidth, TCurveAlignment::caCenter), ty.top() + 3),
            Display.Colors().CentreLine.rgb())
      << "a disabled axis shows no marker over its centre line";

  QPalette palette = Display.palette();
  // Colors().Value follows the palette's Highlight role.
  palette.setColor(QPalette::Highlight, QColor(1, 2, 3));
  Display.setPalette(palette);
  EXPECT_EQ(Display.Colors().Value, QColor(1, 2, 3)) << "colours follow the palette";
}

TEST_F(AxisDisplayTest, DpiAndEmptyModeChangeTheHeight) {
  QSignalSpy heights(&Display, &bwkTsAxis32::HeightChanged);
  // 192 dpi doubles the metrics: rows of 40 px and gaps of 12 px. The 11 rows give a height of 12
  // + 11 × 52 + 2.
  Display.SetDPI(96, 192);
  EXPECT_EQ(Display.Layout().RowHeight, 40);
  EXPECT_EQ(Display.PaintBox()->height(), 12 + 11 * 52 + 2);
  Display.SetEmpty(true, QStringLiteral("Not connected..."));
  EXPECT_EQ(Display.PaintBox()->height(), 12 + 40);
  // The DPI change and the switch to empty mode each emit HeightChanged once.
  ASSERT_EQ(heights.size(), 2);
  Click(QPoint(20, 20));
  EXPECT_EQ(Display.Selected().ID, TAxisID::aidNone) << "nothing to select in empty mode";
}

}  // namespace
