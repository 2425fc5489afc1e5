#include "app/Engine.h"
#include "ui/InputStringDialog.h"
#include "ui/MacroPanel.h"
#include "ui/MainWindow.h"
#include "ui/SelectButtons.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <vector>

namespace {

// The window with a connected "Pad" and one macro "M" on the Triggers page.
class TriggerActionsTest : public TSimEngineTest {
protected:
  void SetUp() override {
    TJoystickDescription pad{QStringLiteral("Pad"), {}};
    pad.Axes[0] = {true, 100};
    Sim.Joysticks->Declare(pad);
    Engine.Create();
    Window = std::make_unique<TfrmMain>(Engine);
    Engine.Shown();
    Engine.Profiles().EnsureProfile();
    Engine.Profiles().Current()->AddDevice(QStringLiteral("Pad"));
    Engine.tmrStartupTimerTimer();
    TypeIntoInputBox(QStringLiteral("M"));
    Trigger("actMacroNew");
    Window->findChild<QTabWidget*>(QStringLiteral("pcMacros"))->setCurrentIndex(0);
    Sim.Timers->Advance(TMacroPanel::TabRulesDelay);
  }
  void TearDown() override { Window.reset(); }

  void Trigger(const char* AName) {
    QAction* action = Window->Action(QLatin1String(AName));
    ASSERT_TRUE(action->isEnabled()) << AName;
    action->trigger();
  }
  QTreeWidget* List() const { return Window->findChild<QTreeWidget*>(QStringLiteral("lvTriggers")); }
  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
      rows << (List()->topLevelItem(i)->checkState(0) == Qt::Checked ? QString() : QStringLiteral("-")) +
                  List()->topLevelItem(i)->text(0);
    return rows;
  }
  int Selected() const { return List()->indexOfTopLevelItem(List()->currentItem()); }
  QStringList Saved() {
    TSKWProfile saved(QStringLiteral("Default"), false);
    saved.FullPath = Engine.Profiles().Current()->FullPath;
    EXPECT_TRUE(saved.Load());
    QStringList triggers;
    const TTriggers& list = saved.Macros.List[0].Triggers;
    for (int i = 0; i < list.List.Count(); ++i) triggers << list.List[i].Source + QLatin1Char('=') + list.List[i].Data;
    return triggers;
  }
  // Presses the buttons on Pad while the next capture dialog is shown, then "Ok".
  void PressInCapture(std::vector<int> AButtons, QString* AInstruction = nullptr) {
    // The buttons are kept by value: the dialog opens after this returns.
    WhenOpen<TfrmSelectButtons>([this, AButtons = std::move(AButtons), AInstruction](TfrmSelectButtons* ADialog) {
      if (AInstruction != nullptr) *AInstruction = ADialog->lblInstruction->text();
      TJoystickButtons held;
      for (int button : AButtons) held.Held.set(std::size_t(button - 1));
      Sim.Joysticks->FeedButtons(QStringLiteral("Pad"), held);
      MainThread.RunPending();
      Sim.Joysticks->FeedButtons(QStringLiteral("Pad"), {});
      MainThread.RunPending();
      ADialog->btnOk->click();
    });
  }

  std::unique_ptr<TfrmMain> Window;
};

TEST_F(TriggerActionsTest, EachKindIsAddedSavedAndListed) {
  QString instruction;
  PressInCapture({3}, &instruction);
  Trigger("actTriggerAddDxWareButtonDown");
  EXPECT_EQ(instruction, QStringLiteral("Press one button on the controller."));
  EXPECT_EQ(Selected(), 0) << "the new one in an empty list";
  PressInCapture({1, 2}, &instruction);
  Trigger("actTriggerAdd3DxWareButtonKeyCombo");
  EXPECT_EQ(instruction, QStringLiteral("Press one or more buttons on the controller."));
  TypeIntoInputBox(QStringLiteral("gear down"));
  Trigger("actTriggerAddVoice");
  TypeIntoInputBox(QStringLiteral("01fz"));  // only hex digits are taken
  Trigger("actTriggerAddUDP");
  Trigger("actTriggerAddDxWareTap2");
  Trigger("actTriggersDigRyNeg");
  EXPECT_EQ(Selected(), 4) << "the trigger that was last before the addition";
  EXPECT_EQ(Saved(), (QStringList{"BUTTON_DOWN=[Pad].B03", "BUTTON_MULTI=[Pad].B01+[Pad].B02", "VOICE=gear down",
                                  "UDP=01f", "DXWARE_TAP=2", "DIGITAL=-RY"}));
  EXPECT_EQ(Rows(), (QStringList{"Press the \"[Pad].B03\" button.", "Press the buttons \"[Pad].B01+[Pad].B02\" simultaneously.",
                                 "Say \"gear down\"", "Receive UDP data \"01f\".", "Tap controller puck 2 times.",
                                 "Move controller axis RY negative."}));
  int index = -1;
  QString name;
  EXPECT_TRUE(Engine.Dispatch().FindMacroForTrigger(QStringLiteral("VOICE"), QStringLiteral("GEAR DOWN"), index, name))
      << "the index knows the new trigger";
}

TEST_F(TriggerActionsTest, EditToggleAndDeleteWorkOnTheSelectedTrigger) {
  TypeIntoInputBox(QStringLiteral("gear down"));
  Trigger("actTriggerAddVoice");
  Trigger("actTriggerAddDxWareTap1");
  List()->setCurrentItem(List()->topLevelItem(1));
  Sim.Timers->Advance(TMacroPanel::TabRulesDelay);
  EXPECT_FALSE(Window->Action(QStringLiteral("actTriggerEdit"))->isEnabled()) << "a tap has no editor";

  List()->setCurrentItem(List()->topLevelItem(0));
  Trigger("actTriggersToggleEnabledDisabled");
  EXPECT_EQ(Rows().first(), QStringLiteral("-Say \"gear down\""));
  TypeIntoInputBox(QStringLiteral("gear up"));
  Trigger("actTriggerEdit");
  EXPECT_EQ(Rows().first(), QStringLiteral("Say \"gear up\"")) << "an edit enables";
  EXPECT_EQ(Selected(), 0);

  List()->setCurrentItem(List()->topLevelItem(1));
  AnswerMessage(QStringLiteral("Yes"));
  Trigger("actTriggerDelete");
  EXPECT_EQ(LastMessage(), QStringLiteral("Delete Trigger|Are you sure you want to delete the selected trigger?"));
  EXPECT_EQ(Saved(), QStringList{QStringLiteral("VOICE=gear up")});
  EXPECT_EQ(Selected(), 0) << "the one before";
}

}  // namespace
