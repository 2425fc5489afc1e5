/*
 * Checks the main window built over the simulated engine fixture. The tests cover the menu tree
 * and captions, the menu letters, the single shortcut, and how Help and Tools hand off to the
 * desktop and to launched programs. They also cover the two-step close with its shutdown notice,
 * tooltips following the setting, and the page, splitter and first-run state kept in the settings.
 * Persistence is checked by closing one window, copying the simulated settings keys into a second
 * simulated platform over the same folder, and building a fresh engine and window from it.
 */
#include "app/ActionRules.h"
#include "app/Engine.h"
#include "core/SKWProfile.h"
#include "platform/sim/SimPlatform.h"
#include "ui/MainWindow.h"
#include "ui/WebPage.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPointer>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSet>
#include <QUrl>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

namespace {

// Visible captions of a menu's actions in order, skipping separators. A submenu counts by the
// caption of its menu action, e.g. "Other Devices" in the Input menu.
QStringList Captions(const QMenu* AMenu) {
  QStringList captions;
  for (const QAction* action : AMenu->actions())
    if (!action->isSeparator()) captions << action->text();
  return captions;
}

class MainWindowTest : public TSimEngineTest {};

TEST_F(MainWindowTest, CaptionMenusAndLogPage) {
  TfrmMain window(Engine);
  // The title ends with the version macro given at build time.
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Stickweave ") + QStringLiteral(STICKWEAVE_VERSION));

  QStringList titles;
  for (const QAction* action : window.menuBar()->actions()) titles << action->text();
  // Menu bar titles keep their "&" letter markers, so they are compared as stored.
  EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Input", "&Profile", "&Macro", "&Trigger", "&Script", "&Output", "Too&ls",
                                 "&Help"}));

  struct TMenuCase {
    const char* Menu;
    QStringList Captions;
  };
  // The object name of each menu, submenus included, with the captions it should list.
  const TMenuCase menus[] = {
      {"mnuFile", {"Exit"}},
      {"mnuView", {"Theme", "Reset Layout", "Magnifier", "Stay on Top", "Tooltips"}},
      {"mnuInput", {"Voice...", "3DxWare...", "Other Devices"}},
      {"mnuInputOtherDevices", {"Add...", "Delete..."}},
      {"mnuProfile", {"New...", "Rename...", "Duplicate...", "Edit Target...", "Import...", "Backup...", "Explore...", "Delete..."}},
      {"mnuMacro", {"New...", "Rename...", "Duplicate...", "Run", "Stop All Running Macros", "Toggle Enable/Disable", "Delete..."}},
      {"mnuTrigger", {"Voice...", "Single Button or Combo...", "Single-Button Down...", "Single-Button Up...", "3DxWare Taps",
                      "External", "Digital", "Edit...", "Toggle Enable/Disable", "Delete..."}},
      {"mnuTrigger3DxWareTaps", {"1 Tap", "2 Taps", "3 Taps", "4 Taps"}},
      {"mnuTriggerDigital", {"- Rx", "+ Rx", "- Ry", "+ Ry", "- Rz", "+ Rz", "- Tx", "+ Tx", "- Ty", "+ Ty", "- Tz", "+ Tz"}},
      {"mnuTriggerExternal", {"UDP...", "Configure UDP Trigger Server...", "TCP/IP...", "Configure TCP/IP Trigger Server..."}},
      {"mnuScript", {"Joystick (Driver)", "Mouse (Driver)", "Keyboard (Driver)...", "Keyboard (SendInput)", "External",
                     "Pause...", "Comment...", "Curve Group...", "Repeat START...", "Repeat END", "Macro SYNCH...",
                     "Macro ASYNC...", "Change Profile...", "Reset Drivers", "Stop All Running Macros",
                     "Toggle Enabled/Disabled", "Delete...", "Up", "Down", "Edit..."}},
      {"mnuScriptJoystick", {"Button [DOWN/UP]...", "Button [DOWN]...", "Button [UP]...", "Hat [DOWN/UP]...", "Hat [DOWN]...", "Hat [UP]..."}},
      {"mnuScriptMouse", {"Mouse Move Abs (Driver)...", "Mouse Move Relative (Driver)..."}},
      {"mnuScriptSendInput", {"Key [DOWN]...", "Key [UP]...", "Text..."}},
      {"mnuScriptExternal", {"Run File...", "Send UDP...", "Play Sound..."}},
      {"mnuOutput", {"Drivers...", "Joystick", "Mouse", "Keyboard"}},
      {"mnuOutputJoystick", {"Edit Source...", "Bind Button or Hat", "Bind Axis - Left", "Bind Axis - Both", "Bind Axis - Right",
                             "Clear Source", "Clear All Sources..."}},
      {"mnuOutputMouse", {"Clear Log", "Clear", "Reset Driver"}},
      {"mnuTools", {"TCP/IP Remote...", "UDP Trigger Sender...", "Script Send UDP Receiver...", "Window Size", "Debug"}},
      {"mnuToolsWindowSize", {"1024 x 720"}},
      {"mnuHelp", {"Online Forums...", "Online Knowledge Base...", "About..."}},
  };
  for (const auto& m : menus) {
    SCOPED_TRACE(m.Menu);
    const auto* menu = window.findChild<QMenu*>(QLatin1String(m.Menu));
    // A missing menu ends the test here instead of the code dereferencing null.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(menu), m.Captions);
  }

  // What this build does not have yet stays disabled rather than pretending.
  for (const char* name : {"actMacroNew", "actScriptAddPause"})
    EXPECT_FALSE(window.Action(QLatin1String(name))->isEnabled()) << name;
  // These actions need no profile or macro, so they are on from the start.
  for (const char* name : {"actFileExit", "actViewTheme", "actViewResetLayout", "actViewStayOnTop", "actViewTooltips",
                           "actToolsWindowSize1024x720", "actToolsDebug", "actHelpAbout", "actProfileNew", "actProfileImport",
                           "actInputVoice"})
    EXPECT_TRUE(window.Action(QLatin1String(name))->isEnabled()) << name;

  // The log page starts with the engine's startup line.
  EXPECT_EQ(window.LogArea()->toPlainText().split(QLatin1Char('\n')).first(), QStringLiteral("SYSTEM> Starting up..."));
  // The log menu holds one filter per log type, then Clear.
  EXPECT_EQ(Captions(window.LogMenu()), (QStringList{"System", "Voice", "3DxWare", "Devices", "Drivers", "Script", "Clear"}));
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("sbTargetApp"))->text(), QStringLiteral("No Profile Target Defined"));
  EXPECT_EQ(window.findChild<QCheckBox*>(QStringLiteral("cbProfileTargeting"))->text(), QStringLiteral("Enable Profile Targeting"));
}

