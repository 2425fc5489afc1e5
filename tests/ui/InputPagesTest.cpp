#include "app/Engine.h"
#include "ui/AxisDisplay.h"
#include "ui/CurveEditor.h"
#include "ui/CurveGroupList.h"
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
    pad.Axes[0] = {true, 1000};
    pad.Axes[6] = {true, 1000};
    Sim.Joysticks->Declare(pad);
    Window = std::make_unique<TfrmMain>(Engine);
    Engine.Profiles().EnsureProfile();
    TSKWProfile& profile = *Engine.Profiles().Current();
    for (const char* name : {"Wheel", "Pad"}) profile.AddDevice(QString::fromLatin1(name));
    TCurveGroups& groups = profile.Devices.List[profile.Devices.List.IndexOf(QStringLiteral("Pad"))].CurveGroups;
    auto fast = std::make_unique<TCurveGroup>(QStringLiteral("Fast"), TCurveType::ctDevice);
    fast->Curves[fast->Curves.IndexOf(QStringLiteral("TX"))].ControlPoints.fill(1.5f);
    groups.List.Add(QStringLiteral("Fast"), std::move(fast));
    groups.List.Add(QStringLiteral("Default"), std::make_unique<TCurveGroup>(QStringLiteral("Default"), TCurveType::ctDevice));
    ASSERT_TRUE(Engine.Profiles().Store().SaveCurrent());
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Engine.Shown();
    Engine.tmrStartupTimerTimer();
    Page = Window->findChild<THidPage*>();
    Window->findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentIndex(0);
    Window->findChild<QTabWidget*>(QStringLiteral("pcInput"))->setCurrentWidget(Page);
  }
  void TearDown() override { Window.reset(); }

  void Feed(std::int32_t AX) {
    Sim.Joysticks->Feed(QStringLiteral("Pad"), {AX, 0, 0, 0, 0, 0, 0, 0, 0});
    MainThread.RunPending();
    Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  }
  QString SelectedGroup() const {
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

  Feed(400);
  bwkTsAxis32& display = *Page->Display();
  EXPECT_FALSE(display.IsEmpty());
  EXPECT_EQ(display.Gauge(TAxisID::aidTx).Val, 400);
  EXPECT_EQ(display.Gauge(TAxisID::aidTx).Curved, 400);
  EXPECT_TRUE(display.Gauge(TAxisID::aidSlider).Visible);
  EXPECT_FALSE(display.Gauge(TAxisID::aidTy).Visible) << "an axis the device lacks";

  // Choosing a group makes it the device's current one at once.
  Page->CurveGroups()->setCurrentItem(Page->CurveGroups()->findItems(QStringLiteral("Fast"), Qt::MatchExactly).first());
  Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  EXPECT_EQ(display.Gauge(TAxisID::aidTx).Curved, 600);
  // A script's switch: the list follows.
  Engine.ApplyCurveGroup(QStringLiteral("[Pad].Default"));
  EXPECT_EQ(SelectedGroup(), QStringLiteral("Default"));
  Feed(401);
  EXPECT_EQ(display.Gauge(TAxisID::aidTx).Curved, 401);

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
  Window->RefreshProfileViews();
  Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  EXPECT_EQ(Page->Display()->EmptyText(), QStringLiteral("Add a device..."));
  EXPECT_FALSE(Window->Action(QStringLiteral("actDeviceCurveGroupNew"))->isEnabled());
}

TEST_F(InputPagesTest, EditOpensTheEditorOnTheDevicesCurveAndAppliesIt) {
  Page->Curves()->setCurrentItem(Page->Curves()->findItems(QStringLiteral("TX"), Qt::MatchExactly).first());
  QString caption;
  WhenOpen<TfrmCurve>([&](TfrmCurve* AEditor) {
    AEditor->btnUpCoarse->click();  // every point up by 0.1
    AEditor->chkEnabled->click();
    Sim.Timers->Advance(TfrmCurve::CaptionDelay);
    caption = AEditor->windowTitle();
    AEditor->reject();
  });
  Window->Action(QStringLiteral("actInputCurvesEdit"))->trigger();
  EXPECT_EQ(caption, QStringLiteral("Curve Editor: [Pad].TX"));
  Feed(500);
  EXPECT_EQ(Page->Display()->Gauge(TAxisID::aidTx).Curved, 550) << "applied at once; a disabled device curve still passes";
  EXPECT_FALSE(Page->Display()->Gauge(TAxisID::aidTx).Enabled) << "its gauge says \": Disabled\"";
}

// The 3D mouse display shows its axes while it runs; a script's group switch moves its list.
TEST_F(InputPagesTest, TheDxWarePageFollowsTheRunningMouse) {
  auto* dxPage = Window->findChild<TDxWarePage*>();
  Window->findChild<QTabWidget*>(QStringLiteral("pcInput"))->setCurrentWidget(dxPage);
  Engine.SetDxWareEnabled(false);
  Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  EXPECT_EQ(dxPage->Display()->EmptyText(), QStringLiteral("Not connected...")) << "the 3D mouse is off";

  ASSERT_TRUE(Engine.Profiles().NewCurveGroup(QStringLiteral("Zoom")).Ok);
  dxPage->ShowProfile();
  Engine.SetDxWareEnabled(true);
  Sim.SpaceMouse->Feed({0, 0, 0, 0, 0, -200});
  MainThread.RunPending();
  Sim.Timers->Advance(TEngine::IndicatorRefreshInterval);
  EXPECT_FALSE(dxPage->Display()->IsEmpty());
  EXPECT_EQ(dxPage->Display()->Gauge(TAxisID::aidRz).Curved, -200);

  Engine.ApplyCurveGroup(QStringLiteral("[DxWare].Zoom"));
  EXPECT_EQ(dxPage->CurveGroups()->currentItem()->text(0), QStringLiteral("Zoom"));
}

}  // namespace
