/*
 * Drives the main window's macro panel through its actions, as a user would, and checks three
 * things: which controls are enabled, what the lists show, and which script lines reach the
 * profile file. The fixture's manual main thread runs posted work only when a test calls
 * RunPending. The simulated timers move only when a test advances them, so a test advances the
 * panel's rule delay wherever enabling matters. Each dialog is answered through the fixture
 * helpers before the action that opens it fires. LastMessage reports the last box as its kind and
 * text joined by a bar.
 */
#include "app/Engine.h"
#include "app/ScriptOperations.h"
#include "platform/sim/SimPlatform.h"
#include "ui/InputStringDialog.h"
#include "ui/MacroPanel.h"
#include "ui/MainWindow.h"
#include "ui/ScriptDialogs.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Field separator inside a stored script line: "PAUSE" + F1 + "250" is a pause command whose value
// is 250.
const QChar F1(1);

// Builds the engine over a simulated platform rooted in a fresh temporary folder, opens the window
// and runs the startup steps in the order the engine expects. It then shows page 1 of the macro
// tabs, the Script page.
class MacroPanelTest : public ::testing::Test {
protected:
  MacroPanelTest() {
    Engine.Create();
    Window = std::make_unique<TfrmMain>(Engine);
    Engine.Shown();
    Engine.tmrStartupTimerTimer();
    Window->findChild<QTabWidget*>(QStringLiteral("pcMacros"))->setCurrentIndex(1);
    Sim.Timers->Advance(TMacroPanel::TabRulesDelay);  // the page condition is looked at 50 ms after the change
  }
  // Checks enablement before firing, because triggering a disabled action does nothing and the
  // test would fail later with no hint. A failed assert returns only from this helper, so the test
  // goes on.
  void Trigger(const char* AName) {
    QAction* action = Window->Action(QLatin1String(AName));
    ASSERT_TRUE(action->isEnabled()) << AName;
    action->trigger();
  }
  // One entry per row: its first column text, prefixed with "-" when the row's check box is
  // unchecked, so a disabled macro "x" reads "-x".
  QStringList Rows(const char* AList) const {
    QStringList rows;
    auto* list = Window->findChild<QTreeWidget*>(QLatin1String(AList));
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      rows << (list->topLevelItem(i)->checkState(0) == Qt::Checked ? QString() : QStringLiteral("-")) + list->topLevelItem(i)->text(0);
    return rows;
  }
  // Reads the profile back from its file into a separate object, so the lines compared are what
  // was written to disk rather than what the view holds. A failed load is recorded as a test
  // failure.
  QStringList SavedLines(int AMacro) {
    TSKWProfile saved(QStringLiteral("Default"), false);
    saved.FullPath = Engine.Profiles().Current()->FullPath;
    EXPECT_TRUE(saved.Load());
    QStringList lines;
    saved.Macros.List[AMacro].Script.GetCommandList(false, lines);
    return lines;
  }
  // Looks the list up by object name on each call; the result is null if no child has that name.
  QTreeWidget* List(const char* AName) const { return Window->findChild<QTreeWidget*>(QLatin1String(AName)); }

  // Declared first because Sim is built from its path. Members are built in this order and
  // destroyed in reverse, so the window goes before the engine it uses.
  QTemporaryDir Root;
  TSimPlatform Sim{Root.path()};
  TManualMainThread MainThread;
  TEngine Engine{Sim.Platform, MainThread};
  std::unique_ptr<TfrmMain> Window;
};

