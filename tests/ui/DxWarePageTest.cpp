/*
 * Drives the main window over a simulated engine to check the 3DxWare page and its configuration
 * dialog. Each test shows the window and runs the start-up handler so the default curve group
 * exists and the 3D mouse runs. It then registers a handler with WhenOpen before triggering the
 * action that opens a modal dialog, because the trigger blocks until that handler closes the
 * dialog. Values gathered inside the handler are compared only after the trigger returns. Text
 * flattens a configuration into one comma-separated string so all seven settings are compared in a
 * single check.
 */
#include "app/Engine.h"
#include "ui/CurveEditor.h"
#include "ui/CurveGroupList.h"
#include "ui/DxWareConfigDialog.h"
#include "ui/DxWarePage.h"
#include "ui/MainWindow.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// "Edit..." on the 3DxWare page opens the curve editor on the selected curve
// of the selected group, and an edit there is in the profile at once.
TEST_F(TSimEngineTest, CurvesEditOpensTheEditorOnTheSelectedCurve) {
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The start-up handler is called directly; the asserts below depend on what it creates.
  Engine.tmrStartupTimerTimer();
  auto* page = window.findChild<TDxWarePage*>();
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->CurveGroups()->topLevelItemCount(), 0) << "start-up made the default curve group";
  // The group is selected first, so the curves listed next are those of group 0, the same group
  // the profile check at the end reads.
  page->CurveGroups()->setCurrentItem(page->CurveGroups()->topLevelItem(0));
  ASSERT_GT(page->Curves()->topLevelItemCount(), 2);
  page->Curves()->setCurrentItem(page->Curves()->topLevelItem(2));
  // The axis text of the third curve is kept both to build the expected caption and to find the
  // same curve in the profile.
  const QString axis = page->Curves()->topLevelItem(2)->text(0);

  QString caption;
  bool invertBefore = false;
  // Runs once the modal curve editor is open; the trigger on actCurvesEdit returns only after this
  // handler rejects it.
  WhenOpen<TfrmCurve>([&](TfrmCurve* AEditor) {
    invertBefore = AEditor->chkInvert->isChecked();
    AEditor->chkInvert->click();
    // Lets the events queued by the click run before the simulated clock moves.
    QTest::qWait(0);
    // The caption follows an edit only after CaptionDelay, so the simulated timers are advanced by
    // exactly that before the title is read.
    Sim.Timers->Advance(TfrmCurve::CaptionDelay);
    caption = AEditor->windowTitle();
    // Rejecting does not undo the toggle: the check below expects the changed Invert in the
    // profile even though the editor was left without Ok.
    AEditor->reject();
  });
  ASSERT_TRUE(window.Action(QStringLiteral("actCurvesEdit"))->isEnabled());
  window.Action(QStringLiteral("actCurvesEdit"))->trigger();

  // The expected caption is the fixed prefix, then "[DxWare].", then the axis text read from the
  // list.
  EXPECT_EQ(caption, QStringLiteral("Curve Editor: [DxWare].") + axis);
  const TCurveGroup& group = Engine.Profiles().Current()->CurveGroups.List[0];
  bool found = false;
  // Every curve with the chosen axis is checked; found makes the test fail if no curve matched,
  // which would otherwise pass silently.
  for (int i = 0; i < group.Curves.Count(); ++i) {
    if (group.Curves[i].Axis != axis) continue;
    found = true;
    EXPECT_NE(group.Curves[i].Invert, invertBefore) << "the edit is in the profile";
  }
  EXPECT_TRUE(found);
}

}  // namespace

