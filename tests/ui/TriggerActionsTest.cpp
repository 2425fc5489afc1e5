/*
 * Drives the main window's trigger actions over the simulated engine and judges each result three
 * ways: the rows of the lvTriggers tree, which row is selected, and the triggers read back from
 * the profile file. The fixture leaves one macro whose first trigger list gets every addition. A
 * dialog that an action opens is modal, so its answer is queued with WhenOpen, PressInCapture or
 * TypeIntoInputBox before Trigger fires the action. TCP/IP triggers are kept as six fields joined
 * by the character with code 1.
 */
#include "app/Engine.h"
#include "ui/InputStringDialog.h"
#include "ui/MacroPanel.h"
#include "ui/MainWindow.h"
#include "ui/SelectButtons.h"
#include "ui/TCPIPTriggerDialog.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QColorDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <vector>

namespace {

// The window with a connected "Pad" and one macro "M" on the Triggers page.
class TriggerActionsTest : public TSimEngineTest {
protected:
  // The pad is declared to the simulated joysticks and added to the profile before the start-up
  // timer step runs. The macro name is queued before actMacroNew opens its input box. The timers
  // are then advanced by TMacroPanel::TabRulesDelay so the panel's delayed update has run before
  // any action state is checked.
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
    // Asserting first makes a disabled action fail under its own name instead of doing nothing;
    // inside this void helper ASSERT only ends the helper, not the test.
    ASSERT_TRUE(action->isEnabled()) << AName;
    action->trigger();
  }
  QTreeWidget* List() const { return Window->findChild<QTreeWidget*>(QStringLiteral("lvTriggers")); }
  // A row whose check box is not checked gets a "-" in front, so a disabled voice trigger reads
  // "-Say ...".
  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
      rows << (List()->topLevelItem(i)->checkState(0) == Qt::Checked ? QString() : QStringLiteral("-")) +
                  List()->topLevelItem(i)->text(0);
    return rows;
  }
  int Selected() const { return List()->indexOfTopLevelItem(List()->currentItem()); }
  // Loads a fresh profile from the current profile's file, so the comparison is with what was
  // written out. EXPECT is used rather than ASSERT because this function returns a value.
  QStringList Saved() {
    TSKWProfile saved(QStringLiteral("Default"), false);
    saved.FullPath = Engine.Profiles().Current()->FullPath;
    EXPECT_TRUE(saved.Load());
    QStringList triggers;
    // Only the first macro's triggers are read, each as Source=Data.
    const TTriggers& list = saved.Macros.List[0].Triggers;
    for (int i = 0; i < list.List.Count(); ++i) triggers << list.List[i].Source + QLatin1Char('=') + list.List[i].Data;
    return triggers;
  }
  // Presses the buttons on Pad while the next capture dialog is shown, then "Ok".
  void PressInCapture(std::vector<int> AButtons, QString* AInstruction = nullptr) {
    // The buttons are kept by value: the dialog opens after this returns.
    WhenOpen<TfrmSelectButtons>([this, AButtons = std::move(AButtons), AInstruction](TfrmSelectButtons* ADialog) {
      // The instruction is read as soon as the dialog opens, before any button is fed.
      if (AInstruction != nullptr) *AInstruction = ADialog->lblInstruction->text();
      TJoystickButtons held;
      // Button numbers start at 1, so button 1 sets bit 0.
      for (int button : AButtons) held.Held.set(std::size_t(button - 1));
      Sim.Joysticks->FeedButtons(QStringLiteral("Pad"), held);
      // Each feed is followed by RunPending, so the held buttons are handled on the main thread
      // before the release arrives.
      MainThread.RunPending();
      Sim.Joysticks->FeedButtons(QStringLiteral("Pad"), {});
      MainThread.RunPending();
      ADialog->btnOk->click();
    });
  }

  // Reset in TearDown, before the fixture's engine is torn down.
  std::unique_ptr<TfrmMain> Window;
};

