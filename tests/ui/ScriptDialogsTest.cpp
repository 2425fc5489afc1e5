/*
 * Checks the script command editor dialogs one at a time. Each is built with preset values,
 * checked for title, ranges and labels, driven by setting widgets, sending key clicks or sending
 * mouse events to a list viewport, and read back through its accessors. The helpers collect list
 * and combo texts and group titles, show a dialog and wait until it is exposed (so item rectangles
 * are real before mouse events), and double-click a row. A fixture swaps the absolute mouse
 * dialog's cursor, desktop and modifier sources for members, so Shift-driven pointer sampling can
 * be tested without a real pointer. A table-driven test sends Escape to every dialog, and the last
 * tests cover the key picker and the driver-text editor with its delayed test send.
 */
#include "core/ScriptCommand.h"
#include "platform/Keystrokes.h"
#include "ui/ScriptDialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// The command field separator as a one-character string. Fields joined with it are split back by
// SplitCommandLine.
const QString Sep = QString(CommandFieldSeparator);

QStringList Items(const QListWidget* AList) {
  QStringList items;
  for (int i = 0; i < AList->count(); ++i) items << AList->item(i)->text();
  return items;
}

QStringList ComboItems(const QComboBox* ABox) {
  QStringList items;
  for (int i = 0; i < ABox->count(); ++i) items << ABox->itemText(i);
  return items;
}

QStringList GroupTitles(const QWidget* ADialog) {
  QStringList titles;
  for (const QGroupBox* group : ADialog->findChildren<QGroupBox*>()) titles << group->title();
  return titles;
}

// Waiting for exposure lets later mouse events land on laid-out, visible rows.
void ShowAndWait(QWidget* AWidget) {
  AWidget->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(AWidget));
}

// The single click first makes the row current, then the double-click acts on it.
void DoubleClick(QListWidget* AList, int ARow) {
  // The list must be shown, or the item rectangle has no useful geometry.
  const QPoint centre = AList->visualItemRect(AList->item(ARow)).center();
  QTest::mouseClick(AList->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(AList->viewport(), Qt::LeftButton, {}, centre);
}

// ---------------------------------------------------------------- send UDP

TEST(SendUdpDialog, IPv6LiteralSurvivesTheLineAndTheEditor) {
  TfrmSendUDP dialog(nullptr, QStringLiteral("127.0.0.1"), 50000, QStringLiteral("01FF7E"));
  // Surrounding spaces must be trimmed, and the colons of the literal must not split the command
  // line into extra fields.
  dialog.edtDestAddress->setText(QStringLiteral(" 2001:db8::7 "));
  // Builds a line the way a SEND_UDP command is stored: name, address, port and data.
  const QString line = QStringList{QStringLiteral("SEND_UDP"), dialog.AddressForLine(), QString::number(dialog.Port()),
                                   dialog.Data()}
                           .join(Sep);
  const QStringList fields = SplitCommandLine(line);
  ASSERT_EQ(fields.size(), 4);
  EXPECT_EQ(fields[1], QStringLiteral("2001:db8::7"));
  EXPECT_EQ(fields[2], QStringLiteral("50000"));
  EXPECT_EQ(fields[3], QStringLiteral("01FF7E"));

  // Reopening from the split fields must show the same address, so the value survives both
  // directions.
  TfrmSendUDP reopened(nullptr, fields[1], fields[2].toInt(), fields[3]);
  EXPECT_EQ(reopened.Address(), QStringLiteral("2001:db8::7"));
}

TEST(SendUdpDialog, ControlsAndDataFilter) {
  // A stored address with the separator between host and port shows in the editor with ':' there.
  TfrmSendUDP dialog(nullptr, "host" + Sep + "7", 1234, QStringLiteral("0aff"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Send UDP"));
  EXPECT_EQ(dialog.edtDestAddress->text(), QStringLiteral("host:7")) << "a stored #1 shows as ':'";
  EXPECT_EQ(dialog.edtDestAddress->maxLength(), 64);
  EXPECT_EQ(dialog.sePort->minimum(), 1);
  EXPECT_EQ(dialog.sePort->maximum(), 65535);
  EXPECT_EQ(dialog.Port(), 1234);
  EXPECT_EQ(dialog.edtData->maxLength(), 256);
  // The preset "0aff" reads back upper-cased.
  EXPECT_EQ(dialog.Data(), QStringLiteral("0AFF"));
  EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("lblData")), nullptr);
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblData"))->text(),
            QStringLiteral("Data (two hex chars per byte, ex: FF)"));

  dialog.edtData->clear();
  // Typed keys are filtered: from "0g1 fZ-9:b" only 0, 1, f, 9 and b pass, giving "01F9B".
  QTest::keyClicks(dialog.edtData, QStringLiteral("0g1 fZ-9:b"));
  EXPECT_EQ(dialog.edtData->text(), QStringLiteral("01F9B")) << "only hex digits pass, upper-cased";
  // Backspace drops the last character: "01F9B" becomes "01F9".
  QTest::keyClick(dialog.edtData, Qt::Key_Backspace);
  EXPECT_EQ(dialog.Data(), QStringLiteral("01F9"));
  // The free filter drops spaces, '$' and tabs, and upper-cases the rest.
  EXPECT_EQ(SendUdpDataFilter(QStringLiteral(" $de AD\tbeef ")), QStringLiteral("DEADBEEF"));

  dialog.edtDestAddress->setText(QStringLiteral("  10.0.0.2  "));
  EXPECT_EQ(dialog.Address(), QStringLiteral("10.0.0.2"));
}