TEST_F(MacroPanelTest, NoMacroDisablesEveryScriptAndTriggerAction) {
  EXPECT_TRUE(Window->Action(QStringLiteral("actMacroNew"))->isEnabled());
  // With no macro in the profile, every action that works on a macro or a script line is off, and
  // so are both lists.
  for (const char* name : {"actMacroRun", "actMacroRename", "actScriptAddPause", "actScriptToggleEnabledDisabled", "actScriptEdit"})
    EXPECT_FALSE(Window->Action(QLatin1String(name))->isEnabled()) << name;
  EXPECT_FALSE(List("lvScript")->isEnabled());
  EXPECT_FALSE(List("lvTriggers")->isEnabled());
  EXPECT_FALSE(Window->findChild<QPushButton*>(QStringLiteral("btnTriggerAdd"))->isEnabled());
  EXPECT_FALSE(Window->findChild<QMenu*>(QStringLiteral("mnuTrigger3DxWareTaps"))->menuAction()->isEnabled());
  // A macro on the Triggers page: triggers may be added.
  TypeIntoInputBox(QStringLiteral("One"));
  // Answered "One" beforehand; the new macro becomes the current one.
  Trigger("actMacroNew");
  // Index 0 is the Triggers page. The trigger controls follow the page change only after the rule
  // delay has run.
  Window->findChild<QTabWidget*>(QStringLiteral("pcMacros"))->setCurrentIndex(0);
  Sim.Timers->Advance(TMacroPanel::TabRulesDelay);
  EXPECT_TRUE(List("lvTriggers")->isEnabled());
  EXPECT_TRUE(Window->findChild<QPushButton*>(QStringLiteral("btnTriggerAdd"))->isEnabled());
  EXPECT_TRUE(Window->findChild<QMenu*>(QStringLiteral("mnuTrigger3DxWareTaps"))->menuAction()->isEnabled());
}

TEST_F(MacroPanelTest, MacrosAreCreatedSortedDuplicatedAndDeleted) {
  // Each name is answered before its New. The list shows the macros sorted, whatever order they
  // were created in.
  TypeIntoInputBox(QStringLiteral("zulu"));
  Trigger("actMacroNew");
  TypeIntoInputBox(QStringLiteral("Alpha[!]"));
  Trigger("actMacroNew");
  EXPECT_EQ(Rows("lvMacros"), (QStringList{"Alpha[!]", "zulu"}));
  // The newly created macro is the current row.
  EXPECT_EQ(List("lvMacros")->currentItem()->text(0), QStringLiteral("Alpha[!]"));

  // The name check ignores case: "ZULU" is refused because "zulu" exists, the error box is
  // acknowledged with Ok, and no row is added.
  AnswerMessage(QStringLiteral("Ok"));
  TypeIntoInputBox(QStringLiteral("ZULU"));
  Trigger("actMacroNew");
  EXPECT_EQ(LastMessage(), QStringLiteral("Error|The macro name already exists: ZULU"));
  EXPECT_EQ(Rows("lvMacros").size(), 2);

  // Duplicate asks for the copy's name, and the copy lands between the other two in sorted order.
  TypeIntoInputBox(QStringLiteral("Alpha[!]_1"));
  Trigger("actMacroDuplicate");
  EXPECT_EQ(Rows("lvMacros"), (QStringList{"Alpha[!]", "Alpha[!]_1", "zulu"}));
  // The toggle acts on the copy, which is now current, so its row reads "-Alpha[!]_1".
  Trigger("actMacrosToggleEnableDisable");
  EXPECT_EQ(Rows("lvMacros").at(1), QStringLiteral("-Alpha[!]_1"));

  // Deletion asks for confirmation, answered Yes here. The current row then moves to the row
  // before the deleted one.
  AnswerMessage(QStringLiteral("Yes"));
  Trigger("actMacroDelete");
  EXPECT_EQ(Rows("lvMacros"), (QStringList{"Alpha[!]", "zulu"}));
  EXPECT_EQ(List("lvMacros")->currentItem()->text(0), QStringLiteral("Alpha[!]")) << "the row before the deleted one";
}

