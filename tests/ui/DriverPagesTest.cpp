/*
 * Tests the output pages of the main window over a simulated engine: the joystick, absolute mouse,
 * relative mouse and keyboard pages, the driver dialog, the Output menu actions and the keystroke
 * editor. The fixture shows the window, runs the startup handler at once so the virtual devices
 * are checked out, switches to the Output tab, finds the four pages and clears the simulated HID
 * reports. Each test then starts with no reports. Expected reports are compared byte for byte or
 * with the report builders, and memo contents are read through Lines, which drops the initial
 * note.
 */
#include "app/Engine.h"
#include "drivers/JoyReport.h"
#include "drivers/KeyboardReport.h"
#include "drivers/MouseReport.h"
#include "platform/sim/SimPlatform.h"
#include "ui/DriverInfoDialog.h"
#include "ui/AxisDisplay.h"
#include "ui/DriverParts.h"
#include "ui/JoystickOutputPage.h"
#include "ui/KeyboardOutputPage.h"
#include "ui/MainWindow.h"
#include "ui/MouseAbsPage.h"
#include "ui/MouseRelPage.h"
#include "ui/ScriptDialogs.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// Each int keeps only its low byte, so the expected HID reports can be written as plain numbers
// such as 0xE8.
QByteArray Bytes(std::initializer_list<int> AValues) {
  QByteArray bytes;
  for (int value : AValues) bytes.append(static_cast<char>(value));
  return bytes;
}

// Returns null when no item has the caption. Callers trigger the result directly, so the caption
// must exist.
QAction* PopupItem(const QMenu* AMenu, const QString& ACaption) {
  for (QAction* item : AMenu->actions())
    if (item->text() == ACaption) return item;
  return nullptr;
}

// The window shown over a running engine: the virtual devices are checked out.
class DriverPagesTest : public TSimEngineTest {
protected:
  DriverPagesTest() {
    Window = std::make_unique<TfrmMain>(Engine);
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    // The startup timer's handler is called directly instead of waiting for the timer.
    Engine.tmrStartupTimerTimer();
    Output = Window->findChild<QTabWidget*>(QStringLiteral("pcOutput"));
    Window->findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentWidget(Output);
    JoystickPage = Window->findChild<TJoystickOutputPage*>();
    MouseAbsPage = Window->findChild<TMouseAbsPage*>();
    MouseRelPage = Window->findChild<TMouseRelPage*>();
    KeyboardPage = Window->findChild<TKeyboardOutputPage*>();
    // Reports written during startup are cleared, so each test's Reports lists hold only its own.
    Sim.Hid->ClearReports();
  }
  ~DriverPagesTest() override { Window.reset(); }

  void ShowPage(QWidget* APage) {
    Output->setCurrentWidget(APage);
    ASSERT_TRUE(APage->isVisible());
  }
  // The memo's lines after its initial text.
  static QStringList Lines(const QPlainTextEdit* AMemo) {
    // Splitting on newlines and removing every line equal to the initial note leaves only logged
    // lines; an empty memo gives one empty string.
    QStringList lines = AMemo->toPlainText().split(QLatin1Char('\n'));
    lines.removeAll(TDriverLogMemo::InitialText());
    return lines;
  }

  std::unique_ptr<TfrmMain> Window;
  QTabWidget* Output = nullptr;
  TJoystickOutputPage* JoystickPage = nullptr;
  TMouseAbsPage* MouseAbsPage = nullptr;
  TMouseRelPage* MouseRelPage = nullptr;
  TKeyboardOutputPage* KeyboardPage = nullptr;
};