// ---------------------------------------------------------------- mouse moves

TEST(MouseMoveDialog, AbsoluteLayoutAndPresets) {
  // Arguments are X, Y, then the two actions and the press duration. The third value reads back as
  // Action2 and the fourth as Action1.
  TfrmMouseMove dialog(nullptr, 100, 200, 2, 5, 75);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mouse Move (Absolute)"));
  EXPECT_EQ(dialog.lblExplanation->text(),
            QStringLiteral("Enter Desktop [X,Y] coords:\n   [0,0] is upper-left.\n   [16384, 16384] is center.\n"
                           "   [32767, 32767] is lower right.\nAn enabled Profile Target is required.\n"
                           "Hold down SHIFT to update coords."));
  EXPECT_EQ(GroupTitles(&dialog), (QStringList{"1. Set the button state", "2. Then move to",
                                               "3. And then set the button state again", "Button Options"}));
  QStringList actions;
  // Both combos list MouseActionEditorText for every index in order.
  for (int i = 0; i < MouseActionCount; ++i) actions << MouseActionEditorText(i);
  EXPECT_EQ(ComboItems(dialog.cbAction1), actions);
  EXPECT_EQ(ComboItems(dialog.cbAction2), actions);
  EXPECT_EQ(dialog.seX->minimum(), 0);
  EXPECT_EQ(dialog.seX->maximum(), 32767);
  EXPECT_EQ(dialog.seY->maximum(), 32767);
  EXPECT_EQ(dialog.sePressDuration->minimum(), 10);
  EXPECT_EQ(dialog.sePressDuration->maximum(), 60000);
  EXPECT_EQ(dialog.X(), 100);
  EXPECT_EQ(dialog.Y(), 200);
  EXPECT_EQ(dialog.Action2(), 2) << "the action before the move is the first group's";
  EXPECT_EQ(dialog.Action1(), 5);
  EXPECT_EQ(dialog.PressDuration(), 75);

  // With no presets the position is the centre, 16384 on each axis, with no action and a 50 ms
  // press.
  TfrmMouseMove defaults(nullptr);
  EXPECT_EQ(defaults.X(), 16384);
  EXPECT_EQ(defaults.Y(), 16384);
  EXPECT_EQ(defaults.Action1(), 0);
  EXPECT_EQ(defaults.Action2(), 0);
  EXPECT_EQ(defaults.PressDuration(), 50);
}

