/*
 * Drives the joystick output page through its axis display: rows are found in the display's
 * layout, clicks go to its paint box and the source dialogs are answered through WhenOpen. The
 * fixture constructor shows the window, runs start-up, switches to the output tab and page and
 * unfolds the button rows so button items can be clicked. Each test selects a row first, because
 * which bind and edit actions are enabled depends on the kind of row selected. Results are read
 * back from the engine's output axis group, the display's button titles and the current profile.
 * The last test checks the button selection dialog on its own, without the window.
 */
#include "app/Engine.h"
#include "platform/sim/SimPlatform.h"
#include "ui/AxisDisplay.h"
#include "ui/JoystickOutputPage.h"
#include "ui/MainWindow.h"
#include "ui/SelectAxis.h"
#include "ui/SelectButtons.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

namespace {

// The character with code 1, placed between a script command and its argument to form one script
// line.
const QChar F1(1);

class JoystickOutputPageTest : public TSimEngineTest {
protected:
  JoystickOutputPageTest() {
    Window = std::make_unique<TfrmMain>(Engine);
    Window->show();
    // EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Engine.tmrStartupTimerTimer();
    auto* output = Window->findChild<QTabWidget*>(QStringLiteral("pcOutput"));
    Window->findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentWidget(output);
    Page = Window->findChild<TJoystickOutputPage*>();
    output->setCurrentWidget(Page);
    Display = Page->Display();
    // Unfolded so the button items have rows; processEvents lets the layout update before
    // RowCentre reads it.
    Display->SetButtonsFolded(false);
    QApplication::processEvents();
  }
  ~JoystickOutputPageTest() override { Window.reset(); }

  QPoint RowCentre(TAxisRowKind AKind, int AIndex = 0) const {
    // The first row matching both kind and index; with none, the test is marked failed and a
    // default point is returned.
    for (const TAxisRow& row : Display->Layout().Rows)
      if (row.Kind == AKind && row.Index == AIndex) return row.Rect.center();
    ADD_FAILURE() << "no such row";
    return {};
  }
  void Click(TAxisRowKind AKind, int AIndex) {
    QTest::mouseClick(Display->PaintBox(), Qt::LeftButton, {}, RowCentre(AKind, AIndex));
  }
  QAction* Action(const char* AName) const { return Window->findChild<QAction*>(QLatin1String(AName)); }
  const TDeviceAxisGroup& Group() const { return Engine.OutputAxisGroup(); }