// Tools start the programs beside this one, directly; a missing one is named in a box.
// Alt opens the menus by their own letters; Ctrl+Q exits; no other key fires an action, so
// keys a macro types into a focused Stickweave do nothing here.
TEST_F(MainWindowTest, MenuLettersDifferAndCtrlQIsTheOnlyShortcut) {
  TfrmMain window(Engine);
  QSet<QChar> letters;
  for (const QAction* action : window.menuBar()->actions()) {
    // Each menu bar title must carry "&". The letter after it, lowercased, must not repeat, so
    // "&File" would clash with any other title marked "&f".
    const qsizetype at = action->text().indexOf(QLatin1Char('&'));
    ASSERT_GE(at, 0) << action->text().toStdString();
    EXPECT_FALSE(letters.contains(action->text().at(at + 1).toLower())) << action->text().toStdString();
    letters << action->text().at(at + 1).toLower();
  }
  QStringList withKeys;
  // findChildren is recursive, so submenu actions are included. Only actions with at least one key
  // bound are listed.
  for (const QAction* action : window.findChildren<QAction*>())
    if (!action->shortcuts().isEmpty()) withKeys << action->objectName() + QLatin1Char('=') + action->shortcut().toString();
  EXPECT_EQ(withKeys, QStringList{"actFileExit=Ctrl+Q"});
}