// The sources read the members through this, so a test changes Cursor or Modifiers between timer
// ticks. The desktop spans x from -1920 to 1920 and y from 0 to 1080.
class MouseMoveDialogSampling : public ::testing::Test {
protected:
  MouseMoveDialogSampling() {
    Dialog.SetCursorSource([this] { return Cursor; });
    Dialog.SetDesktopSource([] { return QRect(-1920, 0, 3840, 1080); });
    Dialog.SetModifierSource([this] { return Modifiers; });
  }
  QPoint Cursor{0, 540};
  Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
  // Declared after Cursor and Modifiers, so the lambdas installed in the constructor body read
  // members that already exist. Presets are X=1, Y=2.
  TfrmMouseMove Dialog{nullptr, 1, 2};
};

TEST_F(MouseMoveDialogSampling, CopiesThePointerOnlyWhileShiftIsHeld) {
  // Calls the timer slot directly, with no timer running.
  Dialog.tmrCursorTimer();
  EXPECT_EQ(QPoint(Dialog.X(), Dialog.Y()), QPoint(1, 2)) << "no Shift, no change";

  Modifiers = Qt::ShiftModifier | Qt::ControlModifier;
  // Shift with Ctrl still samples. The cursor (0,540) is half way across a 3840 px wide desktop
  // starting at -1920 and half way down its 1080 px height, so both axes become 16384.
  Dialog.tmrCursorTimer();
  EXPECT_EQ(QPoint(Dialog.X(), Dialog.Y()), QPoint(16384, 16384));

  // Top-left would map to (0,0), but with Shift released no sample is taken.
  Cursor = {-1920, 0};
  Modifiers = Qt::NoModifier;
  Dialog.tmrCursorTimer();
  EXPECT_EQ(QPoint(Dialog.X(), Dialog.Y()), QPoint(16384, 16384)) << "releasing Shift keeps the last sample";
}

TEST_F(MouseMoveDialogSampling, TimerRunsEvery30msWhileShown) {
  EXPECT_EQ(Dialog.tmrCursor->interval(), 30);
  EXPECT_FALSE(Dialog.tmrCursor->isActive());
  Modifiers = Qt::ShiftModifier;
  // (-960,270) is a quarter of the way across and down, so both axes should become 8192.
  Cursor = {-960, 270};
  ShowAndWait(&Dialog);
  // Showing starts the 30 ms timer, so a tick must arrive within two seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Dialog.X() == 8192; }, 2000));
  EXPECT_EQ(Dialog.Y(), 8192);
  Dialog.hide();
  // Hiding stops the timer.
  EXPECT_FALSE(Dialog.tmrCursor->isActive());
}

TEST(MouseMoveDialog, RelativeLayoutAndRanges) {
  // The same argument order as the absolute dialog, at both ends of the -127 to 127 range.
  TfrmMouseMoveRel dialog(nullptr, -127, 127, 6, 1, 10);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mouse Move (Relative)"));
  EXPECT_EQ(dialog.lblExplanation->text(),
            QStringLiteral("Enter Movement Distance [X,Y]:\n   Negative values move left or up.\n"
                           "   Positive values move right or down.\n   Enter [0, 0] for no movement.\n"
                           "An enabled Profile Target is required."));
  EXPECT_EQ(GroupTitles(&dialog), (QStringList{"1. Set the button state", "2. Then move by",
                                               "3. And then set button state again", "Button Options"}));
  EXPECT_EQ(dialog.seX->minimum(), -127);
  EXPECT_EQ(dialog.seX->maximum(), 127);
  EXPECT_EQ(dialog.seY->minimum(), -127);
  EXPECT_EQ(dialog.X(), -127);
  EXPECT_EQ(dialog.Y(), 127);
  EXPECT_EQ(dialog.Action2(), 6);
  EXPECT_EQ(dialog.Action1(), 1);
  EXPECT_EQ(dialog.PressDuration(), 10);
  // The relative dialog has no timer child.
  EXPECT_EQ(dialog.findChild<QTimer*>(), nullptr) << "no pointer sampling";

  TfrmMouseMoveRel defaults(nullptr);
  // Defaults move by 10 on each axis.
  EXPECT_EQ(QPoint(defaults.X(), defaults.Y()), QPoint(10, 10));
  EXPECT_EQ(defaults.PressDuration(), 50);
}