TEST_F(MacroPanelTest, ScriptLinesAreAddedEditedMovedAndToggled) {
  TypeIntoInputBox(QStringLiteral("M"));
  Trigger("actMacroNew");
  Sim.Timers->Advance(TMacroPanel::TabRulesDelay);
  TypeIntoInputBox(QStringLiteral("250"));
  Trigger("actScriptAddPause");
  Trigger("actScriptAddRepeatEnd");
  // The pause and then REPEAT_END are added first. Selecting row 0 afterwards makes the repeat
  // start go in after the pause, so the saved order is PAUSE, REPEAT_START 4, REPEAT_END.
  List("lvScript")->setCurrentItem(List("lvScript")->topLevelItem(0));
  TypeIntoInputBox(QStringLiteral("4"));
  Trigger("actScriptAddRepeatStart");
  EXPECT_EQ(SavedLines(0), (QStringList{"PAUSE" + QString(F1) + "250", "REPEAT_START" + QString(F1) + "4", "REPEAT_END"}));
  EXPECT_EQ(List("lvScript")->currentItem(), List("lvScript")->topLevelItem(1)) << "the new line is selected";

  // A repeat count of 1 is refused with an error box, and nothing is written.
  AnswerMessage(QStringLiteral("Ok"));
  TypeIntoInputBox(QStringLiteral("1"));
  Trigger("actScriptAddRepeatStart");
  EXPECT_EQ(LastMessage(), QStringLiteral("Error|Enter a valid repeat number"));
  EXPECT_EQ(SavedLines(0).size(), 3);

  // The selected line is REPEAT_START at row 1. Up swaps it with the pause, and once the line is
  // at row 0, Up turns off.
  Trigger("actScriptUp");
  EXPECT_EQ(SavedLines(0).first(), "REPEAT_START" + QString(F1) + "4");
  EXPECT_FALSE(Window->Action(QStringLiteral("actScriptUp"))->isEnabled()) << "Up is disabled on the first line";
  Trigger("actScriptToggleEnabledDisabled");
  EXPECT_TRUE(Rows("lvScript").first().startsWith(QLatin1Char('-')));
  // Edit opens the repeat count box, answered 5. Writing the new value also clears the line's
  // disabled mark.
  TypeIntoInputBox(QStringLiteral("5"));
  Trigger("actScriptEdit");
  EXPECT_EQ(SavedLines(0).first(), "REPEAT_START" + QString(F1) + "5");
  EXPECT_FALSE(Rows("lvScript").first().startsWith(QLatin1Char('-'))) << "editing a disabled line enables it";

  // REPEAT_END, the last line, has no editor. Space on the list follows Edit's enablement, so
  // pressing it leaves the line enabled.
  List("lvScript")->setCurrentItem(List("lvScript")->topLevelItem(2));
  EXPECT_FALSE(Window->Action(QStringLiteral("actScriptEdit"))->isEnabled()) << "REPEAT_END has no editor";
  EXPECT_FALSE(Window->Action(QStringLiteral("actScriptDown"))->isEnabled()) << "Down is disabled on the last line";
  QTest::keyClick(List("lvScript"), Qt::Key_Space);
  EXPECT_FALSE(Rows("lvScript").last().startsWith(QLatin1Char('-'))) << "Space toggles only where Edit is enabled";

  // Back on the Triggers page, once the rule delay has run, adding script lines is off.
  Window->findChild<QTabWidget*>(QStringLiteral("pcMacros"))->setCurrentIndex(0);
  Sim.Timers->Advance(TMacroPanel::TabRulesDelay);
  EXPECT_FALSE(Window->Action(QStringLiteral("actScriptAddPause"))->isEnabled()) << "script adds need the Script page";
}

