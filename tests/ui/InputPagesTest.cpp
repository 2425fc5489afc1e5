/*
 * Exercises the HID device page and the 3DxWare page of the main window against simulated
 * joysticks and a simulated 3D mouse. The fixture declares a connected "Pad", writes a profile
 * with the devices "Wheel" and "Pad" and two curve groups for Pad, saves it, then shows the window
 * and runs start-up so the pages are built from that profile. Feed pushes one joystick sample,
 * runs work posted to the main thread and advances the indicator timer so the axis display shows
 * the new values. Modal dialogs and message boxes are answered through WhenOpen and AnswerMessage,
 * set up before the action that opens them.
 */
#include "app/Engine.h"
#include "ui/AxisDisplay.h"
#include "ui/CurveEditor.h"
#include "ui/CurveGroupList.h"
#include "ui/DeviceDialogs.h"
#include "ui/DxWarePage.h"
#include "ui/HidPage.h"
#include "ui/MainWindow.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace std::chrono_literals;

// The window over a profile with the devices "Pad" (connected: Tx and
// Slider, -1000..1000) and "Wheel" (not connected); Pad's groups are
// "Default" (identity) and "Fast" (Tx one and a half times).
class InputPagesTest : public TSimEngineTest {
protected:
  void SetUp() override {
    TJoystickDescription pad{QStringLiteral("Pad"), {}};
    // Each pair marks an axis as present with its range, the Tx and Slider of the class comment;
    // every other axis stays absent.
    pad.Axes[0] = {true, 1000};
    pad.Axes[6] = {true, 1000};
    Sim.Joysticks->Declare(pad);
    Window = std::make_unique<TfrmMain>(Engine);
    Engine.Profiles().EnsureProfile();
    TSKWProfile& profile = *Engine.Profiles().Current();
    // Added as Wheel then Pad, yet the device box test expects Pad first, which it calls the
    // profile's order.
    for (const char* name : {"Wheel", "Pad"}) profile.AddDevice(QString::fromLatin1(name));
    TCurveGroups& groups = profile.Devices.List[profile.Devices.List.IndexOf(QStringLiteral("Pad"))].CurveGroups;
    auto fast = std::make_unique<TCurveGroup>(QStringLiteral("Fast"), TCurveType::ctDevice);
    // Every control point of TX becomes 1.5, so the curved value is 1.5 times the input: a sample
    // of 400 shows as 600.
    fast->Curves[fast->Curves.IndexOf(QStringLiteral("TX"))].ControlPoints.fill(1.5f);
    // Fast is added before Default, yet Default is the group selected after start-up.
    groups.List.Add(QStringLiteral("Fast"), std::move(fast));
    groups.List.Add(QStringLiteral("Default"), std::make_unique<TCurveGroup>(QStringLiteral("Default"), TCurveType::ctDevice));
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(Engine.Profiles().Store().SaveCurrent());
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Engine.Shown();
    Engine.tmrStartupTimerTimer();
    Page = Window->findChild<THidPage*>();
    // Index 0 of pcMain is chosen, then the HID page inside pcInput, so the page under test is the
    // one on screen.
    Window->findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentIndex(0);
    Window->findChild<QTabWidget*>(QStringLiteral("pcInput"))->setCurrentWidget(Page);
  }
  void TearDown() override { Window.reset(); }

  void Feed(std::int32_t AX) {
    // Only the first of the nine values is set; all other axes read 0.
    Sim.Joysticks->Feed(QStringLiteral("Pad"), {AX, 0, 0, 0, 0, 0, 0, 0, 0});
    // Posted main-thread work runs before the timers advance, so the refresh sees the new sample.
    MainThread.RunPending();
    Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  }
  QString SelectedGroup() const {
    // An empty string stands for no selection, as for a device without curve groups.
    const QTreeWidgetItem* item = Page->CurveGroups()->currentItem();
    return item != nullptr ? item->text(0) : QString();
  }

  std::unique_ptr<TfrmMain> Window;
  THidPage* Page = nullptr;
};