// ---------------------------------------------------------------- keyboard text

TEST(KeyboardTextDialog, ListsTheSpecialKeyNames) {
  TfrmKeyboardText dialog(nullptr);
  // The special list mirrors KeyboardTextSpecialNames in the same order.
  EXPECT_EQ(Items(dialog.lbSpecials), KeyboardTextSpecialNames());
}

TEST(KeyboardTextDialog, PresetsRangesAndAppending) {
  TfrmKeyboardText dialog(nullptr, QStringLiteral("Hello"), 150, 250);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Keyboard Text"));
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(dialog.spnDownDelay->minimum(), 10);
  EXPECT_EQ(dialog.spnDownDelay->maximum(), 60000);
  EXPECT_EQ(dialog.spnInterkeyDelay->minimum(), 10);
  EXPECT_EQ(dialog.spnInterkeyDelay->maximum(), 300000);
  EXPECT_EQ(dialog.KeyDownDelay(), 150);
  EXPECT_EQ(dialog.InterkeyDelay(), 250);

  ShowAndWait(&dialog);
  // The text field takes focus when shown.
  EXPECT_TRUE(dialog.memText->hasFocus());
  dialog.memText->moveCursor(QTextCursor::Start);  // appending ignores the cursor
  // Double-clicking ENTER adds "{ENTER}" after "Hello", although the cursor is at the start.
  DoubleClick(dialog.lbSpecials, dialog.lbSpecials->row(dialog.lbSpecials->findItems("ENTER", Qt::MatchExactly)[0]));
  EXPECT_EQ(dialog.Text(), QStringLiteral("Hello{ENTER}"));
}

TEST(KeyboardTextDialog, OneLineOfAtMost1000Characters) {
  // The CR and LF are stripped: "ab\r\ncd" becomes "abcd".
  TfrmKeyboardText dialog(nullptr, QStringLiteral("ab\r\ncd"));
  EXPECT_EQ(dialog.Text(), QStringLiteral("abcd")) << "line breaks of a preset are dropped";
  dialog.memText->moveCursor(QTextCursor::End);
  // Return and keypad Enter insert nothing, so only "e" is added.
  QTest::keyClick(dialog.memText, Qt::Key_Return);
  QTest::keyClick(dialog.memText, Qt::Key_Enter);
  QTest::keyClicks(dialog.memText, QStringLiteral("e"));
  EXPECT_EQ(dialog.Text(), QStringLiteral("abcde"));
  dialog.memText->insertPlainText(QStringLiteral("f\ng"));  // as a paste does
  EXPECT_EQ(dialog.Text(), QStringLiteral("abcdefg"));

  // 1005 characters are cut to 1000.
  dialog.memText->setPlainText(QString(1005, QLatin1Char('x')));
  EXPECT_EQ(dialog.Text().size(), 1000);

  dialog.memText->setPlainText(QString(995, QLatin1Char('x')));
  // 995 plus the five characters of "{TAB}" is exactly 1000.
  dialog.AppendKeyName(QStringLiteral("TAB"));
  EXPECT_EQ(dialog.Text().size(), 1000) << "{TAB} still fits";
  dialog.memText->setPlainText(QString(995, QLatin1Char('x')));
  // "{ENTER}" is seven characters and would make 1002, so nothing is added.
  dialog.AppendKeyName(QStringLiteral("ENTER"));
  EXPECT_EQ(dialog.Text(), QString(995, QLatin1Char('x'))) << "a name that does not fit whole is not cut off";
}

// ---------------------------------------------------------------- select macro