// Takes the https addresses QDesktopServices is asked to open.
class TUrlRecorder : public QObject {
  Q_OBJECT
public:
  // Every address handed over, in the order received.
  QList<QUrl> Opened;
public slots:
  // Called by name as a slot through the handler registration, which Q_OBJECT and the moc include
  // at the end of the file make possible.
  void Open(const QUrl& AUrl) { Opened << AUrl; }
};

TEST_F(MainWindowTest, HelpOpensTheWebPagesOrShowsTheirAddress) {
  TfrmMain window(Engine);
  TUrlRecorder recorder;
  // Routes https opens to the recorder so no browser starts. The handler is removed before the
  // recorder, a local, goes out of scope.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
  window.Action(QStringLiteral("actHelpForums"))->trigger();
  window.Action(QStringLiteral("actHelpKnowledgeBase"))->trigger();
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  EXPECT_EQ(recorder.Opened, (QList<QUrl>{QUrl(Engine.Context().ForumsUrl()), QUrl(Engine.Context().KnowledgeBaseUrl())}));
  // The forums address lies under the site address the context reports.
  EXPECT_TRUE(Engine.Context().ForumsUrl().startsWith(Engine.Context().Website()));

  // No browser: the address in a box, selectable.
  QString shown;
  // Records the box's text, checks that the user can select it with the mouse, then accepts the
  // box.
  WhenOpen<QMessageBox>([&shown](QMessageBox* ABox) {
    shown = ABox->text();
    EXPECT_TRUE(ABox->textInteractionFlags() & Qt::TextSelectableByMouse);
    ABox->accept();
  });
  // The opener returns false, as when no browser takes the address, so the page falls back to the
  // box. The box's text ends with a blank line and then the address.
  OpenWebPage(&window, QStringLiteral("https://stickweave.org/kb"), [](const QUrl&) { return false; });
  EXPECT_TRUE(shown.endsWith(QStringLiteral("\n\nhttps://stickweave.org/kb"))) << shown.toStdString();
}

TEST_F(MainWindowTest, ToolsStartTheProgramsBesideThisOne) {
  TfrmMain window(Engine);
  // Creates the folder, plus empty files with the owner's execute bit for the two programs, so
  // both count as present.
  ASSERT_TRUE(QDir().mkpath(Engine.Settings().RootPath));
  for (const char* name : {"pulsecaster", "pulsecatcher"}) {
    QFile program(Engine.Settings().RootPath + QLatin1String(name));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
  }
  window.Action(QStringLiteral("actToolsUDPTriggerSender"))->trigger();
  window.Action(QStringLiteral("actToolsSendUDPReceiver"))->trigger();
  // The simulated file service records each start; both programs are started in trigger order.
  EXPECT_EQ(Sim.MacroSim->Files.Opened(),
            (QStringList{Engine.Settings().RootPath + "pulsecaster", Engine.Settings().RootPath + "pulsecatcher"}));
  AnswerMessage(QStringLiteral("Ok"));
  // The third program has no file: the error names its full path, and no start is recorded.
  window.Action(QStringLiteral("actToolsTCPIPRemote"))->trigger();
  EXPECT_EQ(LastMessage(), QStringLiteral("Error|Program not found: ") + Engine.Settings().RootPath + QStringLiteral("relaydeck"));
  EXPECT_EQ(Sim.MacroSim->Files.Opened().size(), 2);
  // From here on, starts fail with the given reason, which the box appends after the path.
  Sim.MacroSim->Files.FailWith(TErrorCode::ecFailed, QStringLiteral("fork: out of memory"));
  AnswerMessage(QStringLiteral("Ok"));
  window.Action(QStringLiteral("actToolsUDPTriggerSender"))->trigger();
  EXPECT_EQ(LastMessage(), QStringLiteral("Error|Cannot start ") + Engine.Settings().RootPath +
                               QStringLiteral("pulsecaster: fork: out of memory"));
}