TEST_F(DriverPagesTest, MemosStartWithTheirNoteAndTakeLinesOnlyWhileSeen) {
  for (const QPlainTextEdit* memo : {static_cast<QPlainTextEdit*>(MouseAbsPage->Memo()), static_cast<QPlainTextEdit*>(MouseRelPage->Memo()),
                                     static_cast<QPlainTextEdit*>(KeyboardPage->Memo())}) {
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("This log is populated only when visible."));
    EXPECT_TRUE(memo->isReadOnly());
  }
  ShowPage(MouseRelPage);
  TDriverLinks& links = Engine.DriverLinks();
  links.MouseAbsActivity(QStringLiteral("abs while hidden"));
  links.MouseRelActivity(QStringLiteral("rel while shown"));
  // Activity for a page that is not the current Output page is dropped, not queued. A shown memo
  // prefixes each line with "> ".
  EXPECT_EQ(Lines(MouseAbsPage->Memo()), QStringList{}) << "the Mouse Abs page is not the current one";
  EXPECT_EQ(Lines(MouseRelPage->Memo()), QStringList{QStringLiteral("> rel while shown")});

  // Each memo gets its own lines: the reset lines of the links too.
  ShowPage(MouseAbsPage);
  // Both links are reset, but only the shown Mouse Abs memo takes its reset line; the hidden Rel
  // memo keeps only its earlier line.
  links.MouseAbs().Reset();
  links.MouseRel().Reset();
  EXPECT_EQ(Lines(MouseAbsPage->Memo()), QStringList{QStringLiteral("> Mouse abs driver reset.")});
  EXPECT_EQ(Lines(MouseRelPage->Memo()), QStringList{QStringLiteral("> rel while shown")});

  Window->showMinimized();
  links.MouseAbsActivity(QStringLiteral("while minimised"));
  // A minimised window counts as not visible, so the line count stays at the one reset line.
  EXPECT_EQ(Lines(MouseAbsPage->Memo()).size(), 1) << "nothing while the window is minimised";
}