TEST(SelectMacroDialog, FirstRowPresetOkAndDoubleClickReturnRowAndName) {
  const QStringList names{"alpha", "Beta", "gamma"};
  // The first row starts current, so OK works without a choice.
  TfrmSelectMacro dialog(nullptr, names);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Macro"));
  EXPECT_EQ(dialog.lvMacros->headerItem()->text(0), QStringLiteral("Name"));
  EXPECT_EQ(dialog.lvMacros->columnCount(), 1);
  EXPECT_EQ(dialog.lvMacros->currentItem(), dialog.lvMacros->topLevelItem(0));
  dialog.lvMacros->setCurrentItem(dialog.lvMacros->topLevelItem(1));
  dialog.btnOk->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // MacroID is the row index of the chosen item.
  EXPECT_EQ(dialog.MacroID(), 1);
  EXPECT_EQ(dialog.MacroName(), QStringLiteral("Beta"));

  TfrmSelectMacro clicked(nullptr, names);
  ShowAndWait(&clicked);
  const QRect row = clicked.lvMacros->visualItemRect(clicked.lvMacros->topLevelItem(2));
  // A click then a double-click on the third row accepts with that row.
  QTest::mouseClick(clicked.lvMacros->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(clicked.lvMacros->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(clicked.result(), QDialog::Accepted);
  EXPECT_EQ(clicked.MacroID(), 2);
  EXPECT_EQ(clicked.MacroName(), QStringLiteral("gamma"));

  TfrmSelectMacro cancelled(nullptr, names);
  cancelled.btnCancel->click();
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
  // Cancelling gives -1 and an empty name.
  EXPECT_EQ(cancelled.MacroID(), -1);
  EXPECT_TRUE(cancelled.MacroName().isEmpty());
}

TEST(SelectMacroDialog, ReleaseOverEmptySpaceSelectsTheLastRow) {
  TfrmSelectMacro dialog(nullptr, {"a", "b", "c"});
  ShowAndWait(&dialog);
  // A point 5 px above the bottom of the viewport, below the three rows, as the assertion
  // confirms.
  const QPoint below(10, dialog.lvMacros->viewport()->height() - 5);
  ASSERT_EQ(dialog.lvMacros->itemAt(below), nullptr);
  QTest::mouseClick(dialog.lvMacros->viewport(), Qt::LeftButton, {}, below);
  QCoreApplication::processEvents();
  // A click over empty space makes the last row current and selected.
  EXPECT_EQ(dialog.lvMacros->currentItem(), dialog.lvMacros->topLevelItem(2));
  EXPECT_TRUE(dialog.lvMacros->topLevelItem(2)->isSelected()) << "shown selected, not only current";
  dialog.btnOk->click();
  EXPECT_EQ(dialog.MacroName(), QStringLiteral("c"));

  // With no macros OK is disabled, so clicking it leaves the id at -1.
  TfrmSelectMacro empty(nullptr, {});
  EXPECT_FALSE(empty.btnOk->isEnabled());
  empty.btnOk->click();
  EXPECT_EQ(empty.MacroID(), -1);
}

// ---------------------------------------------------------------- output joystick

TEST(SelectOutputDialogs, ButtonRangesAndName) {
  TfrmSelectOutputButton dialog(nullptr, 5, 200);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Output Joystick Button"));
  EXPECT_EQ(dialog.seButton->minimum(), 1);
  EXPECT_EQ(dialog.seButton->maximum(), 127);
  EXPECT_EQ(dialog.seDownDelay->minimum(), 10);
  EXPECT_EQ(dialog.seDownDelay->maximum(), 99999);
  EXPECT_EQ(dialog.seDownDelay->singleStep(), 100);
  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("Button Number (BXXX)")));
  EXPECT_TRUE(labels.contains(QStringLiteral("Down Delay (ms)")));
  // The button number is zero-padded to three digits after 'B': 5 gives "B005".
  EXPECT_EQ(dialog.ButtonStr(), QStringLiteral("B005"));
  EXPECT_EQ(dialog.DownDelay(), 200);
  dialog.seButton->setValue(127);
  EXPECT_EQ(dialog.ButtonStr(), QStringLiteral("B127"));
}