TEST_F(InputPagesTest, TheDeviceBoxShowsTheSelectedDevicesAxesAndGroups) {
  QStringList devices;
  for (int i = 0; i < Page->Devices()->count(); ++i) devices << Page->Devices()->itemText(i);
  EXPECT_EQ(devices, (QStringList{"Pad", "Wheel"})) << "in the profile's order";
  EXPECT_EQ(SelectedGroup(), QStringLiteral("Default"));
  EXPECT_TRUE(Window->Action(QStringLiteral("actDeviceCurveGroupNew"))->isEnabled());

  // Through the identity group Default, 400 gives both a raw and a curved value of 400.
  Feed(400);
  bwkTsAxis32& display = *Page->Display();
  EXPECT_FALSE(display.IsEmpty());
  EXPECT_EQ(display.Gauge(TAxisID::aidTx).Val, 400);
  EXPECT_EQ(display.Gauge(TAxisID::aidTx).Curved, 400);
  EXPECT_TRUE(display.Gauge(TAxisID::aidSlider).Visible);
  EXPECT_FALSE(display.Gauge(TAxisID::aidTy).Visible) << "an axis the device lacks";

  // Choosing a group makes it the device's current one at once.
  Page->CurveGroups()->setCurrentItem(Page->CurveGroups()->findItems(QStringLiteral("Fast"), Qt::MatchExactly).first());
  // No new sample is fed; the last value, 400, is curved again through Fast: 400 × 1.5 = 600.
  Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  EXPECT_EQ(display.Gauge(TAxisID::aidTx).Curved, 600);
  // A script's switch: the list follows.
  Engine.ApplyCurveGroup(QStringLiteral("[Pad].Default"));
  EXPECT_EQ(SelectedGroup(), QStringLiteral("Default"));
  // A new value of 401 shows the identity group really is back: it comes through as 401.
  Feed(401);
  EXPECT_EQ(display.Gauge(TAxisID::aidTx).Curved, 401);

  // Index 1 is Wheel, which is not connected and has no curve groups in the profile.
  Page->Devices()->setCurrentIndex(1);
  Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  EXPECT_TRUE(display.IsEmpty());
  EXPECT_EQ(display.EmptyText(), QStringLiteral("Not connected..."));
  EXPECT_EQ(Page->CurveGroups()->topLevelItemCount(), 0);
  EXPECT_FALSE(Window->Action(QStringLiteral("actDeviceCurveGroupRename"))->isEnabled()) << "no group to rename";
}

TEST_F(InputPagesTest, WithoutDevicesTheDisplayAsksForOne) {
  TSKWProfile& profile = *Engine.Profiles().Current();
  while (!profile.Devices.List.IsEmpty()) profile.Devices.List.Delete(0);
  // The profile is changed directly, so the views are refreshed by hand before the display is
  // checked.
  Window->RefreshProfileViews();
  Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  EXPECT_EQ(Page->Display()->EmptyText(), QStringLiteral("Add a device..."));
  EXPECT_FALSE(Window->Action(QStringLiteral("actDeviceCurveGroupNew"))->isEnabled());
}