TEST_F(MacroPanelTest, ReleaseOverEmptySpaceSelectsTheLastRowVisibly) {
  // Creates "A" and "B"; B is row 1 in the macro list, and its two lines become rows 0 and 1 of
  // the script list.
  for (const char* name : {"A", "B"}) {
    TypeIntoInputBox(QLatin1String(name));
    Trigger("actMacroNew");
  }
  Sim.Timers->Advance(TMacroPanel::TabRulesDelay);
  // The lines belong to "B", which the click below the macros selects.
  Engine.Scripts().AddScriptLines(1, -1, {"COMMENT" + QString(F1) + "one", "COMMENT" + QString(F1) + "two"});
  // The lines go straight through the engine, so the views are refreshed by hand to show them.
  Window->RefreshProfileViews();
  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  for (const char* name : {"lvMacros", "lvScript"}) {
    SCOPED_TRACE(name);
    QTreeWidget* list = List(name);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // A point 5 pixels above the viewport's bottom edge, below both rows; the test asserts that no
    // item is there.
    const QPoint below(10, list->viewport()->height() - 5);
    ASSERT_EQ(list->itemAt(below), nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
    // Lets any queued handling of the click run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    EXPECT_TRUE(list->topLevelItem(1)->isSelected()) << "shown selected, not only current";
  }
  // What the user sees selected is what Delete acts on.
  AnswerMessage(QStringLiteral("Yes"));
  // Delete acts on row 1 of the script, "two", so only "one" is left in the saved file.
  Trigger("actScriptDelete");
  EXPECT_EQ(SavedLines(1), QStringList{"COMMENT" + QString(F1) + "one"});
}

TEST_F(MacroPanelTest, EditingAPauseWithoutAValidValueShowsTheStoredValue) {
  TypeIntoInputBox(QStringLiteral("M"));
  Trigger("actMacroNew");
  Sim.Timers->Advance(TMacroPanel::TabRulesDelay);
  // Neither line carries a readable duration: one has text after the separator, the other has no
  // value at all.
  const QStringList stored{"PAUSE" + QString(F1) + "abc", "PAUSE"};
  Engine.Scripts().AddScriptLines(0, -1, stored);
  Window->RefreshProfileViews();
  for (int row : {0, 1}) {
    SCOPED_TRACE(stored[row].toStdString());
    List("lvScript")->setCurrentItem(List("lvScript")->topLevelItem(row));
    QString shown;
    // Reads what the edit box shows and accepts it unchanged, so -1 goes back as the answer.
    WhenOpen<TfrmBWKInputBoxString>([&shown](TfrmBWKInputBoxString* ABox) {
      shown = ABox->txtMsg->text();
      ABox->btnOk->click();
    });
    AnswerMessage(QStringLiteral("Ok"));
    // Cleared for each row, so the error checked belongs to this row and not to the previous one.
    LastMessage().clear();
    Trigger("actScriptEdit");
    EXPECT_EQ(shown, QStringLiteral("-1"));
    EXPECT_EQ(LastMessage(), QStringLiteral("Error|Enter a valid pause duration"));
  }
  // Both refused edits leave the file exactly as the lines were stored.
  EXPECT_EQ(SavedLines(0), stored) << "nothing written";
}

TEST_F(MacroPanelTest, EditorsWriteTheirExactLines) {
  TypeIntoInputBox(QStringLiteral("Other"));
  Trigger("actMacroNew");
  TypeIntoInputBox(QStringLiteral("Self"));
  Trigger("actMacroNew");
  Sim.Timers->Advance(TMacroPanel::TabRulesDelay);
  // Index 1 in the sorted list, since "Other" comes before "Self".
  const int self = 1;  // "Other", "Self"
  const QString x(F1);
  // One case: an action, a closure that sets up its dialog's answers before the action runs, and
  // the lines expected at the end of the script.
  struct TCase {
    const char* Action;
    std::function<void()> Answer;
    QStringList Expected;  // the lines the action adds
  };
  const TCase cases[] = {
      {"actScriptAddButtonDownUp",
       [] {
         // Button 5 is written zero-padded as B005. The down delay becomes a pause line between
         // the down and up lines.
         WhenOpen<TfrmSelectOutputButton>([](TfrmSelectOutputButton* ADialog) {
           ADialog->seButton->setValue(5);
           ADialog->seDownDelay->setValue(200);
           ADialog->btnOk->click();
         });
       },
       {"OUTPUT_JOY_BUTTON_DOWN" + x + "B005", "PAUSE" + x + "200", "OUTPUT_JOY_BUTTON_UP" + x + "B005"}},
      {"actScriptAddSendUDP",
       [] {
         WhenOpen<TfrmSendUDP>([](TfrmSendUDP* ADialog) {
           // The spaces around the address are dropped, and host and port are split into separate
           // fields, followed by the spin box value.
           ADialog->edtDestAddress->setText(QStringLiteral(" host.example:9 "));
           ADialog->sePort->setValue(50001);
           ADialog->btnOk->click();
         });
       },
       {"SEND_UDP" + x + "host.example" + x + "9" + x + "50001" + x + "01FF7E"}},
      {"actScriptAddText",
       [] { WhenOpen<TfrmKeyboardText>([](TfrmKeyboardText* ADialog) { ADialog->btnOk->click(); }); },
       {}},  // an empty text writes nothing
      {"actScriptAddText",
       [] {
         // Text with braces is stored as typed. The two trailing fields come from the dialog as it
         // was left.
         WhenOpen<TfrmKeyboardText>([](TfrmKeyboardText* ADialog) {
           ADialog->memText->setPlainText(QStringLiteral("Go{ENTER}"));
           ADialog->btnOk->click();
         });
       },
       {"KEYBOARD_TEXT" + x + "Go{ENTER}" + x + "100" + x + "100"}},
      {"actScriptAddMacroSync",
       [] {
         // Row 0 of the dialog's list is "Other", so the synchronous call is written with that
         // name.
         WhenOpen<TfrmSelectMacro>([](TfrmSelectMacro* ADialog) {
           ADialog->lvMacros->setCurrentItem(ADialog->lvMacros->topLevelItem(0));
           ADialog->btnOk->click();
         });
       },
       {"MACRO_SYNC" + x + "Other" + x + "0"}},
      {"actScriptAddMacroAsync",
       [] {
         // Row 1 is "Self", the macro being edited. The add is refused with an error box, answered
         // Ok, and no line is written.
         WhenOpen<TfrmSelectMacro>([](TfrmSelectMacro* ADialog) {
           ADialog->lvMacros->setCurrentItem(ADialog->lvMacros->topLevelItem(1));
           ADialog->btnOk->click();
         });
         AnswerMessage(QStringLiteral("Ok"));
       },
       {}},  // "You cannot add a macro to itself."
      {"actScriptAddMouseMoveAbs",
       [] { WhenOpen<TfrmMouseMove>([](TfrmMouseMove* ADialog) { ADialog->btnOk->click(); }); },
       {"MOUSE_MOVE_ABS" + x + "16384" + x + "16384" + x + "0" + x + "50" + x + "0"}},
  };
  // Each case's Expected is compared with the lines beyond the count saved before that case, so
  // earlier cases do not affect it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Action);
    const QStringList before = SavedLines(self);
    List("lvScript")->setCurrentItem(nullptr);  // no selection: the lines go to the end
    c.Answer();
    Trigger(c.Action);
    EXPECT_EQ(SavedLines(self).mid(before.size()), c.Expected);
  }
  // The self-add is the only error in the loop, so it is also the last message.
  EXPECT_EQ(LastMessage(), QStringLiteral("Error|You cannot add a macro to itself."));
}