TEST(SelectOutputDialogs, HatPositionsAndSelection) {
  TfrmSelectOutputHat dialog(nullptr, 3, 300);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Output Joystick Hat"));
  // Eight positions, 45 degrees apart. HatNum is the row index.
  EXPECT_EQ(Items(dialog.lbHats), (QStringList{"H000", "H045", "H090", "H135", "H180", "H225", "H270", "H315"}));
  EXPECT_EQ(dialog.HatNum(), 3);
  EXPECT_EQ(dialog.DownDelay(), 300);
  EXPECT_EQ(dialog.seDownDelay->singleStep(), 100);
  EXPECT_EQ(TfrmSelectOutputHat(nullptr).HatNum(), 0) << "the first position by default";

  // With no position selected, OK is disabled.
  dialog.lbHats->clearSelection();
  EXPECT_FALSE(dialog.btnOk->isEnabled()) << "no position, nothing to write";
  dialog.lbHats->setCurrentRow(7);
  EXPECT_TRUE(dialog.btnOk->isEnabled());
  dialog.btnOk->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.HatNum(), 7);
}

TEST(SelectOutputDialogs, CurveGroupNeedsASelection) {
  const QStringList groups{"[DxWare].Docking", "[Pad].Race"};
  // Without a preset nothing is chosen, OK is disabled and clicking it does not accept.
  TfrmSelectCurveGroup adding(nullptr, groups);
  EXPECT_EQ(adding.windowTitle(), QStringLiteral("Select Curve Group"));
  EXPECT_TRUE(adding.CurveGroupName().isEmpty());
  EXPECT_FALSE(adding.btnOk->isEnabled());
  adding.btnOk->click();
  EXPECT_NE(adding.result(), QDialog::Accepted);
  ShowAndWait(&adding);
  // Double-clicking row 1 accepts with that group's name.
  DoubleClick(adding.lbCurveGroups, 1);
  EXPECT_EQ(adding.result(), QDialog::Accepted);
  EXPECT_EQ(adding.CurveGroupName(), QStringLiteral("[Pad].Race"));

  TfrmSelectCurveGroup editing(nullptr, groups, QStringLiteral("[DxWare].Docking"));
  EXPECT_EQ(editing.CurveGroupName(), QStringLiteral("[DxWare].Docking"));
  EXPECT_TRUE(editing.btnOk->isEnabled());
  // A preset missing from the list selects nothing.
  TfrmSelectCurveGroup unknown(nullptr, groups, QStringLiteral("[Gone].X"));
  EXPECT_TRUE(unknown.CurveGroupName().isEmpty());
}

// ---------------------------------------------------------------- escape

TEST(ScriptDialogEscape, EscapeClosesEveryDialogWithoutAResult) {
  using TMake = std::function<std::unique_ptr<QDialog>()>;
  // Each entry makes a fresh dialog, so every pass starts unshown with no result.
  const std::pair<const char*, TMake> dialogs[] = {
      {"send UDP", [] { return std::make_unique<TfrmSendUDP>(nullptr); }},
      {"mouse abs", [] { return std::make_unique<TfrmMouseMove>(nullptr); }},
      {"mouse rel", [] { return std::make_unique<TfrmMouseMoveRel>(nullptr); }},
      {"keyboard text", [] { return std::make_unique<TfrmKeyboardText>(nullptr); }},
      {"select macro", [] { return std::make_unique<TfrmSelectMacro>(nullptr, QStringList{"a"}); }},
      {"output button", [] { return std::make_unique<TfrmSelectOutputButton>(nullptr); }},
      {"output hat", [] { return std::make_unique<TfrmSelectOutputHat>(nullptr); }},
      {"curve group", [] { return std::make_unique<TfrmSelectCurveGroup>(nullptr, QStringList{"[DxWare].a"}, "[DxWare].a"); }},
      {"vkey", [] { return std::make_unique<TfrmEnterVKey>(nullptr); }},
      {"driver text", [] { return std::make_unique<TfrmKeyboardDriverText>(nullptr); }},
  };
  for (const auto& [name, make] : dialogs) {
    SCOPED_TRACE(name);
    const std::unique_ptr<QDialog> dialog = make();
    ShowAndWait(dialog.get());
    // Escape goes to the focused child if there is one, otherwise to the dialog itself.
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : dialog.get(),
                    Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
  }
}

// ---------------------------------------------------------------- key picker