  std::unique_ptr<TfrmMain> Window;
  TJoystickOutputPage* Page = nullptr;
  bwkTsAxis32* Display = nullptr;
};

TEST_F(JoystickOutputPageTest, DoubleClickOnAnAxisChoosesItsSource) {
  // Gauge row 0 is the Tx output; an axis row enables axis binding but not button or hat binding.
  Click(TAxisRowKind::rkGauge, 0);
  EXPECT_TRUE(Action("actOutputBindAxisLeft")->isEnabled());
  EXPECT_FALSE(Action("actOutputBindButtonOrHat")->isEnabled());
  const QString caption = QStringLiteral("Select Source Device and Axis for ") + Group().Axis(TAxisID::aidTx)->Title;
  QStringList offered;
  WhenOpen<TfrmSelectAxis>([&](TfrmSelectAxis* ADialog) {
    EXPECT_EQ(ADialog->windowTitle(), caption);
    for (int i = 0; i < ADialog->lbAxes->count(); ++i) offered << ADialog->lbAxes->item(i)->text();
    EXPECT_EQ(ADialog->lbAxes->currentRow(), 0);
    // An item view takes a double click as the second click of a pair.
    const QPoint at = ADialog->lbAxes->visualItemRect(ADialog->lbAxes->item(2)).center();
    QTest::mouseClick(ADialog->lbAxes->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(ADialog->lbAxes->viewport(), Qt::LeftButton, {}, at);
    if (ADialog->isVisible()) {
      ADD_FAILURE() << "a double click did not choose the axis";
      ADialog->reject();
    }
  });
  QTest::mouseDClick(Display->PaintBox(), Qt::LeftButton, {}, RowCentre(TAxisRowKind::rkGauge, 0));
  // The six 3D mouse axes are offered first, in this order.
  EXPECT_EQ(offered, (QStringList{"[DxWare].Tx", "[DxWare].Ty", "[DxWare].Tz", "[DxWare].Rx", "[DxWare].Ry", "[DxWare].Rz"}));
  EXPECT_EQ(Group().Axis(TAxisID::aidTx)->SourceKey, QStringLiteral("[DxWare].Tz"));
  EXPECT_EQ(Group().Axis(TAxisID::aidTx)->SourceID, TAxisID::aidTz);

  // "Clear" unbinds; Escape changes nothing.
  WhenOpen<TfrmSelectAxis>([](TfrmSelectAxis* ADialog) { ADialog->btnClear->click(); });
  Action("actOutputEditSource")->trigger();
  EXPECT_TRUE(Group().Axis(TAxisID::aidTx)->SourceDevice.isEmpty());
  WhenOpen<TfrmSelectAxis>([](TfrmSelectAxis* ADialog) { QTest::keyClick(ADialog, Qt::Key_Escape); });
  Action("actOutputEditSource")->trigger();
  EXPECT_TRUE(Group().Axis(TAxisID::aidTx)->SourceDevice.isEmpty());
}

TEST_F(JoystickOutputPageTest, ConnectedJoysticksOfferTheirAxesAfterThe3DMouse) {
  TJoystickDescription pad;
  pad.Product = QStringLiteral("Pad");
  pad.Axes[0] = {true, 1000};
  pad.Axes[6] = {true, 1000};
  Sim.Joysticks->Declare(pad);
  // The device goes straight into the profile and is then connected, so its axes are offered after
  // the six 3D mouse axes, from index 6.
  auto device = std::make_unique<TInputDevice>();
  device->Name = QStringLiteral("Pad");
  Engine.Profiles().Current()->Devices.List.Add(QStringLiteral("Pad"), std::move(device));
  Engine.ConnectDevices();
  Click(TAxisRowKind::rkGauge, 0);
  QStringList offered;
  WhenOpen<TfrmSelectAxis>([&](TfrmSelectAxis* ADialog) {
    for (int i = 0; i < ADialog->lbAxes->count(); ++i) offered << ADialog->lbAxes->item(i)->text();
    ADialog->reject();
  });
  Action("actOutputEditSource")->trigger();
  EXPECT_EQ(offered.mid(6), (QStringList{"[Pad].Tx", "[Pad].Slider"}));
}

TEST_F(JoystickOutputPageTest, ButtonSourceIsCapturedAndShownInTheItemTitle) {
  // Button item 4 is titled B005; the titles count from 1.
  Click(TAxisRowKind::rkButtonItem, 4);
  EXPECT_TRUE(Action("actOutputBindButtonOrHat")->isEnabled());
  EXPECT_FALSE(Action("actOutputBindAxisBoth")->isEnabled());
  WhenOpen<TfrmSelectButtons>([](TfrmSelectButtons* ADialog) {
    EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Select Source Device and Button for Button B005"));
    EXPECT_EQ(ADialog->lblInstruction->text(), QStringLiteral("Press one button on the controller."));
    ADialog->btnOk->click();  // an empty field is no answer
    EXPECT_TRUE(ADialog->isVisible());
    // Add fills the field as a pressed button would.
    ADialog->Add(QStringLiteral("[Pad].B07"));
    ADialog->btnOk->click();
  });
  Action("actOutputEditSource")->trigger();
  // "[Pad].B07" is stored as source number 7, and its key is kept in the profile's output group
  // too.
  EXPECT_EQ(Group().ButtonList()[4].ButtonSourceNum, 7);
  EXPECT_EQ(Display->ButtonItems()[4].Title, QStringLiteral("B005=[Pad].B07"));
  EXPECT_EQ(Engine.Profiles().Current()->OutputAxisGroup.ButtonList()[4].SourceKey, QStringLiteral("[Pad].B07"));

  WhenOpen<TfrmSelectButtons>([](TfrmSelectButtons* ADialog) {
    EXPECT_EQ(ADialog->txtButton->text(), QStringLiteral("[Pad].B07"));  // preset with the current source
    ADialog->btnClear->click();
  });
  Action("actOutputEditSource")->trigger();
  // -1 is the source number for an unbound button.
  EXPECT_EQ(Group().ButtonList()[4].ButtonSourceNum, -1);
  EXPECT_EQ(Display->ButtonItems()[4].Title, QStringLiteral("B005="));
}

TEST_F(JoystickOutputPageTest, AnOutputPressedByAMacroShowsItAndKeepsItsSource) {
  ASSERT_EQ(Engine.Scripts().NewMacro(QStringLiteral("Fire")).Ok, true);
  const int macro = Engine.Scripts().SortMacros(QStringLiteral("Fire"));
  Engine.Scripts().AddScriptLines(macro, -1, {QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + F1 + "B003"});
  // The script line that presses B003 makes its item show the macro as the source.
  EXPECT_EQ(Display->ButtonItems()[2].Title, QStringLiteral("B003=Macros: [Fire]"));
  Click(TAxisRowKind::rkButtonItem, 2);
  EXPECT_FALSE(Action("actOutputEditSource")->isEnabled());
  Page->EditSource();  // nothing opens: a modal dialog would block here
  // The existing source is left as it was.
  EXPECT_EQ(Group().ButtonList()[2].ButtonSourceNum, -1);
}

TEST_F(JoystickOutputPageTest, ClearAllSourcesAsksFirst) {
  Click(TAxisRowKind::rkButtonItem, 0);
  WhenOpen<TfrmSelectButtons>([](TfrmSelectButtons* ADialog) {
    ADialog->Add(QStringLiteral("[DxWare].Button 1"));
    ADialog->btnOk->click();
  });
  Action("actOutputEditSource")->trigger();
  // The 3D mouse's "Button 1" is stored as source number 0.
  ASSERT_EQ(Group().ButtonList()[0].ButtonSourceNum, 0);

  // With No, the bound source stays.
  AnswerMessage(QStringLiteral("No"));
  Action("actOutputClearAllSources")->trigger();
  EXPECT_EQ(LastMessage(), QStringLiteral("Clear All Sources|Are you sure you want clear Sources for all Axis, Hat and Buttons?"));
  EXPECT_EQ(Group().ButtonList()[0].ButtonSourceNum, 0);
  AnswerMessage(QStringLiteral("Yes"));
  Action("actOutputClearAllSources")->trigger();
  EXPECT_EQ(Group().ButtonList()[0].ButtonSourceNum, -1);
  EXPECT_EQ(Display->ButtonItems()[0].Title, QStringLiteral("B001="));
}

TEST_F(JoystickOutputPageTest, BindingWithoutATargetAppIsRefusedInABox) {
  // Turning off the profile targets makes binding refuse with a message box instead of starting a
  // task.
  Engine.SetProfileTargetsEnabled(false);
  Click(TAxisRowKind::rkButtonItem, 1);
  AnswerMessage(QStringLiteral("Ok"));
  Action("actOutputBindButtonOrHat")->trigger();
  EXPECT_EQ(LastMessage(), QStringLiteral("Binding|You must set and enable the profile target app first."));
  EXPECT_TRUE(Engine.Macros().RunningTasks().isEmpty());
}

}  // namespace

namespace {

TEST(SelectButtonsDialog, ClearEmptiesTheFieldExceptInButtonMode) {
  // In hat mode Clear only empties the field: the dialog stays open and Clear() reports false.
  TfrmSelectButtons dialog(nullptr, TButtonSelectType::stHat);
  EXPECT_EQ(dialog.lblInstruction->text(), QStringLiteral("Press hat switch on the controller."));
  dialog.show();
  dialog.Add(QStringLiteral("[Pad].H090"));
  dialog.btnClear->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.txtButton->text().isEmpty());
  EXPECT_FALSE(dialog.Clear());
  dialog.Add(QStringLiteral("[Pad].H180"));
  dialog.btnOk->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Button(), QStringLiteral("[Pad].H180"));

  // In button mode Clear closes the dialog and Clear() reports true until it is shown again.
  dialog.SetMode(TButtonSelectType::stButton);
  dialog.show();
  dialog.btnClear->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.Clear());
  dialog.show();  // showing it again forgets the last clear
  EXPECT_FALSE(dialog.Clear());
  dialog.btnCancel->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