TEST_F(DriverPagesTest, MemoPopupsClearAndResetTheirDriver) {
  struct TCase {
    const char* Name;
    QWidget* Page;
    TDriverLogMemo* Memo;
    QString Product;
    QByteArray Reset;
  };
  const TCase cases[] = {
      {"abs", MouseAbsPage, MouseAbsPage->Memo(), HidProductMouseAbs, MouseAbsResetReport()},
      {"rel", MouseRelPage, MouseRelPage->Memo(), HidProductMouseRel, MouseRelResetReport()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowPage(c.Page);
    QMenu* popup = c.Memo->PopupMenu();
    Sim.Hid->ClearReports();
    // Reset Driver sends exactly one reset report to that product and logs one line. Clear then
    // empties the memo completely, initial note included.
    PopupItem(popup, QStringLiteral("Reset Driver"))->trigger();
    EXPECT_EQ(Sim.Hid->Reports(c.Product), QList<QByteArray>{c.Reset});
    EXPECT_EQ(Lines(c.Memo).size(), 1);
    PopupItem(popup, QStringLiteral("Clear"))->trigger();
    EXPECT_TRUE(c.Memo->toPlainText().isEmpty());
  }
  ShowPage(KeyboardPage);
  Sim.Hid->ClearReports();
  PopupItem(KeyboardPage->Memo()->PopupMenu(), QStringLiteral("Reset Driver"))->trigger();
  // The link's own line, then the window's.
  EXPECT_EQ(Lines(KeyboardPage->Memo()), (QStringList{QStringLiteral("> Keyboard Driver reset."), QStringLiteral("> Keyboard driver reset.")}));
  EXPECT_EQ(Sim.Hid->Reports(HidProductKeyboard), QList<QByteArray>{BuildKeyboardReport(TKeyboardCommand::kcReset)});
}

TEST_F(DriverPagesTest, AbsTesterMovesHalfASecondAfterTheRelease) {
  ShowPage(MouseAbsPage);
  TMouseTester* tester = MouseAbsPage->Tester();
  // Both coordinates start at 16384, the middle of the 0 to 32767 range; values outside it are
  // clamped, as Y at 40000 shows.
  EXPECT_EQ(tester->X()->value(), 16384);
  EXPECT_EQ(tester->Y()->value(), 16384);
  EXPECT_EQ(tester->MoveButton()->text(), QStringLiteral("Move Cursor to Abs Coords"));
  tester->X()->setValue(1000);
  tester->Y()->setValue(40000);  // beyond the range: 32767
  EXPECT_EQ(tester->Y()->value(), 32767);

  QTest::mousePress(tester->MoveButton(), Qt::LeftButton);
  Sim.Timers->Advance(600ms);
  // Pressing the button does nothing even after 600 ms; only the release starts the 500 ms delay.
  EXPECT_TRUE(Sim.Hid->Reports(HidProductMouseAbs).isEmpty()) << "a press alone moves nothing";
  QTest::mouseRelease(tester->MoveButton(), Qt::LeftButton);
  // At 499 ms after release nothing is sent or logged. The last millisecond sends one report and
  // logs "> 1000, 32767".
  Sim.Timers->Advance(499ms);
  EXPECT_TRUE(Sim.Hid->Reports(HidProductMouseAbs).isEmpty());
  EXPECT_EQ(Lines(MouseAbsPage->Memo()), QStringList{});
  Sim.Timers->Advance(1ms);
  // Command 2, no buttons, X 1000 (03E8h) and Y 32767 (7FFFh) little-endian, padding.
  EXPECT_EQ(Sim.Hid->Reports(HidProductMouseAbs), QList<QByteArray>{Bytes({1, 2, 0, 0xE8, 0x03, 0xFF, 0x7F, 0})});
  EXPECT_EQ(Lines(MouseAbsPage->Memo()), QStringList{QStringLiteral("> 1000, 32767")});
  tester->X()->setValue(-5);
  EXPECT_EQ(tester->X()->value(), 0);
}

TEST_F(DriverPagesTest, RelTesterMovesBySignedSteps) {
  ShowPage(MouseRelPage);
  TMouseTester* tester = MouseRelPage->Tester();
  // Steps start at 10 and are limited to -127 through 127.
  EXPECT_EQ(tester->X()->value(), 10);
  EXPECT_EQ(tester->Y()->value(), 10);
  tester->X()->setValue(-200);
  tester->Y()->setValue(200);
  EXPECT_EQ(tester->X()->value(), -127);
  EXPECT_EQ(tester->Y()->value(), 127);
  QTest::mouseClick(tester->MoveButton(), Qt::LeftButton);
  Sim.Timers->Advance(499ms);
  EXPECT_TRUE(Sim.Hid->Reports(HidProductMouseRel).isEmpty());
  Sim.Timers->Advance(1ms);
  // After the 500 ms delay the signed steps go out as single bytes: -127 as 0x81 and 127 as 0x7F.
  // Only the relative product receives a report.
  EXPECT_EQ(Sim.Hid->Reports(HidProductMouseRel), QList<QByteArray>{Bytes({1, 2, 0, 0x81, 0x7F, 0})});
  EXPECT_EQ(Lines(MouseRelPage->Memo()), QStringList{QStringLiteral("> -127, 127")});
  EXPECT_TRUE(Sim.Hid->Reports(HidProductMouseAbs).isEmpty());
}

TEST_F(DriverPagesTest, CursorPositionFollowsThePointerWhileThePageIsShown) {
  ShowPage(MouseAbsPage);
  auto* x = MouseAbsPage->findChild<QLabel*>(QStringLiteral("lblCursorX"));
  auto* y = MouseAbsPage->findChild<QLabel*>(QStringLiteral("lblCursorY"));
  // Two screens side by side, the left one at negative x.
  const QList<QRect> screens{QRect(-1920, 0, 1920, 1080), QRect(0, 0, 1920, 1080)};
  Sim.Desktop->PointerNow = TPointerSample{QPoint(0, 540), screens};
  Sim.Timers->Advance(30ms);
  EXPECT_EQ(x->text(), QStringLiteral("16384"));
  EXPECT_EQ(y->text(), QStringLiteral("16384"));
  Sim.Desktop->PointerNow = TPointerSample{QPoint(-1920, 0), screens};
  Sim.Timers->Advance(30ms);
  EXPECT_EQ(x->text(), QStringLiteral("0"));
  EXPECT_EQ(y->text(), QStringLiteral("0"));

  ShowPage(MouseRelPage);
  Sim.Desktop->PointerNow = TPointerSample{QPoint(0, 540), screens};
  Sim.Timers->Advance(300ms);
  // With the page hidden, 300 ms of samples change nothing; showing it again samples at once
  // without waiting for the timer.
  EXPECT_EQ(x->text(), QStringLiteral("0")) << "not sampled while the page is hidden";
  ShowPage(MouseAbsPage);
  EXPECT_EQ(x->text(), QStringLiteral("16384")) << "sampled at once when shown again";
}

TEST_F(DriverPagesTest, JoystickPageShowsTheReadBackAndResetsTheDriver) {
  ShowPage(JoystickPage);
  TDriverLinks& links = Engine.DriverLinks();
  links.SetJoyButton(1, true);
  links.SetJoyButton(17, true);
  links.SetJoyHat(2, true);
  TData axes;
  // The read-back shows each raw value less 16383: rY at 0 shows -16383 and wheel at 32767 shows
  // 16384, on gauges from -16384 to 16384.
  axes.X = axes.Y = axes.Z = axes.rX = axes.rZ = axes.slider = axes.dial = axes.wheel = 16383;
  axes.rY = 0;
  axes.wheel = 32767;
  links.SendJoyAxes(axes);
  // The report must be delivered back and a 10 ms refresh must pass before the display shows it.
  Sim.Hid->DeliverInput();
  Sim.Timers->Advance(10ms);
  const bwkTsAxis32* display = JoystickPage->findChild<bwkTsAxis32*>(QStringLiteral("axOutput"));
  ASSERT_TRUE(display);
  EXPECT_EQ(display->Gauge(TAxisID::aidRy).Val, -16383);
  EXPECT_EQ(display->Gauge(TAxisID::aidWheel).Val, 16384);
  EXPECT_EQ(display->Gauge(TAxisID::aidTx).Val, 0);
  EXPECT_EQ(display->Gauge(TAxisID::aidTx).Min, -16384);
  EXPECT_EQ(display->Gauge(TAxisID::aidTx).Max, 16384);
  EXPECT_FALSE(display->ShowVal()) << "axis values are off by default";

  // The reset report: centred axes and hat, nothing pressed.
  Sim.Hid->ClearReports();
  PopupItem(JoystickPage->PopupMenu(), QStringLiteral("Reset Driver"))->trigger();
  // The reset goes to the joystick product only; after it is read back, the buttons and hat texts
  // are empty and rY shows centred.
  EXPECT_EQ(Sim.Hid->Reports(HidProductJoystick), QList<QByteArray>{JoyResetReport()});
  EXPECT_TRUE(Sim.Hid->Reports(HidProductMouseAbs).isEmpty()) << "the joystick only";
  Sim.Hid->DeliverInput();
  Sim.Timers->Advance(10ms);
  EXPECT_EQ(display->ButtonsText(), QString());
  EXPECT_EQ(display->HatText(), QString());
  EXPECT_EQ(display->Gauge(TAxisID::aidRy).Val, 0);
}

TEST_F(DriverPagesTest, JoystickReadBackText) {
  ShowPage(JoystickPage);
  TDriverLinks& links = Engine.DriverLinks();
  links.SetJoyButton(1, true);
  links.SetJoyButton(17, true);
  links.SetJoyHat(2, true);
  Sim.Hid->DeliverInput();
  const bwkTsAxis32* display = JoystickPage->Display();
  EXPECT_EQ(display->ButtonsText(), QString()) << "shown on the next refresh";
  Sim.Timers->Advance(10ms);
  // Pressed buttons are listed as three-digit numbers joined by "+", and hat position 2 reads
  // H090.
  EXPECT_EQ(display->ButtonsText(), QStringLiteral("B001+B017"));
  EXPECT_EQ(display->HatText(), QStringLiteral("H090"));

  // Not refreshed while the window is minimised, nor while the page is hidden.
  links.SetJoyHat(2, false);
  Sim.Hid->DeliverInput();
  Window->showMinimized();
  // While minimised, 50 ms of refreshes leave the old hat text; restoring refreshes within 10 ms.
  Sim.Timers->Advance(50ms);
  EXPECT_EQ(display->HatText(), QStringLiteral("H090"));
  Window->showNormal();
  Sim.Timers->Advance(10ms);
  EXPECT_EQ(display->HatText(), QString());
  links.SetJoyHat(4, true);
  Sim.Hid->DeliverInput();
  ShowPage(MouseAbsPage);
  Sim.Timers->Advance(50ms);
  EXPECT_EQ(display->HatText(), QString());
  ShowPage(JoystickPage);
  // Hat position 4, delivered while the page was hidden, shows as H180 as soon as the page is
  // shown again.
  EXPECT_EQ(display->HatText(), QStringLiteral("H180")) << "refreshed at once when shown again";
}

TEST_F(DriverPagesTest, JoystickDisplayKeepsItsFoldsInTheSettings) {
  ShowPage(JoystickPage);
  bwkTsAxis32* display = JoystickPage->Display();
  EXPECT_TRUE(display->Interactive());
  EXPECT_TRUE(display->ButtonsFolded() && display->HatFolded()) << "both folded by default";
  QApplication::processEvents();
  // The viewport is sized to the layout's full height, so no row needs scrolling.
  EXPECT_EQ(display->viewport()->height(), display->Layout().EffectiveHeight) << "every row shows without scrolling";
  const auto headerCentre = [&](TAxisRowKind AKind) {
    for (const TAxisRow& row : display->Layout().Rows)
      if (row.Kind == AKind) return row.Rect.center();
    return QPoint();
  };
  // Clicking a header row toggles its fold and writes it to the settings: the first click unfolds
  // buttons, the second refolds them and unfolds the hat.
  QTest::mouseClick(display->PaintBox(), Qt::LeftButton, {}, headerCentre(TAxisRowKind::rkButtonsRow));
  EXPECT_FALSE(Engine.Settings().OutputButtonsFolded);
  EXPECT_TRUE(Engine.Settings().OutputHatFolded);
  QTest::mouseClick(display->PaintBox(), Qt::LeftButton, {}, headerCentre(TAxisRowKind::rkHatRow));
  EXPECT_TRUE(Engine.Settings().OutputButtonsFolded);
  EXPECT_FALSE(Engine.Settings().OutputHatFolded);

  // A new page starts from the settings.
  TJoystickOutputPage page(Engine, nullptr);
  EXPECT_TRUE(page.Display()->ButtonsFolded());
  EXPECT_FALSE(page.Display()->HatFolded());
}

// Counts the voice grammar's rebuilds.
class TVoiceCounter final : public IProfileObservers {
public:
  void ReapplyVoice() override { ++Voice; }
  void TriggersChanged() override {}
  void ApplyOutputAxisGroup() override {}
  int Voice = 0;
};

TEST_F(DriverPagesTest, DriverDialogOkStoresTrimmedAndCancelStoresNothing) {
  TVoiceCounter voice;
  Engine.AddProfileObserver(voice);
  bwkTSettings& s = Engine.Settings();
  EXPECT_EQ(s.BindResetDriver, QStringLiteral("Reset drivers"));
  QAction* drivers = Window->Action(QStringLiteral("actOutputDrivers"));
  ASSERT_TRUE(drivers->isEnabled());

  WhenOpen<TfrmDriverInfo>([](TfrmDriverInfo* ADialog) {
    EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Brindlewerk Virtual Device Drivers"));
    EXPECT_TRUE(ADialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(ADialog->edtBindResetDriver->text(), QStringLiteral("Reset drivers"));
    EXPECT_EQ(ADialog->cbShowAxisValues->toolTip(), QStringLiteral("Shows axis values in the Output/Joystick tab."));
    ADialog->edtBindResetDriver->setText(QStringLiteral("  clear everything \t"));
    ADialog->cbShowAxisValues->setChecked(true);
    // Cancel leaves both the bind text and the checkbox setting unchanged and triggers no voice
    // rebuild.
    ADialog->btnCancel->click();
  });
  drivers->trigger();
  EXPECT_EQ(s.BindResetDriver, QStringLiteral("Reset drivers"));
  EXPECT_FALSE(s.HIDShowAxisValues);
  EXPECT_EQ(voice.Voice, 0);

  WhenOpen<TfrmDriverInfo>([](TfrmDriverInfo* ADialog) {
    ADialog->edtBindResetDriver->setText(QStringLiteral("  clear everything \t"));
    ADialog->cbShowAxisValues->setChecked(true);
    ADialog->btnOk->click();
  });
  drivers->trigger();
  // OK stores the bind text with surrounding spaces and the tab removed, stores the checkbox,
  // rebuilds the voice grammar once and turns on axis values on the joystick page at once.
  EXPECT_EQ(s.BindResetDriver, QStringLiteral("clear everything"));
  EXPECT_TRUE(s.HIDShowAxisValues);
  EXPECT_EQ(voice.Voice, 1);
  EXPECT_TRUE(JoystickPage->Display()->ShowVal())
      << "the Joystick page shows values at once";

  WhenOpen<TfrmDriverInfo>([](TfrmDriverInfo* ADialog) {
    EXPECT_EQ(ADialog->edtBindResetDriver->text(), QStringLiteral("clear everything"));
    EXPECT_TRUE(ADialog->cbShowAxisValues->isChecked());
    // The dialog reopens with the stored values; Escape closes it without any further rebuild.
    QTest::keyClick(ADialog, Qt::Key_Escape);
  });
  drivers->trigger();
  EXPECT_EQ(voice.Voice, 1) << "Escape closes without storing";
}

TEST_F(DriverPagesTest, ResetAllDriversNowResetsEveryDevice) {
  ShowPage(MouseAbsPage);
  WhenOpen<TfrmDriverInfo>([](TfrmDriverInfo* ADialog) {
    // Reset All sends every device its reset report even though the dialog is then cancelled, and
    // the shown Mouse Abs memo logs the reset.
    ADialog->btnResetAll->click();
    ADialog->btnCancel->click();
  });
  Window->Action(QStringLiteral("actOutputDrivers"))->trigger();
  EXPECT_EQ(Sim.Hid->Reports(HidProductJoystick), QList<QByteArray>{JoyResetReport()});
  EXPECT_EQ(Sim.Hid->Reports(HidProductMouseAbs), QList<QByteArray>{MouseAbsResetReport()});
  EXPECT_EQ(Sim.Hid->Reports(HidProductMouseRel), QList<QByteArray>{MouseRelResetReport()});
  EXPECT_EQ(Lines(MouseAbsPage->Memo()), QStringList{QStringLiteral("> Mouse abs driver reset.")});
}

TEST_F(DriverPagesTest, OutputMenuClearsAndResets) {
  TDriverLinks& links = Engine.DriverLinks();
  // Each page is made current in turn while all three kinds of activity are logged, so each memo
  // takes only the lines sent while it was shown: one mouse line each and two keyboard reset
  // lines.
  const auto fill = [&] {
    for (QWidget* page : {static_cast<QWidget*>(MouseAbsPage), static_cast<QWidget*>(MouseRelPage),
                          static_cast<QWidget*>(KeyboardPage)}) {
      Output->setCurrentWidget(page);
      links.MouseAbsActivity(QStringLiteral("abs"));
      links.MouseRelActivity(QStringLiteral("rel"));
      links.ResetKeyboard();
    }
    ASSERT_EQ(Lines(MouseAbsPage->Memo()).size(), 1);
    ASSERT_EQ(Lines(MouseRelPage->Memo()).size(), 1);
    ASSERT_EQ(Lines(KeyboardPage->Memo()).size(), 2);
  };
  struct TCase {
    const char* Action;
    bool AbsCleared, RelCleared, KeyboardCleared;
  };
  const TCase cases[] = {
      {"actOutputMouseClearLog", true, true, false},
      {"actOutputMouseClear", true, false, false},
      {"actOutputKeyboardClearLog", false, false, true},
      {"actOutputKeyboardClear", false, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    MouseAbsPage->Memo()->clear();
    MouseRelPage->Memo()->clear();
    KeyboardPage->Memo()->clear();
    fill();
    Window->Action(QLatin1String(c.Action))->trigger();
    EXPECT_EQ(MouseAbsPage->Memo()->toPlainText().isEmpty(), c.AbsCleared);
    EXPECT_EQ(MouseRelPage->Memo()->toPlainText().isEmpty(), c.RelCleared);
    EXPECT_EQ(KeyboardPage->Memo()->toPlainText().isEmpty(), c.KeyboardCleared);
  }

  Sim.Hid->ClearReports();
  // The mouse reset action resets both mouse devices and leaves the joystick alone.
  Window->Action(QStringLiteral("actOutputMouseResetDriver"))->trigger();
  EXPECT_EQ(Sim.Hid->Reports(HidProductMouseAbs), QList<QByteArray>{MouseAbsResetReport()});
  EXPECT_EQ(Sim.Hid->Reports(HidProductMouseRel), QList<QByteArray>{MouseRelResetReport()});
  EXPECT_TRUE(Sim.Hid->Reports(HidProductJoystick).isEmpty());

  ShowPage(KeyboardPage);
  KeyboardPage->Memo()->clear();
  Window->Action(QStringLiteral("actOutputKeyboardResetDriver"))->trigger();
  EXPECT_EQ(Lines(KeyboardPage->Memo()), (QStringList{QStringLiteral("> Keyboard Driver reset."), QStringLiteral("> Keyboard driver reset.")}));
}

TEST_F(DriverPagesTest, KeystrokeEditorKeepsTheLastTextAndDelaysOnOk) {
  bwkTSettings& s = Engine.Settings();
  s.RecentKeyboardTesterText = QStringLiteral("one\r\ntwo");
  s.RecentKeyboardTestDownDelay = 30;
  s.RecentKeyboardTestInterkeyDelay = 70;
  ShowPage(KeyboardPage);
  EXPECT_EQ(KeyboardPage->EditorButton()->text(), QStringLiteral("Keystroke Editor..."));

  WhenOpen<TfrmKeyboardDriverText>([](TfrmKeyboardDriverText* ADialog) {
    // The stored text uses CRLF line breaks and the dialog shows plain newlines; Cancel stores
    // neither the edited text nor the delays.
    EXPECT_EQ(ADialog->memText->toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(ADialog->spnDownDelay->value(), 30);
    EXPECT_EQ(ADialog->spnInterkeyDelay->value(), 70);
    ADialog->memText->setPlainText(QStringLiteral("changed"));
    ADialog->spnDownDelay->setValue(45);
    ADialog->btnCancel->click();
  });
  QTest::mouseClick(KeyboardPage->EditorButton(), Qt::LeftButton);
  EXPECT_EQ(s.RecentKeyboardTesterText, QStringLiteral("one\r\ntwo"));
  EXPECT_EQ(s.RecentKeyboardTestDownDelay, 30);

  WhenOpen<TfrmKeyboardDriverText>([](TfrmKeyboardDriverText* ADialog) {
    ADialog->memText->setPlainText(QStringLiteral("[LCTRL_DN]a\nb"));
    ADialog->spnDownDelay->setValue(45);
    ADialog->spnInterkeyDelay->setValue(90);
    ADialog->btnOk->click();
  });
  QTest::mouseClick(KeyboardPage->EditorButton(), Qt::LeftButton);
  // OK stores the text converted back to CRLF along with both delays.
  EXPECT_EQ(s.RecentKeyboardTesterText, QStringLiteral("[LCTRL_DN]a\r\nb"));
  EXPECT_EQ(s.RecentKeyboardTestDownDelay, 45);
  EXPECT_EQ(s.RecentKeyboardTestInterkeyDelay, 90);
}

}  // namespace