TEST_F(MainWindowTest, CloseShowsTheNoticeThenClosesOnTheSecondRequest) {
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The first close is refused and shows the notice, while the window stays up.
  EXPECT_FALSE(window.close());
  ASSERT_NE(window.ShutdownNotice(), nullptr);
  EXPECT_EQ(window.ShutdownNotice()->windowTitle(), QStringLiteral("Shutting Down"));
  EXPECT_TRUE(window.ShutdownNotice()->isVisible());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.ShutdownNotice()->findChildren<QLabel*>().last()->text(),
            QStringLiteral("Uninitializing devices.  Please wait..."));
  // The second request is accepted and hides the window.
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, ClosingTheNoticeDuringTheGraceEndsAtOnce) {
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(window.close());
  // QPointer becomes null if the notice is deleted, so later reads never dangle.
  QPointer<QWidget> notice = window.ShutdownNotice();
  ASSERT_NE(notice, nullptr);
  notice->close();  // Alt+F4 on the notice: a second close request
  EXPECT_FALSE(window.isVisible()) << "the program ends at once";
  // The engine reaches the closed state at once, without waiting out the grace period.
  EXPECT_EQ(Engine.State(), TEngineState::esClosed);
  Sim.Timers->Advance(TEngine::ShutdownGrace + std::chrono::milliseconds(300));  // past the grace: nothing comes back
  // Lets any queued events run before the final check.
  QTest::qWait(50);
  EXPECT_EQ(window.ShutdownNotice(), nullptr);
}

TEST_F(MainWindowTest, TooltipsOnlyWhileWantedAndNoCloseAttempted) {
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* target = window.findChild<QCheckBox*>(QStringLiteral("cbProfileTargeting"));
  int hovers = 0;
  // Sends a tooltip help event at (2, 2) of the check box and reports whether the tip now showing
  // has this call's text.
  const auto shown = [target, &hovers] {
    // A new text each time: a tooltip hides only after a delay.
    const QString tip = QStringLiteral("tip %1").arg(++hovers);
    target->setToolTip(tip);
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(target, &hover);
    return QToolTip::isVisible() && QToolTip::text() == tip;
  };
  QAction* tooltips = window.Action(QStringLiteral("actViewTooltips"));
  ASSERT_TRUE(tooltips->isChecked()) << "ShowHints is on by default";
  EXPECT_TRUE(shown());
  // Turning the action off clears ShowHints and suppresses tips; turning it on again restores
  // them.
  tooltips->trigger();
  EXPECT_FALSE(Engine.Settings().ShowHints);
  EXPECT_FALSE(shown());
  tooltips->trigger();
  EXPECT_TRUE(Engine.Settings().ShowHints);
  EXPECT_TRUE(shown());
  // The close is refused and brings up the notice. From then on no tip shows, even though the
  // setting is on.
  EXPECT_FALSE(window.close());
  EXPECT_FALSE(shown()) << "none once a close was attempted";
}