TEST_F(TriggerActionsTest, EachKindIsAddedSavedAndListed) {
  QString instruction;
  // Queued before the action because the capture dialog opens and closes inside trigger().
  PressInCapture({3}, &instruction);
  Trigger("actTriggerAddDxWareButtonDown");
  EXPECT_EQ(instruction, QStringLiteral("Press one button on the controller."));
  // The first trigger added to an empty list becomes the selected row.
  EXPECT_EQ(Selected(), 0) << "the new one in an empty list";
  PressInCapture({1, 2}, &instruction);
  Trigger("actTriggerAdd3DxWareButtonKeyCombo");
  EXPECT_EQ(instruction, QStringLiteral("Press one or more buttons on the controller."));
  TypeIntoInputBox(QStringLiteral("gear down"));
  Trigger("actTriggerAddVoice");
  TypeIntoInputBox(QStringLiteral("01fz"));  // only hex digits are taken
  Trigger("actTriggerAddUDP");
  // The tap and digital actions are fired with no queued answer.
  Trigger("actTriggerAddDxWareTap2");
  Trigger("actTriggersDigRyNeg");
  EXPECT_EQ(Selected(), 4) << "the trigger that was last before the addition";
  EXPECT_EQ(Saved(), (QStringList{"BUTTON_DOWN=[Pad].B03", "BUTTON_MULTI=[Pad].B01+[Pad].B02", "VOICE=gear down",
                                  "UDP=01f", "DXWARE_TAP=2", "DIGITAL=-RY"}));
  EXPECT_EQ(Rows(), (QStringList{"Press the \"[Pad].B03\" button.", "Press the buttons \"[Pad].B01+[Pad].B02\" simultaneously.",
                                 "Say \"gear down\"", "Receive UDP data \"01f\".", "Tap controller puck 2 times.",
                                 "Move controller axis RY negative."}));
  // The lookup below uses the phrase in upper case and still finds the trigger stored as "gear
  // down".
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
  // After the selection moves, the timers are advanced so the action states follow the new row
  // before they are read.
  Sim.Timers->Advance(TMacroPanel::TabRulesDelay);
  EXPECT_FALSE(Window->Action(QStringLiteral("actTriggerEdit"))->isEnabled()) << "a tap has no editor";

  List()->setCurrentItem(List()->topLevelItem(0));
  // The first row is unchecked, so Rows shows it with the "-" prefix.
  Trigger("actTriggersToggleEnabledDisabled");
  EXPECT_EQ(Rows().first(), QStringLiteral("-Say \"gear down\""));
  TypeIntoInputBox(QStringLiteral("gear up"));
  Trigger("actTriggerEdit");
  EXPECT_EQ(Rows().first(), QStringLiteral("Say \"gear up\"")) << "an edit enables";
  EXPECT_EQ(Selected(), 0);

  List()->setCurrentItem(List()->topLevelItem(1));
  // The answer to the confirmation box is queued before the delete action opens it.
  AnswerMessage(QStringLiteral("Yes"));
  Trigger("actTriggerDelete");
  EXPECT_EQ(LastMessage(), QStringLiteral("Delete Trigger|Are you sure you want to delete the selected trigger?"));
  EXPECT_EQ(Saved(), QStringList{QStringLiteral("VOICE=gear up")});
  // Deleting row 1 moves the selection to row 0.
  EXPECT_EQ(Selected(), 0) << "the one before";
}

}  // namespace

namespace {

// The separator between the fields of a TCP/IP trigger's data.
const QString F1(QChar(1));

// What the TCP/IP trigger dialog shows: "title|desc|order|device|button|text".
QString Shown(const TfrmTCPIPTrigger* ADialog) {
  // Colours are shown by their "#rrggbb" names.
  return QStringList{ADialog->edtTitle->text(), ADialog->edtDesc->text(), QString::number(ADialog->spnOrder->value()),
                     QString::number(ADialog->spnDevice->value()), ADialog->ButtonColor().name(), ADialog->TextColor().name()}
      .join(QLatin1Char('|'));
}

// The colour of the preview panel inside its frame, as drawn.
QColor PreviewBackground(TfrmTCPIPTrigger* ADialog) {
  // grab renders the panel, and the pixel four in from its corner is read.
  return ADialog->pnlPreview->grab().toImage().pixelColor(4, 4);
}

// Picks AColor in the colour dialog that AButton opens.
void PickColor(QPushButton* AButton, const QColor& AColor) {
  // Queued before the click because the colour dialog is modal and returns only once it is
  // accepted.
  WhenOpen<QColorDialog>([AColor](QColorDialog* APicker) {
    APicker->setCurrentColor(AColor);
    APicker->accept();
  });
  AButton->click();
}

// With no edits the dialog shows title and description placeholders, order 1, device 1, a black
// button and white text.
TEST_F(TriggerActionsTest, TcpipAddsThePresetsAsSixFields) {
  QString shown, caption, previewTitle;
  bool bold = false;
  WhenOpen<TfrmTCPIPTrigger>([&](TfrmTCPIPTrigger* ADialog) {
    shown = Shown(ADialog);
    caption = ADialog->windowTitle();
    previewTitle = ADialog->lblPreviewTitle->text();
    bold = ADialog->lblPreviewTitle->font().bold();
    ADialog->btnOk->click();
  });
  Trigger("actTriggerAddTCPIP");
  EXPECT_EQ(caption, QStringLiteral("TCP/IP Trigger"));
  EXPECT_EQ(shown, QStringLiteral("Title|Description|1|1|#000000|#ffffff"));
  EXPECT_EQ(previewTitle, QStringLiteral("Title"));
  EXPECT_TRUE(bold);
  // Field order as stored is device, order, title, description, button colour, text colour;
  // 16777215 is 0xFFFFFF, white.
  EXPECT_EQ(Saved(), QStringList{QStringLiteral("TCPIP=1") + F1 + "1" + F1 + "Title" + F1 + "Description" + F1 + "0" + F1 +
                                 "16777215"});
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("Receive TCPIP button \"Title\" press from device 1.")});
}