TEST_F(MacroPanelTest, RunDescribesTheLinesInTheLog) {
  TypeIntoInputBox(QStringLiteral("M"));
  Trigger("actMacroNew");
  Sim.Timers->Advance(TMacroPanel::TabRulesDelay);
  TypeIntoInputBox(QStringLiteral("Hi"));
  Trigger("actScriptAddComment");
  Trigger("actMacroRun");
  // The run's work is posted to the manual main thread. The loop runs it by hand every 5 ms until
  // the end line is logged or five seconds pass.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Engine.LogLines().Lines().contains(QStringLiteral("SCRIPT> End")) && std::chrono::steady_clock::now() < deadline) {
    MainThread.RunPending();
    QTest::qWait(5);
  }
  const QStringList lines = Engine.LogLines().Lines();
  // From the run's first line onward come Begin, the comment's line carrying "Hi", and then End,
  // as consecutive entries.
  const auto begin = lines.indexOf(QStringLiteral("SCRIPT> Running Macro: M"));
  ASSERT_GE(begin, 0);
  EXPECT_EQ(lines.mid(begin, 2).last(), QStringLiteral("SCRIPT> Begin"));
  EXPECT_TRUE(lines.at(begin + 2).contains(QStringLiteral("Hi"))) << lines.at(begin + 2).toStdString();
  EXPECT_EQ(lines.at(begin + 3), QStringLiteral("SCRIPT> End"));
}

// The banner follows the mute setting however it changes, and a click on it unmutes.
TEST_F(MacroPanelTest, ClickingTheVoiceMutedBannerUnmutes) {
  // isVisible is true only inside a shown window, so the window is shown before the banner's state
  // is read.
  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  auto* banner = Window->findChild<QLabel*>(QStringLiteral("lblVoiceMuted"));
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->isVisible());
  Engine.SetVoiceMuted(true);  // as the controller's mute button does
  ASSERT_TRUE(banner->isVisible());

  // A press taken off the banner before the release is no click.
  QTest::mousePress(banner, Qt::LeftButton, {}, banner->rect().center());
  // Released 5 pixels outside the bottom-right corner, the press is not a click, so both the mute
  // setting and the banner stay.
  QTest::mouseRelease(banner, Qt::LeftButton, {}, banner->rect().bottomRight() + QPoint(5, 5));
  EXPECT_TRUE(Engine.Settings().VoiceMuted);
  EXPECT_TRUE(banner->isVisible());

  // A press and release at the centre unmutes and hides the banner.
  QTest::mouseClick(banner, Qt::LeftButton, {}, banner->rect().center());
  EXPECT_FALSE(Engine.Settings().VoiceMuted);
  EXPECT_FALSE(banner->isVisible());
}

}  // namespace