TEST_F(MainWindowTest, FirstStartOpensOnTheTutorialsNotes) {
  // A profile named as the tutorial, with notes, saved where the simulated documents folder keeps
  // profiles.
  QDir().mkpath(Root.filePath("Documents/Stickweave/Profiles"));
  TSKWProfile tutorial(QStringLiteral("Tutorial - Start Here"), false);
  tutorial.Notes = QStringList{QStringLiteral("Welcome.")};
  tutorial.FullPath = Root.filePath("Documents/Stickweave/Profiles/Tutorial - Start Here.skwjson");
  ASSERT_TRUE(tutorial.Save().Ok());
  {
    TfrmMain window(Engine);
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pcMain"));
    // On a first start the window opens on the Notes page.
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Notes"));
    // Page 0 is left current before the close, so the next start can show that the page the user
    // left was kept.
    pages->setCurrentIndex(0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.close();
  }
  // Later starts keep the page the user left.
  TSimPlatform again(Root.path());
  // Copies the first run's saved settings into a fresh platform over the same folder, so the
  // second engine starts as a later run.
  again.Settings->Keys = Sim.Settings->Keys;
  TEngine engine(again.Platform, MainThread);
  TfrmMain window(engine);
  EXPECT_EQ(window.findChild<QTabWidget*>(QStringLiteral("pcMain"))->currentIndex(), 0);
}

TEST_F(MainWindowTest, LayoutPersistsThroughTheSettings) {
  {
    TfrmMain window(Engine);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentIndex(3);
    auto* splitter = window.findChild<QSplitter*>(QStringLiteral("splMain"));
    // The left pane is set to 420 pixels. The current page and this width are written to the
    // settings when the window closes.
    splitter->setSizes({420, window.width() - 420});
    window.close();
  }
  // The values are saved under the engine's application key, and IsFirstRun is 0 once a window has
  // closed.
  const auto& saved = Sim.Settings->Keys.value(Engine.Settings().AppKey);
  EXPECT_EQ(saved[QStringLiteral("RecentTab")], QVariant(3));
  EXPECT_EQ(saved[QStringLiteral("TabBarWidth")], QVariant(420));
  EXPECT_EQ(saved[QStringLiteral("IsFirstRun")], QVariant(0));

  // The same copy-over as a later start: the new engine reads the page and width saved above.
  TSimPlatform again(Root.path());
  again.Settings->Keys = Sim.Settings->Keys;
  TEngine engine(again.Platform, MainThread);
  TfrmMain window(engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.findChild<QTabWidget*>(QStringLiteral("pcMain"))->currentIndex(), 3);
  EXPECT_EQ(window.findChild<QSplitter*>(QStringLiteral("splMain"))->sizes().value(0), 420);
}

TEST_F(MainWindowTest, ViewOptionsAndWindowSize) {
  TfrmMain window(Engine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Stay on Top sets both the setting and the window flag.
  window.Action(QStringLiteral("actViewStayOnTop"))->trigger();
  EXPECT_TRUE(Engine.Settings().StayOnTop);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  window.Action(QStringLiteral("actViewTooltips"))->trigger();
  EXPECT_FALSE(Engine.Settings().ShowHints);
  // Debug switches the setting on.
  window.Action(QStringLiteral("actToolsDebug"))->trigger();
  EXPECT_TRUE(Engine.Settings().Debug);

  window.Action(QStringLiteral("actToolsWindowSize1024x720"))->trigger();
  // The size preset sets the window to exactly 1024 by 720.
  EXPECT_EQ(window.size(), QSize(1024, 720));
  // 1024 / 2.65 is about 386.4, which becomes 386 pixels.
  EXPECT_EQ(window.findChild<QSplitter*>(QStringLiteral("splMain"))->sizes().value(0), 386);  // 1024 / 2.65
}

}  // namespace

// The enabling rules name actions, menus and widgets by their object names: a
// typo there would leave a control that never follows its rule.
TEST_F(MainWindowTest, EveryRuleNamesAnObjectOfTheWindow) {
  TfrmMain window(Engine);
  // Inputs with a macro selected on the Triggers page and one script line selected, so that the
  // rules yield names to check.
  TActionInputs inputs;
  inputs.MacroSelected = true;
  inputs.TriggersPageActive = true;
  inputs.ScriptIndex = 0;
  inputs.ScriptCount = 1;
  const QHash<QString, bool> rules = EvaluateActionRules(inputs);
  // An empty result would let the loop below pass without checking anything.
  ASSERT_FALSE(rules.isEmpty());
  QStringList missing;
  // Each key must be the object name of some descendant of the window: an action, a menu or a
  // widget.
  for (auto rule = rules.cbegin(); rule != rules.cend(); ++rule)
    if (window.findChild<QObject*>(rule.key()) == nullptr) missing << rule.key();
  // Sorted so the failure message lists the names in a stable order.
  missing.sort();
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

#include "MainWindowTest.moc"