TEST(EnterVKeyDialog, ListsAreSortedAndEveryNameIsKnown) {
  TfrmEnterVKey dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter VKey"));
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblHint"))->text(),
            QStringLiteral("Double-click on an item in the list."));
  const QStringList specials = Items(dialog.lbSpecialKeys);
  // The special keys are sorted as strings: LSHIFT is followed by NUMPAD0, and NUMPAD8 and NUMPAD9
  // are left out.
  EXPECT_EQ(specials.size(), 26);
  EXPECT_EQ(specials.first(), QStringLiteral("ARROWDOWN"));
  EXPECT_EQ(specials.mid(specials.indexOf(QStringLiteral("LSHIFT")), 3),
            (QStringList{"LSHIFT", "NUMPAD0", "NUMPAD1"}));
  EXPECT_EQ(specials.last(), QStringLiteral("TAB"));
  EXPECT_FALSE(specials.contains(QStringLiteral("NUMPAD8")));
  EXPECT_FALSE(specials.contains(QStringLiteral("NUMPAD9")));
  const QStringList functions = Items(dialog.lbFunctionKeys);
  // String order puts F10 to F12 before F2.
  EXPECT_EQ(functions.mid(0, 5), (QStringList{"F1", "F10", "F11", "F12", "F2"}));
  EXPECT_EQ(functions.size(), 12);
  // Every listed name must map to a nonzero virtual key.
  for (const QString& name : specials + functions) EXPECT_NE(KeyNameToVirtualKey(name), 0) << name.toStdString();
  EXPECT_EQ(Items(dialog.lbUpperCase).size(), 26);
  EXPECT_EQ(Items(dialog.lbLowerCase).first(), QStringLiteral("a"));
  EXPECT_EQ(Items(dialog.lbDigits), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST(EnterVKeyDialog, DoubleClickPicksAndCloses) {
  struct TPick {
    // A pointer to member chooses which of the dialog's lists each row uses.
    QListWidget* TfrmEnterVKey::*List;
    const char* Item;
    const char* Expected;
  };
  const TPick picks[] = {
      {&TfrmEnterVKey::lbSpecialKeys, "ENTER", "{ENTER}"},
      {&TfrmEnterVKey::lbLowerCase, "a", "a"},
      {&TfrmEnterVKey::lbUpperCase, "A", "A"},
      {&TfrmEnterVKey::lbDigits, "7", "7"},
      {&TfrmEnterVKey::lbFunctionKeys, "F5", "{F5}"},
  };
  for (const TPick& pick : picks) {
    SCOPED_TRACE(pick.Item);
    TfrmEnterVKey dialog(nullptr);
    ShowAndWait(&dialog);
    QListWidget* list = dialog.*pick.List;
    DoubleClick(list, list->row(list->findItems(QLatin1String(pick.Item), Qt::MatchExactly).value(0)));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // Special and function keys come back in braces; letters and digits come back plain.
    EXPECT_EQ(dialog.SelectedKey(), QLatin1String(pick.Expected));
  }
  TfrmEnterVKey cancelled(nullptr);
  cancelled.btnCancel->click();
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
  EXPECT_TRUE(cancelled.SelectedKey().isEmpty());
}

// ---------------------------------------------------------------- keyboard driver text

TEST(KeyboardDriverTextDialog, KeyButtonsAndSpecialsInsertAtTheCursor) {
  TfrmKeyboardDriverText dialog(nullptr, QStringLiteral("ab"), 20, 50);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Keyboard Text"));
  EXPECT_EQ(dialog.DownDelay(), 20);
  EXPECT_EQ(dialog.InterkeyDelay(), 50);
  const QStringList keys = Items(dialog.lbKeys);
  // Eight modifier keys come first, then a separator row starting with "---".
  EXPECT_EQ(keys.mid(0, 8), (QStringList{"LALT", "RALT", "LSHIFT", "RSHIFT", "LCTRL", "RCTRL", "LWIN", "RWIN"}));
  EXPECT_TRUE(keys[8].startsWith(QLatin1String("---")));
  EXPECT_EQ(keys.last(), QStringLiteral("KENTER"));

  QTextCursor cursor = dialog.memText->textCursor();
  // The cursor goes after "a", so each insert lands between "a" and "b" and the cursor moves past
  // it.
  cursor.setPosition(1);
  dialog.memText->setTextCursor(cursor);
  dialog.lbKeys->setCurrentRow(keys.indexOf(QStringLiteral("TAB")));
  dialog.btnDNUP->click();
  dialog.lbKeys->setCurrentRow(keys.indexOf(QStringLiteral("LSHIFT")));
  dialog.btnDN->click();
  dialog.btnUP->click();
  EXPECT_EQ(dialog.Text(), QStringLiteral("a[TAB_DNUP][LSHIFT_DN][LSHIFT_UP]b"));
  // Row 8 is the separator, which inserts nothing.
  dialog.lbKeys->setCurrentRow(8);
  dialog.btnDNUP->click();
  EXPECT_EQ(dialog.Text(), QStringLiteral("a[TAB_DNUP][LSHIFT_DN][LSHIFT_UP]b")) << "a separator inserts nothing";

  ShowAndWait(&dialog);
  dialog.memText->setPlainText(QString());
  const QStringList specials = Items(dialog.lbSpecials);
  ASSERT_TRUE(specials.first().startsWith(QLatin1String("--")));
  // Row 0 is a heading beginning with "--", which inserts nothing.
  DoubleClick(dialog.lbSpecials, 0);
  EXPECT_TRUE(dialog.Text().isEmpty()) << "a heading inserts nothing";
  DoubleClick(dialog.lbSpecials, specials.indexOf(QStringLiteral("[DELAY_0500]")));
  DoubleClick(dialog.lbSpecials, specials.indexOf(QStringLiteral("[TARGET_\"NONE\"]")));
  EXPECT_EQ(dialog.Text(), QStringLiteral("[DELAY_0500][TARGET_\"NONE\"]"));
  EXPECT_TRUE(specials.contains(QStringLiteral("[TARGET_\"Untitled - Notepad\"]")));
  EXPECT_TRUE(specials.contains(QStringLiteral("trigger_sync")));
}

TEST(KeyboardDriverTextDialog, LinesAreJoinedWithCrLf) {
  TfrmKeyboardDriverText dialog(nullptr, QStringLiteral("one\r\ntwo"));
  // The CRLF preset becomes two blocks, and Text joins the blocks back with CRLF.
  EXPECT_EQ(dialog.memText->blockCount(), 2);
  EXPECT_EQ(dialog.Text(), QStringLiteral("one\r\ntwo"));
  dialog.memText->moveCursor(QTextCursor::End);
  QTest::keyClick(dialog.memText, Qt::Key_Return);
  QTest::keyClicks(dialog.memText, QStringLiteral("3"));
  EXPECT_EQ(dialog.Text(), QStringLiteral("one\r\ntwo\r\n3"));
}

TEST(KeyboardDriverTextDialog, TestSendsAfter250msAndReenablesAfter2s) {
  QStringList sent;
  // The last argument receives the text and both delays when a test send fires.
  TfrmKeyboardDriverText dialog(nullptr, QStringLiteral("Hi\r\nthere"), 30, 40,
                                [&sent](const QString& AText, int ADown, int AInterkey) {
                                  sent << QStringLiteral("%1|%2|%3").arg(AText).arg(ADown).arg(AInterkey);
                                });
  EXPECT_EQ(dialog.tmrTestSend->interval(), 250);
  EXPECT_EQ(dialog.tmrTestEnable->interval(), 2000);
  // The click disables the button and starts the 250 ms send timer. The 2000 ms timer turns the
  // button back on later.
  dialog.btnTest->click();
  EXPECT_FALSE(dialog.btnTest->isEnabled());
  EXPECT_TRUE(sent.isEmpty()) << "nothing is sent at once";
  EXPECT_TRUE(QTest::qWaitFor([&] { return sent.size() == 1; }, 2000));
  EXPECT_EQ(sent.first(), QStringLiteral("Hi\r\nthere|30|40"));
  EXPECT_FALSE(dialog.btnTest->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.btnTest->isEnabled(); }, 4000));
  // The whole cycle sends once.
  EXPECT_EQ(sent.size(), 1);
}

}  // namespace