// The device actions as a user runs them: Add through the Select Device
// dialog, Edit, Reconnect All beside the box, Delete after the question.
TEST_F(InputPagesTest, TheDeviceActionsAddEditReconnectAndDelete) {
  // Throttle is a second joystick with one axis; the other device is declared as a non-joystick
  // and is listed only with "show all".
  TJoystickDescription throttle{QStringLiteral("Throttle"), {}};
  throttle.Axes[2] = {true, 1000};
  Sim.Joysticks->Declare(throttle);
  Sim.Joysticks->DeclareOther(QStringLiteral("Office Keyboard"));

  QStringList filtered, all;
  WhenOpen<TfrmSelectDevice>([&](TfrmSelectDevice* ADialog) {
    auto* list = ADialog->findChild<QTreeWidget*>(QStringLiteral("lvDevices"));
    for (int i = 0; i < list->topLevelItemCount(); ++i) filtered << list->topLevelItem(i)->text(0);
    // Showing all adds Office Keyboard; the expected lists below keep the names in alphabetical
    // order.
    ADialog->findChild<QCheckBox*>(QStringLiteral("cbShowAll"))->click();
    for (int i = 0; i < list->topLevelItemCount(); ++i) all << list->topLevelItem(i)->text(0);
    EXPECT_EQ(list->currentItem()->text(0), all.first()) << "the first one selected";
    const QList<QTreeWidgetItem*> found = list->findItems(QStringLiteral("Throttle"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // An item view takes a double click as the second click of a pair.
    const QPoint at = list->visualItemRect(found.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // Still open means the double click did not accept the dialog; rejecting it lets the trigger
    // return.
    if (ADialog->isVisible()) {
      ADD_FAILURE() << "a double click is Ok";
      ADialog->reject();
    }
  });
  Window->Action(QStringLiteral("actInputAdd"))->trigger();
  EXPECT_EQ(filtered, (QStringList{"Pad", "Throttle"}));
  EXPECT_EQ(all, (QStringList{"Office Keyboard", "Pad", "Throttle"}));
  // Adding selects the new device and gives it a Default group with one curve for its single axis.
  EXPECT_EQ(Page->Devices()->currentText(), QStringLiteral("Throttle")) << "the new device selected";
  EXPECT_EQ(SelectedGroup(), QStringLiteral("Default"));
  EXPECT_EQ(Page->Curves()->topLevelItemCount(), 1) << "a curve for its one axis";

  WhenOpen<TfrmDeviceEdit>([](TfrmDeviceEdit* ADialog) {
    EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Editing Throttle"));
    auto* depth = ADialog->findChild<QSpinBox*>(QStringLiteral("spnDepth"));
    EXPECT_EQ(depth->minimum(), 2);
    EXPECT_EQ(depth->maximum(), 9);
    // 6 lies inside the checked range 2..9.
    depth->setValue(6);
    ADialog->findChild<QCheckBox*>(QStringLiteral("cbSmoothing"))->click();
    ADialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
  });
  Window->Action(QStringLiteral("actInputEdit"))->trigger();
  const TSKWProfile& profile = *Engine.Profiles().Current();
  const TInputDevice& entry = profile.Devices.List[profile.Devices.List.IndexOf(QStringLiteral("Throttle"))];
  EXPECT_TRUE(entry.Smoothing);
  EXPECT_EQ(entry.SmoothingDepth, 6);
  // Asserted non-null before the next line dereferences it; smoothing has reached the running
  // motion object, not only the profile entry.
  ASSERT_NE(Engine.Joysticks().FindMotion(QStringLiteral("Throttle")), nullptr);
  EXPECT_TRUE(Engine.Joysticks().FindMotion(QStringLiteral("Throttle"))->Smoothing());

  // Counting the lines first means only the lines written by Reconnect All are searched.
  const qsizetype before = Engine.LogLines().Lines().size();
  Window->findChild<QPushButton*>(QStringLiteral("btnReconnectAll"))->click();
  EXPECT_TRUE(Engine.LogLines().Lines().mid(before).contains(QStringLiteral("DEVICES> Connected to 2 devices.")));
  EXPECT_EQ(Page->Devices()->currentText(), QStringLiteral("Throttle"));

  // The answer is queued before the trigger; with No all three devices stay.
  AnswerMessage(QStringLiteral("No"));
  Window->Action(QStringLiteral("actInputDelete"))->trigger();
  EXPECT_EQ(LastMessage(), QStringLiteral("Delete Device|Are you sure you want to delete this device?"));
  EXPECT_EQ(Page->Devices()->count(), 3);
  AnswerMessage(QStringLiteral("Yes"));
  Window->Action(QStringLiteral("actInputDelete"))->trigger();
  QStringList devices;
  for (int i = 0; i < Page->Devices()->count(); ++i) devices << Page->Devices()->itemText(i);
  EXPECT_EQ(devices, (QStringList{"Pad", "Wheel"}));
  // After Throttle goes, Pad is selected, and Pad is the only connected product since Wheel never
  // connected.
  EXPECT_EQ(Page->Devices()->currentText(), QStringLiteral("Pad")) << "the first device left";
  EXPECT_EQ(Engine.Joysticks().Products(), QStringList{QStringLiteral("Pad")});

  // Without a device left, only Add remains.
  for (int i = 0; i < 2; ++i) {
    // Two rounds delete Pad and then Wheel, each confirmed with Yes.
    AnswerMessage(QStringLiteral("Yes"));
    Window->Action(QStringLiteral("actInputDelete"))->trigger();
  }
  EXPECT_EQ(Page->Devices()->count(), 0);
  for (const char* name : {"actInputDelete", "actInputEdit", "actInputReconnectAll"})
    EXPECT_FALSE(Window->Action(QLatin1String(name))->isEnabled()) << name;
  EXPECT_TRUE(Window->Action(QStringLiteral("actInputAdd"))->isEnabled());
}

TEST_F(InputPagesTest, EditOpensTheEditorOnTheDevicesCurveAndAppliesIt) {
  // TX of Pad's selected group, Default, which is the identity curve.
  Page->Curves()->setCurrentItem(Page->Curves()->findItems(QStringLiteral("TX"), Qt::MatchExactly).first());
  QString caption;
  WhenOpen<TfrmCurve>([&](TfrmCurve* AEditor) {
    AEditor->btnUpCoarse->click();  // every point up by 0.1
    // Disabling the curve, checked below through the gauge's Enabled flag.
    AEditor->chkEnabled->click();
    Sim.Timers->Advance(TfrmCurve::CaptionDelay);
    caption = AEditor->windowTitle();
    // As on the 3DxWare page, rejecting keeps the edits already made.
    AEditor->reject();
  });
  Window->Action(QStringLiteral("actInputCurvesEdit"))->trigger();
  EXPECT_EQ(caption, QStringLiteral("Curve Editor: [Pad].TX"));
  Feed(500);
  // With each point raised from 1.0 to 1.1, 500 × 1.1 = 550.
  EXPECT_EQ(Page->Display()->Gauge(TAxisID::aidTx).Curved, 550) << "applied at once; a disabled device curve still passes";
  EXPECT_FALSE(Page->Display()->Gauge(TAxisID::aidTx).Enabled) << "its gauge says \": Disabled\"";
}

// The 3D mouse display shows its axes while it runs; a script's group switch moves its list.
TEST_F(InputPagesTest, TheDxWarePageFollowsTheRunningMouse) {
  auto* dxPage = Window->findChild<TDxWarePage*>();
  Window->findChild<QTabWidget*>(QStringLiteral("pcInput"))->setCurrentWidget(dxPage);
  // The mouse is turned off first so its display falls back to the empty text.
  Engine.SetDxWareEnabled(false);
  Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  EXPECT_EQ(dxPage->Display()->EmptyText(), QStringLiteral("Not connected...")) << "the 3D mouse is off";

  ASSERT_TRUE(Engine.Profiles().NewCurveGroup(QStringLiteral("Zoom")).Ok);
  // The page is reloaded so the new group Zoom is in its list before the script switches to it.
  dxPage->ShowProfile();
  Engine.SetDxWareEnabled(true);
  // Only the sixth value is set; through the default curve it reaches the Rz gauge unchanged as
  // -200.
  Sim.SpaceMouse->Feed({0, 0, 0, 0, 0, -200});
  MainThread.RunPending();
  Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  EXPECT_FALSE(dxPage->Display()->IsEmpty());
  EXPECT_EQ(dxPage->Display()->Gauge(TAxisID::aidRz).Curved, -200);

  Engine.ApplyCurveGroup(QStringLiteral("[DxWare].Zoom"));
  EXPECT_EQ(dxPage->CurveGroups()->currentItem()->text(0), QStringLiteral("Zoom"));
}

}  // namespace