TEST_F(TriggerActionsTest, TcpipEditStartsFromTheOldDataWithFallbacks) {
  // A hand-edited trigger: device out of range, order no number, colours missing.
  Engine.Scripts().AddTrigger(0, QStringLiteral("TCPIP"), QStringLiteral("7") + F1 + "abc" + F1 + "Gear");
  // The trigger is added through the script interface, so the views are refreshed and the action
  // states updated by hand before the row is used.
  Window->RefreshProfileViews();
  Window->UpdateActionStates();
  ASSERT_EQ(Selected(), 0);

  QString shown;
  WhenOpen<TfrmTCPIPTrigger>([&](TfrmTCPIPTrigger* ADialog) {
    shown = Shown(ADialog);
    ADialog->edtTitle->clear();
    QTest::keyClicks(ADialog->edtTitle, QStringLiteral("Flaps"));
    ADialog->spnOrder->setValue(12);
    ADialog->btnOk->click();
  });
  Trigger("actTriggerEdit");
  // Fallbacks as shown: device 7 shows as 3, order "abc" as 1, the missing description as empty,
  // and the missing colours as black and white.
  EXPECT_EQ(shown, QStringLiteral("Gear||1|3|#000000|#ffffff"));
  // The empty description leaves two separators side by side.
  EXPECT_EQ(Saved(), QStringList{QStringLiteral("TCPIP=3") + F1 + "12" + F1 + "Flaps" + F1 + F1 + "0" + F1 + "16777215"});
  EXPECT_EQ(Selected(), 0);

  // Cancel and Escape change nothing.
  const QStringList before = Saved();
  // First Cancel, then Escape, each on a fresh edit of the same trigger.
  for (const bool escape : {false, true}) {
    WhenOpen<TfrmTCPIPTrigger>([escape](TfrmTCPIPTrigger* ADialog) {
      ADialog->edtTitle->setText(QStringLiteral("changed"));
      if (escape)
        QTest::keyClick(ADialog, Qt::Key_Escape);
      else
        ADialog->btnCancel->click();
    });
    Trigger("actTriggerEdit");
    EXPECT_EQ(Saved(), before) << (escape ? "Escape" : "Cancel");
  }
}

TEST_F(TriggerActionsTest, TcpipColoursAreCopiedForTheNextDialog) {
  QColor previewBefore, previewAfter;
  QString titleShown;
  WhenOpen<TfrmTCPIPTrigger>([&](TfrmTCPIPTrigger* ADialog) {
    // Pasting before anything was copied gives black and white.
    ADialog->btnPasteColors->click();  // nothing copied yet: black and white
    previewBefore = PreviewBackground(ADialog);
    // Each colour dialog opens as a second modal box over the TCP/IP dialog.
    PickColor(ADialog->cpButton, Qt::red);
    PickColor(ADialog->cpText, QColor(0x12, 0x34, 0x56));
    previewAfter = PreviewBackground(ADialog);
    QTest::keyClicks(ADialog->edtTitle, QStringLiteral("!"));
    titleShown = ADialog->lblPreviewTitle->text();
    ADialog->btnCopyColors->click();
    // The copied colours survive the cancelled dialog.
    ADialog->btnCancel->click();  // the copy outlives the dialog
  });
  Trigger("actTriggerAddTCPIP");
  EXPECT_EQ(previewBefore, QColor(Qt::black));
  EXPECT_EQ(previewAfter, QColor(Qt::red)) << "the preview follows the picker at once";
  EXPECT_EQ(titleShown, QStringLiteral("Title!")) << "and the typing";
  // The cancelled addition saved nothing.
  EXPECT_TRUE(Saved().isEmpty());

  QString pasted;
  WhenOpen<TfrmTCPIPTrigger>([&](TfrmTCPIPTrigger* ADialog) {
    ADialog->btnPasteColors->click();
    pasted = Shown(ADialog);
    ADialog->btnOk->click();
  });
  Trigger("actTriggerAddTCPIP");
  EXPECT_EQ(pasted, QStringLiteral("Title|Description|1|1|#ff0000|#123456"));
  // Red in the low byte: red is 255; 0x123456 is stored as 0x563412.
  EXPECT_EQ(Saved(), QStringList{QStringLiteral("TCPIP=1") + F1 + "1" + F1 + "Title" + F1 + "Description" + F1 + "255" + F1 +
                                 QString::number(0x563412)});
}

}  // namespace