namespace {

// "enabled,show,smoothing,depth,sensitivity,min,max".
QString Text(const TDxWareConfig& AConfig) {
  // QString::number prints each boolean as 1 or 0, so the start-up settings read
  // "1,0,0,2,50,50,400" in the field order of the comment above.
  return QStringList{QString::number(AConfig.Enabled), QString::number(AConfig.ShowAxisValues),
                     QString::number(AConfig.Smoothing), QString::number(AConfig.SmoothingDepth),
                     QString::number(AConfig.TapSensitivity), QString::number(AConfig.TapMinTime),
                     QString::number(AConfig.TapMaxTime)}
      .join(QLatin1Char(','));
}

// Input > "3DxWare...": filled from the settings; Ok stores all seven and
// switches the 3D mouse, Cancel and Escape store nothing; the window is not
// on top while the dialog is open.
TEST_F(TSimEngineTest, DxWareConfigOkStoresAllSevenAndCancelNothing) {
  // voice counts profile notifications; it must stay 0 through Cancel and Escape and become 1
  // after Ok.
  TObserverCounts voice;
  Engine.AddProfileObserver(voice);
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Engine.tmrStartupTimerTimer();
  ASSERT_TRUE(Engine.DxWare().Running());
  // Stay-on-top is turned on first so the test can see the dialog drop the flag while open and
  // restore it afterwards.
  window.Action(QStringLiteral("actViewStayOnTop"))->trigger();
  QAction* open = window.Action(QStringLiteral("actInput3DxWare"));
  ASSERT_EQ(open->text(), QStringLiteral("3DxWare..."));
  ASSERT_TRUE(open->isEnabled());
  // The baseline that both the Cancel and the Escape pass are compared with.
  const QString stored = Text(Engine.DxWareConfig());
  ASSERT_EQ(stored, QStringLiteral("1,0,0,2,50,50,400"));

  QString caption, shown, groups, labels, hints, ranges;
  bool onTopWhileOpen = true;
  // Every field changed, then left without storing.
  const auto changeAll = [](Tfrm3DxWareConfig* ADialog) {
    // Each value differs from the baseline, and the spin values sit at an edge of the ranges
    // checked below (9 and 250 at the top, 40 at the bottom, 2000 at the top), so any field not
    // stored on Ok shows up.
    ADialog->cbDxWareEnabled->setChecked(false);
    ADialog->cbShowAxisValues->setChecked(true);
    ADialog->cbDxWareSmoothing->setChecked(true);
    ADialog->spnDxWareSmoothingDepth->setValue(9);
    ADialog->seTapSensitivity->setValue(250);
    ADialog->seTapMinTime->setValue(40);
    ADialog->seTapMaxTime->setValue(2000);
  };
  WhenOpen<Tfrm3DxWareConfig>([&](Tfrm3DxWareConfig* ADialog) {
    caption = ADialog->windowTitle();
    // Read inside the handler, while the dialog is open; after it closes the flag is expected
    // back.
    onTopWhileOpen = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // Config() reads the dialog's fields, so comparing it with the baseline shows the dialog was
    // filled from the stored settings.
    shown = Text(ADialog->Config());
    groups = ADialog->gbSmoothing->title() + QLatin1Char('|') + ADialog->gbTapTrigger->title();
    for (QCheckBox* check : {ADialog->cbDxWareEnabled, ADialog->cbShowAxisValues, ADialog->cbDxWareSmoothing})
      labels += check->text() + QLatin1Char('|');
    // A spin box's caption is the QLabel whose buddy it is, so labels holds the three check box
    // texts followed by the four spin captions in this spin order.
    for (QSpinBox* spin : {ADialog->spnDxWareSmoothingDepth, ADialog->seTapSensitivity, ADialog->seTapMinTime, ADialog->seTapMaxTime}) {
      for (QLabel* label : ADialog->findChildren<QLabel*>())
        if (label->buddy() == spin) labels += label->text() + QLatin1Char('|');
      // Each range is appended as "min..max" plus a space, giving the trailing space in the
      // expected string.
      ranges += QStringLiteral("%1..%2 ").arg(spin->minimum()).arg(spin->maximum());
    }
    for (QSpinBox* spin : {ADialog->seTapSensitivity, ADialog->seTapMinTime, ADialog->seTapMaxTime})
      hints += spin->toolTip() + QLatin1Char('\n');
    changeAll(ADialog);
    ADialog->btnCancel->click();
  });
  // Blocks until the handler clicks Cancel; only then are the collected strings checked.
  open->trigger();
  EXPECT_EQ(caption, QStringLiteral("3DxWare Configuration"));
  EXPECT_FALSE(onTopWhileOpen);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "on top again afterwards";
  EXPECT_EQ(shown, stored);
  EXPECT_EQ(groups, QStringLiteral("Smoothing|Tap Trigger"));
  EXPECT_EQ(labels, QStringLiteral("Enabled|Show Axis Values|Enabled|Depth|Sensitivity|Min. Time Between Taps|"
                                   "Max. Time Between Taps|"));
  EXPECT_EQ(ranges, QStringLiteral("2..9 20..250 40..2000 40..2000 "));
  EXPECT_EQ(hints, QStringLiteral("The amount of movement along the Z-Axis required to be regarded as a Tap (default 50).\n"
                                  "The minimum time in milliseconds between taps (default 50).\n"
                                  "The maximum time in milliseconds between taps (default 400).\n"));
  // The same changes again, this time left with Escape instead of Cancel.
  WhenOpen<Tfrm3DxWareConfig>([&](Tfrm3DxWareConfig* ADialog) {
    changeAll(ADialog);
    QTest::keyClick(ADialog, Qt::Key_Escape);
  });
  open->trigger();
  EXPECT_EQ(Text(Engine.DxWareConfig()), stored) << "Cancel and Escape store nothing";
  EXPECT_EQ(voice.Voice, 0);
  EXPECT_TRUE(Engine.DxWare().Running());

  // With Ok, all seven changed values are stored and Enabled false stops the 3D mouse without a
  // restart.
  WhenOpen<Tfrm3DxWareConfig>([&](Tfrm3DxWareConfig* ADialog) {
    changeAll(ADialog);
    ADialog->btnOk->click();
  });
  open->trigger();
  // The stored string now lists changeAll's values in Text's field order.
  EXPECT_EQ(Text(Engine.DxWareConfig()), QStringLiteral("0,1,1,9,250,40,2000"));
  EXPECT_FALSE(Engine.DxWare().Running()) << "switched off at once";
  EXPECT_EQ(voice.Voice, 1);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  // Reopening shows that the dialog reads the newly stored values; only Enabled is turned back on
  // before Ok.
  WhenOpen<Tfrm3DxWareConfig>([&](Tfrm3DxWareConfig* ADialog) {
    shown = Text(ADialog->Config());
    ADialog->cbDxWareEnabled->setChecked(true);
    ADialog->btnOk->click();
  });
  open->trigger();
  EXPECT_EQ(shown, QStringLiteral("0,1,1,9,250,40,2000")) << "the next dialog shows what was stored";
  EXPECT_TRUE(Engine.DxWare().Running()) << "switched on again";
  // Detached before voice, a local, is destroyed.
  Engine.RemoveProfileObserver(voice);
}

}  // namespace
