#include "app/Engine.h"
#include "ui/CurveEditor.h"
#include "ui/CurveGroupList.h"
#include "ui/DxWarePage.h"
#include "ui/MainWindow.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// "Edit..." on the 3DxWare page opens the curve editor on the selected curve
// of the selected group, and an edit there is in the profile at once.
TEST_F(TSimEngineTest, CurvesEditOpensTheEditorOnTheSelectedCurve) {
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Engine.tmrStartupTimerTimer();
  auto* page = window.findChild<TDxWarePage*>();
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->CurveGroups()->topLevelItemCount(), 0) << "start-up made the default curve group";
  page->CurveGroups()->setCurrentItem(page->CurveGroups()->topLevelItem(0));
  ASSERT_GT(page->Curves()->topLevelItemCount(), 2);
  page->Curves()->setCurrentItem(page->Curves()->topLevelItem(2));
  const QString axis = page->Curves()->topLevelItem(2)->text(0);

  QString caption;
  bool invertBefore = false;
  WhenOpen<TfrmCurve>([&](TfrmCurve* AEditor) {
    invertBefore = AEditor->chkInvert->isChecked();
    AEditor->chkInvert->click();
    QTest::qWait(0);
    Sim.Timers->Advance(TfrmCurve::CaptionDelay);
    caption = AEditor->windowTitle();
    AEditor->reject();
  });
  ASSERT_TRUE(window.Action(QStringLiteral("actCurvesEdit"))->isEnabled());
  window.Action(QStringLiteral("actCurvesEdit"))->trigger();

  EXPECT_EQ(caption, QStringLiteral("Curve Editor: [DxWare].") + axis);
  const TCurveGroup& group = Engine.Profiles().Current()->CurveGroups.List[0];
  bool found = false;
  for (int i = 0; i < group.Curves.Count(); ++i) {
    if (group.Curves[i].Axis != axis) continue;
    found = true;
    EXPECT_NE(group.Curves[i].Invert, invertBefore) << "the edit is in the profile";
  }
  EXPECT_TRUE(found);
}

}  // namespace
