/*
 * Builds and runs the main window: a profile box and nested input and output page controls on the
 * left, the macro panel on the right of a splitter, a status bar, and the menus, whose actions are
 * all created through the action registry and later enabled by the action rules. The constructor
 * builds the menus before the panels, then hands the engine its callbacks, and only then calls
 * FEngine.Create. The destructor clears those callbacks again. Window placement comes from the
 * settings before the first show. Panel sizes, check states and queued notices are applied on that
 * first show. UpdateActionStates gathers the panels' state into a TActionInputs and enables
 * actions, widgets and submenus from the evaluated rules.
 */
#include "ui/MainWindow.h"

#include "app/ActionRules.h"
#include "app/Engine.h"
#include "platform/MacroServices.h"
#include "ui/AboutDialog.h"
#include "ui/ActionRegistry.h"
#include "ui/CurveGroupList.h"
#include "ui/DriverInfoDialog.h"
#include "ui/DriverParts.h"
#include "ui/DxWareConfigDialog.h"
#include "ui/DxWarePage.h"
#include "ui/HidPage.h"
#include "ui/JoystickOutputPage.h"
#include "ui/KeyboardOutputPage.h"
#include "ui/LogPanel.h"
#include "ui/MacroPanel.h"
#include "ui/Magnifier.h"
#include "ui/MouseAbsPage.h"
#include "ui/MouseRelPage.h"
#include "ui/NotesPanel.h"
#include "ui/PanelParts.h"
#include "ui/ProfileBox.h"
#include "ui/ProfileStatusBar.h"
#include "ui/ServerConfigDialogs.h"
#include "ui/SimpleMessage.h"
#include "ui/SkinManager.h"
#include "ui/StayOnTop.h"
#include "ui/SummaryPage.h"
#include "ui/ThemeBar.h"
#include "ui/TooltipGate.h"
#include "ui/VoiceConfigDialog.h"
#include "ui/WebPage.h"
#include "ui/VoicePage.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// Turns a close of AFrom into a close request of ATo while ATo is shown.
class TCloseForwarder final : public QObject {
public:
  // The forwarder is a child of AFrom, so it is deleted together with the notice it watches.
  TCloseForwarder(QWidget* AFrom, QWidget* ATo) : QObject(AFrom), FTo(ATo) { AFrom->installEventFilter(this); }

protected:
  bool eventFilter(QObject*, QEvent* AEvent) override {
    // FTo is a QPointer, so a deleted target reads as null and is skipped; a hidden target is not
    // asked again. Returning false lets AFrom close as usual.
    if (AEvent->type() == QEvent::Close && FTo != nullptr && FTo->isVisible()) FTo->close();
    return false;
  }

private:
  QPointer<QWidget> FTo;
};

// Every tab of ATabs stays whole and in view: no scroll arrows, no elided
// texts; the page control is at least as wide as its tabs.
void ShowAllTabs(QTabWidget* ATabs) {
  // Without scroll buttons and eliding, the tab bar needs room for all its tabs, which sets the
  // smallest width the page control can take.
  ATabs->setUsesScrollButtons(false);
  ATabs->setElideMode(Qt::ElideNone);
}

}  // namespace

TfrmMain::TfrmMain(TEngine& AEngine, QWidget* AParent)
    : QMainWindow(AParent), FEngine(AEngine), FActions(std::make_unique<TActionRegistry>(this)) {
  setObjectName(QStringLiteral("frmMain"));
  setMinimumSize(900, 650);
  FStayOnTop = new TStayOnTop(this);
  FPlacement = new TWindowPlacement(this);
  // The menus come first: ConnectPanels looks up "mnuOutputJoystick", and the panels built below
  // are handed the registry that holds these actions.
  BuildMenus();

  auto* central = new QWidget(this);
  auto* centralLayout = new QVBoxLayout(central);
  centralLayout->setContentsMargins(6, 6, 6, 0);
  // The skin manager must exist before the theme bar, which keeps a reference to it.
  FSkins = new TSkinManager(this);
  FThemeBar = new TThemeBar(*FSkins, FEngine.Settings(), central);
  FThemeBar->hide();
  centralLayout->addWidget(FThemeBar);
  splMain = new QSplitter(Qt::Horizontal, central);
  splMain->setObjectName(QStringLiteral("splMain"));
  splMain->setChildrenCollapsible(false);
  splMain->addWidget(BuildLeftPanel());
  FMacros = new TMacroPanel(FEngine, *FActions, FCopiedColors, this);
  splMain->addWidget(FMacros);
  // On a resize the left panel keeps its width and the macro panel takes the rest.
  splMain->setStretchFactor(0, 0);
  splMain->setStretchFactor(1, 1);
  centralLayout->addWidget(splMain);
  setCentralWidget(central);
  FStatusBar = new TProfileStatusBar(FEngine, *FActions, this);
  setStatusBar(FStatusBar);
  // Both calls need the pages built above, because they connect to them and capture their
  // pointers.
  ConnectPanels();
  WireOutputActions();

  // Each hook set here is cleared in the destructor, so the engine never calls into a destroyed
  // window.
  FEngine.FOnBringToFront = [this] { BringToFront(); };
  FEngine.FOnStartupReset = [this] { SetWindowSize1024x720(); };
  FEngine.FOnShowShutdownNotice = [this] { ShowShutdownNotice(); };
  FEngine.FOnStoreLayout = [this](bwkTSettings&) { StoreLayout(); };
  FEngine.FOnCloseAgain = [this] { close(); };
  FEngine.FOnProfileShown = [this] { RefreshProfileViews(); };
  FEngine.FOnNotice = [this](const TOutcome& AOutcome) { QueueNotice(AOutcome); };
  FEngine.FOnDriverMemo = [this](TDriverMemo AMemo, const QString& ALine) { ShowDriverMemoLine(AMemo, ALine); };
  FEngine.SetCurveGroupSwitch(this);
  // Without trigger servers no status hook is installed; the destructor checks in the same way.
  if (ITriggerServers* servers = FEngine.Servers()) servers->FOnStatusChanged = [this] { FStatusBar->ShowTriggerServers(); };
  FEngine.FOnVoiceStatusChanged = [this] {
    FStatusBar->ShowVoiceStatus();
    FVoicePage->VoiceStatusChanged();
  };
  // Tooltips only while wanted and no close has been attempted.
  new TTooltipGate(this, [this] { return FEngine.Settings().ShowHints && !FEngine.CloseAttempted(); });

  // The hooks are already in place, so any of them the engine calls while it is being created
  // reaches this window.
  FEngine.Create();
  LoadSkins();

  const bwkTSettings& settings = FEngine.Settings();
  setWindowTitle(FEngine.Context().Caption());
  // Stored tab indexes are clamped to the tabs that exist: with 5 tabs a stored 7 becomes 4 and −1
  // becomes 0.
  pcMain->setCurrentIndex(qBound(0, settings.RecentTab, pcMain->count() - 1));
  pcInput->setCurrentIndex(qBound(0, settings.RecentInputTab, pcInput->count() - 1));
  pcOutput->setCurrentIndex(qBound(0, settings.RecentOutputTab, pcOutput->count() - 1));
  // The first start opens on the notes of the tutorial it copied.
  if (settings.IsFirstRun && FEngine.Profiles().IsTutorialShown()) ShowTutorialNotes();
  FMacros->ReadPage(settings);
  FLog->ReadSettings();
  // setChecked emits toggled but not triggered, so this does not call FEngine.SetDebug again.
  Action(QStringLiteral("actToolsDebug"))->setChecked(settings.Debug);
  // Placement is set here, before the first show, as PlaceFromSettings needs.
  PlaceFromSettings();
  RefreshProfileViews();
}

TfrmMain::~TfrmMain() {
  FEngine.FOnBringToFront = nullptr;
  FEngine.FOnStartupReset = nullptr;
  FEngine.FOnShowShutdownNotice = nullptr;
  FEngine.FOnStoreLayout = nullptr;
  FEngine.FOnCloseAgain = nullptr;
  FEngine.FOnProfileShown = nullptr;
  FEngine.FOnNotice = nullptr;
  FEngine.FOnDriverMemo = nullptr;
  FEngine.SetCurveGroupSwitch(nullptr);
  if (ITriggerServers* servers = FEngine.Servers()) servers->FOnStatusChanged = nullptr;
  FEngine.FOnVoiceStatusChanged = nullptr;
}

// The group name is not used; each page picks up the selected group itself.
void TfrmMain::ApplyCurveGroup(const QString&) {
  FDxWarePage->FollowSelectedGroup();
  FHidPage->FollowSelectedGroup();
}

QAction* TfrmMain::Action(const QString& AName) const { return FActions->Action(AName); }

QPlainTextEdit* TfrmMain::LogArea() const { return FLog->LogArea(); }

QMenu* TfrmMain::LogMenu() const { return FLog->LogMenu(); }

void TfrmMain::BuildMenus() {
  // Every caption is present from the start; an action whose subsystem is not
  // there yet stays disabled.
  QMenuBar* bar = menuBar();
  BuildFileAndViewMenus(bar);
  BuildInputMenu(bar);
  QMenu* profile = FActions->AddMenu(bar, QStringLiteral("mnuProfile"), QStringLiteral("&Profile"));
  FActions->AddEach(profile, {{"actProfileNew", "New..."}, {"actProfileRename", "Rename..."},
                              {"actProfileDuplicate", "Duplicate..."}, {"actProfileEditTarget", "Edit Target..."},
                              {"actProfileImport", "Import..."}, {"actProfileBackup", "Backup..."},
                              {"actProfileExplore", "Explore..."}, {"actProfileDelete", "Delete..."}});
  QMenu* macro = FActions->AddMenu(bar, QStringLiteral("mnuMacro"), QStringLiteral("&Macro"));
  FActions->AddEach(macro, {{"actMacroNew", "New..."}, {"actMacroRename", "Rename..."}, {"actMacroDuplicate", "Duplicate..."},
                            {"actMacroRun", "Run"}, {"actMacroStopAll", "Stop All Running Macros"},
                            {"actMacrosToggleEnableDisable", "Toggle Enable/Disable"}, {"actMacroDelete", "Delete..."}});
  BuildTriggerMenu(bar);
  BuildScriptMenu(bar);
  BuildOutputMenu(bar);
  BuildToolsAndHelpMenus(bar);
  bar->setObjectName(QStringLiteral("mnuMain"));
}

void TfrmMain::BuildFileAndViewMenus(QMenuBar* ABar) {
  QMenu* file = FActions->AddMenu(ABar, QStringLiteral("mnuFile"), QStringLiteral("&File"));
  QAction* exit = FActions->Add(file, QStringLiteral("actFileExit"), QStringLiteral("Exit"), true);
  // The one shortcut: keys a macro types into a focused Stickweave fire nothing else.
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Exit goes through the ordinary close, so closeEvent and the engine's CloseQuery decide whether
  // the program ends.
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* view = FActions->AddMenu(ABar, QStringLiteral("mnuView"), QStringLiteral("&View"));
  QAction* theme = FActions->Add(view, QStringLiteral("actViewTheme"), QStringLiteral("Theme"), true);
  theme->setCheckable(true);
  connect(theme, &QAction::toggled, this, [this](bool AChecked) {
    // The bar is filled with the current theme before it becomes visible.
    if (AChecked) FThemeBar->ShowCurrent();
    FThemeBar->setVisible(AChecked);
  });
  connect(FActions->Add(view, QStringLiteral("actViewResetLayout"), QStringLiteral("Reset Layout"), true),
          &QAction::triggered, this, &TfrmMain::ResetLayout);
  connect(FActions->Add(view, QStringLiteral("actViewMagnifier"), QStringLiteral("Magnifier"), true), &QAction::triggered,
          this, &TfrmMain::ToggleMagnifier);
  QAction* stayOnTop = FActions->Add(view, QStringLiteral("actViewStayOnTop"), QStringLiteral("Stay on Top"), true);
  stayOnTop->setCheckable(true);
  // The lambda is on triggered, so only a click reaches the engine; showEvent sets the check state
  // from the settings and calls SetWanted itself.
  connect(stayOnTop, &QAction::triggered, this, [this](bool AChecked) {
    FEngine.SetStayOnTop(AChecked);
    FStayOnTop->SetWanted(AChecked);
  });
  QAction* tooltips = FActions->Add(view, QStringLiteral("actViewTooltips"), QStringLiteral("Tooltips"), true);
  tooltips->setCheckable(true);
  // Only the setting changes; the tooltip gate reads ShowHints each time a tooltip would appear.
  connect(tooltips, &QAction::triggered, this, [this](bool AChecked) { FEngine.Settings().ShowHints = AChecked; });
}

void TfrmMain::BuildInputMenu(QMenuBar* ABar) {
  QMenu* input = FActions->AddMenu(ABar, QStringLiteral("mnuInput"), QStringLiteral("&Input"));
  FActions->Add(input, QStringLiteral("actInputVoice"), QStringLiteral("Voice..."));
  FActions->Wire(QStringLiteral("actInputVoice"), this, &TfrmMain::ShowVoiceConfig);
  FActions->Add(input, QStringLiteral("actInput3DxWare"), QStringLiteral("3DxWare..."));
  FActions->Wire(QStringLiteral("actInput3DxWare"), this, &TfrmMain::Show3DxWareConfig);
  QMenu* devices = FActions->AddMenu(input, QStringLiteral("mnuInputOtherDevices"), QStringLiteral("Other Devices"));
  FActions->Add(devices, QStringLiteral("actInputAdd"), QStringLiteral("Add..."), true);
  FActions->Add(devices, QStringLiteral("actInputDelete"), QStringLiteral("Delete..."));
  // The entries of the pop-up menus of the input pages: the curve group
  // lists' and the device list's; the curve lists' and the device curve
  // groups' are filled in with the curve editor and the device pages.
  FActions->AddEach(nullptr, {{"actInputEdit", "Edit..."}, {"actInputReconnectAll", "Reconnect All"},
                              {"actCurveGroupNew", "New..."}, {"actCurveGroupRename", "Rename..."},
                              {"actCurveGroupDuplicate", "Duplicate..."}, {"actCurveGroupDelete", "Delete..."},
                              {"actCurvesEdit", "Edit..."}, {"actInputCurvesEdit", "Edit..."},
                              {"actDeviceCurveGroupNew", "New..."}, {"actDeviceCurveGroupRename", "Rename..."},
                              {"actDeviceCurveGroupDuplicate", "Duplicate..."}, {"actDeviceCurveGroupDelete", "Delete..."}});
}

void TfrmMain::BuildTriggerMenu(QMenuBar* ABar) {
  QMenu* trigger = FActions->AddMenu(ABar, QStringLiteral("mnuTrigger"), QStringLiteral("&Trigger"));
  FActions->AddEach(trigger, {{"actTriggerAddVoice", "Voice..."},
                              {"actTriggerAdd3DxWareButtonKeyCombo", "Single Button or Combo..."},
                              {"actTriggerAddDxWareButtonDown", "Single-Button Down..."},
                              {"actTriggerAddDxWareButtonUp", "Single-Button Up..."}});
  QMenu* taps = FActions->AddMenu(trigger, QStringLiteral("mnuTrigger3DxWareTaps"), QStringLiteral("3DxWare Taps"));
  // This gives actTriggerAddDxWareTap1 to actTriggerAddDxWareTap4, captioned "1 Tap", "2 Taps", "3
  // Taps" and "4 Taps".
  for (int i = 1; i <= 4; ++i)
    FActions->Add(taps, QStringLiteral("actTriggerAddDxWareTap%1").arg(i), i == 1 ? QStringLiteral("1 Tap") : QStringLiteral("%1 Taps").arg(i));
  QMenu* external = FActions->AddMenu(trigger, QStringLiteral("mnuTriggerExternal"), QStringLiteral("External"));
  FActions->AddEach(external, {{"actTriggerAddUDP", "UDP..."}, {"actTriggerConfigUDPServer", "Configure UDP Trigger Server..."},
                               {"actTriggerAddTCPIP", "TCP/IP..."},
                               {"actTriggerConfigTCPIPServer", "Configure TCP/IP Trigger Server..."}});
  // One instance of the template is made for each server dialog type; each dialog stores its own
  // fields.
  FActions->Wire(QStringLiteral("actTriggerConfigUDPServer"), this, &TfrmMain::ShowServerConfig<TfrmUDPServerConfig>);
  FActions->Wire(QStringLiteral("actTriggerConfigTCPIPServer"), this, &TfrmMain::ShowServerConfig<TfrmTCPIPServerConfig>);
  QMenu* digital = FActions->AddMenu(trigger, QStringLiteral("mnuTriggerDigital"), QStringLiteral("Digital"));
  // Twelve actions in all, a negative and a positive one for each axis, e.g. actTriggersDigRxNeg
  // captioned "- Rx".
  for (const char* axis : {"Rx", "Ry", "Rz", "Tx", "Ty", "Tz"}) {
    const QString name = QLatin1String(axis);
    FActions->Add(digital, QStringLiteral("actTriggersDig%1Neg").arg(name), QStringLiteral("- ") + name);
    FActions->Add(digital, QStringLiteral("actTriggersDig%1Pos").arg(name), QStringLiteral("+ ") + name);
  }
  FActions->AddEach(trigger, {{"actTriggerEdit", "Edit..."}, {"actTriggersToggleEnabledDisabled", "Toggle Enable/Disable"},
                              {"actTriggerDelete", "Delete..."}});
  // This action is placed in no menu; it is created only so that other code can look it up by
  // name.
  FActions->Add(nullptr, QStringLiteral("actTriggerSummaryExport"), QStringLiteral("Export Trigger Summary as .csv..."));
}

void TfrmMain::BuildScriptMenu(QMenuBar* ABar) {
  QMenu* script = FActions->AddMenu(ABar, QStringLiteral("mnuScript"), QStringLiteral("&Script"));
  QMenu* joystick = FActions->AddMenu(script, QStringLiteral("mnuScriptJoystick"), QStringLiteral("Joystick (Driver)"));
  FActions->AddEach(joystick, {{"actScriptAddButtonDownUp", "Button [DOWN/UP]..."}, {"actScriptAddButtonDown", "Button [DOWN]..."},
                               {"actScriptAddButtonUp", "Button [UP]..."}, {"actScriptAddHatDownUp", "Hat [DOWN/UP]..."},
                               {"actScriptAddHatDown", "Hat [DOWN]..."}, {"actScriptAddHatUp", "Hat [UP]..."}});
  QMenu* mouse = FActions->AddMenu(script, QStringLiteral("mnuScriptMouse"), QStringLiteral("Mouse (Driver)"));
  FActions->AddEach(mouse, {{"actScriptAddMouseMoveAbs", "Mouse Move Abs (Driver)..."},
                            {"actScriptAddMouseMoveRel", "Mouse Move Relative (Driver)..."}});
  FActions->Add(script, QStringLiteral("actScriptAddKeyboardDrvText"), QStringLiteral("Keyboard (Driver)..."));
  QMenu* sendInput = FActions->AddMenu(script, QStringLiteral("mnuScriptSendInput"), QStringLiteral("Keyboard (SendInput)"));
  FActions->AddEach(sendInput, {{"actScriptAddKeyDown", "Key [DOWN]..."}, {"actScriptAddKeyUp", "Key [UP]..."},
                                {"actScriptAddText", "Text..."}});
  QMenu* external = FActions->AddMenu(script, QStringLiteral("mnuScriptExternal"), QStringLiteral("External"));
  FActions->AddEach(external, {{"actScriptAddRunFile", "Run File..."}, {"actScriptAddSendUDP", "Send UDP..."},
                               {"actScriptAddPlaySound", "Play Sound..."}});
  FActions->AddEach(script, {{"actScriptAddPause", "Pause..."}, {"actScriptAddComment", "Comment..."},
                             {"actScriptAddCurveGroup", "Curve Group..."}, {"actScriptAddRepeatStart", "Repeat START..."},
                             {"actScriptAddRepeatEnd", "Repeat END"}, {"actScriptAddMacroSync", "Macro SYNCH..."},
                             {"actScriptAddMacroAsync", "Macro ASYNC..."}, {"actScriptAddProfile", "Change Profile..."},
                             {"actScriptAddResetDrivers", "Reset Drivers"}, {"actScrptAddStopAllMacros", "Stop All Running Macros"}});
  script->addSeparator();
  FActions->Add(script, QStringLiteral("actScriptToggleEnabledDisabled"), QStringLiteral("Toggle Enabled/Disabled"));
  FActions->Add(script, QStringLiteral("actScriptDelete"), QStringLiteral("Delete..."))
      ->setToolTip(QStringLiteral("Delete the currently selected script command"));
  FActions->Add(script, QStringLiteral("actScriptUp"), QStringLiteral("Up"))
      ->setToolTip(QStringLiteral("Move selected script command to the prior position in the list"));
  FActions->Add(script, QStringLiteral("actScriptDown"), QStringLiteral("Down"))
      ->setToolTip(QStringLiteral("Move selected script command to the next position in the list"));
  FActions->Add(script, QStringLiteral("actScriptEdit"), QStringLiteral("Edit..."))
      ->setToolTip(QStringLiteral("Edit the currently selected script command"));
}

void TfrmMain::BuildOutputMenu(QMenuBar* ABar) {
  QMenu* output = FActions->AddMenu(ABar, QStringLiteral("mnuOutput"), QStringLiteral("&Output"));
  FActions->Add(output, QStringLiteral("actOutputDrivers"), QStringLiteral("Drivers..."));
  QMenu* joystick = FActions->AddMenu(output, QStringLiteral("mnuOutputJoystick"), QStringLiteral("Joystick"));
  FActions->AddEach(joystick, {{"actOutputEditSource", "Edit Source..."}, {"actOutputBindButtonOrHat", "Bind Button or Hat"},
                               {"actOutputBindAxisLeft", "Bind Axis - Left"}, {"actOutputBindAxisBoth", "Bind Axis - Both"},
                               {"actOutputBindAxisRight", "Bind Axis - Right"}, {"actOutputClearSource", "Clear Source"},
                               {"actOutputClearAllSources", "Clear All Sources..."}});
  // This makes mnuOutputMouse and mnuOutputKeyboard, each holding actOutput<Device>ClearLog,
  // actOutput<Device>Clear and actOutput<Device>ResetDriver, which WireOutputActions connects
  // below.
  for (const char* device : {"Mouse", "Keyboard"}) {
    const QString name = QLatin1String(device);
    QMenu* sub = FActions->AddMenu(output, QStringLiteral("mnuOutput") + name, name);
    FActions->Add(sub, QStringLiteral("actOutput%1ClearLog").arg(name), QStringLiteral("Clear Log"));
    FActions->Add(sub, QStringLiteral("actOutput%1Clear").arg(name), QStringLiteral("Clear"));
    FActions->Add(sub, QStringLiteral("actOutput%1ResetDriver").arg(name), QStringLiteral("Reset Driver"));
  }
}

void TfrmMain::WireOutputActions() {
  FActions->Wire(QStringLiteral("actOutputDrivers"), this, &TfrmMain::ShowDriverInfo);
  // The lambdas below capture this reference, so they refer to the engine's TDriverLinks and not
  // to a local copy.
  TDriverLinks& links = FEngine.DriverLinks();
  // The Mouse menu serves both mice: "Clear Log" empties both memos, "Clear"
  // the absolute one's (as its pop-up does), "Reset Driver" resets both.
  FActions->Wire(QStringLiteral("actOutputMouseClearLog"), this, [this] {
    FMouseAbs->Memo()->clear();
    FMouseRel->Memo()->clear();
  });
  FActions->Wire(QStringLiteral("actOutputMouseClear"), this, [this] { FMouseAbs->Memo()->clear(); });
  FActions->Wire(QStringLiteral("actOutputMouseResetDriver"), this, [&links] {
    links.MouseAbs().Reset();
    links.MouseRel().Reset();
  });
  // The keyboard page has a single memo, so both entries empty it.
  for (const char* name : {"actOutputKeyboardClearLog", "actOutputKeyboardClear"})
    FActions->Wire(QLatin1String(name), this, [this] { FKeyboardOutput->Memo()->clear(); });
  FActions->Wire(QStringLiteral("actOutputKeyboardResetDriver"), this, [&links] { links.ResetKeyboard(); });

  FActions->Wire(QStringLiteral("actOutputEditSource"), this, [this] { FJoystickOutput->EditSource(); });
  FActions->Wire(QStringLiteral("actOutputClearSource"), this, [this] { FJoystickOutput->ClearSource(); });
  FActions->Wire(QStringLiteral("actOutputClearAllSources"), this, [this] { FJoystickOutput->ClearAllSources(); });
  // std::nullopt binds a button or hat; the three axis entries pass the side to bind.
  FActions->Wire(QStringLiteral("actOutputBindButtonOrHat"), this, [this] { FJoystickOutput->Bind(std::nullopt); });
  FActions->Wire(QStringLiteral("actOutputBindAxisLeft"), this, [this] { FJoystickOutput->Bind(TBindSide::bsLeft); });
  FActions->Wire(QStringLiteral("actOutputBindAxisBoth"), this, [this] { FJoystickOutput->Bind(TBindSide::bsBoth); });
  FActions->Wire(QStringLiteral("actOutputBindAxisRight"), this, [this] { FJoystickOutput->Bind(TBindSide::bsRight); });
}

void TfrmMain::BuildToolsAndHelpMenus(QMenuBar* ABar) {
  QMenu* tools = FActions->AddMenu(ABar, QStringLiteral("mnuTools"), QStringLiteral("Too&ls"));
  FActions->AddEach(tools, {{"actToolsTCPIPRemote", "TCP/IP Remote..."}, {"actToolsUDPTriggerSender", "UDP Trigger Sender..."},
                            {"actToolsSendUDPReceiver", "Script Send UDP Receiver..."}});
  // The programs beside this one; "relaydeck" is a separate product that may not be installed.
  for (const auto& [name, program] : {std::pair{"actToolsTCPIPRemote", "relaydeck"}, std::pair{"actToolsUDPTriggerSender", "pulsecaster"},
                                      std::pair{"actToolsSendUDPReceiver", "pulsecatcher"}})
    FActions->Wire(QLatin1String(name), this, [this, program = QLatin1String(program)] { StartTool(program); });
  QMenu* windowSize = FActions->AddMenu(tools, QStringLiteral("mnuToolsWindowSize"), QStringLiteral("Window Size"));
  connect(FActions->Add(windowSize, QStringLiteral("actToolsWindowSize1024x720"), QStringLiteral("1024 x 720"), true),
          &QAction::triggered, this, &TfrmMain::SetWindowSize1024x720);
  QAction* debug = FActions->Add(tools, QStringLiteral("actToolsDebug"), QStringLiteral("Debug"), true);
  debug->setCheckable(true);
  // Like the Stay on Top entry, only a click reaches the engine; the constructor sets the check
  // state.
  connect(debug, &QAction::triggered, this, [this](bool AChecked) { FEngine.SetDebug(AChecked); });

  QMenu* help = FActions->AddMenu(ABar, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
  FActions->AddEach(help, {{"actHelpForums", "Online Forums..."}, {"actHelpKnowledgeBase", "Online Knowledge Base..."}});
  // The addresses come from the engine's context each time, not from anything built into this
  // window.
  FActions->Wire(QStringLiteral("actHelpForums"), this, [this] { OpenWebPage(this, FEngine.Context().ForumsUrl()); });
  FActions->Wire(QStringLiteral("actHelpKnowledgeBase"), this,
                 [this] { OpenWebPage(this, FEngine.Context().KnowledgeBaseUrl()); });
  connect(FActions->Add(help, QStringLiteral("actHelpAbout"), QStringLiteral("About..."), true), &QAction::triggered, this,
          &TfrmMain::ShowAbout);
}

void TfrmMain::ShowDriverInfo() {
  TfrmDriverInfo dialog(this, FEngine);
  // A cancelled dialog stores nothing; an accepted one is stored and the joystick page is
  // refreshed to show the result.
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.Store();
  FJoystickOutput->Refresh();
}

void TfrmMain::StartTool(const QString& AProgram) {
  // The name is appended with no separator, so RootPath needs its trailing slash: "/opt/app/" +
  // "tool" gives "/opt/app/tool".
  const QString path = FEngine.Settings().RootPath + AProgram;
  const QFileInfo program(path);
  // A missing path, a directory or a file without the execute permission is reported here and
  // nothing is started.
  if (!program.isFile() || !program.isExecutable()) {
    bwkTDialogSimpleMessage::ShowError(this, QStringLiteral("Error"), QStringLiteral("Program not found: ") + path);
    return;
  }
  // Started directly and detached, never through a shell.
  const TServiceResult started = FEngine.Platform().Macros->Files->OpenFile(path);
  // A failed start shows the service's own error message after the path.
  if (!started)
    bwkTDialogSimpleMessage::ShowError(this, QStringLiteral("Error"),
                                       QStringLiteral("Cannot start ") + path + QStringLiteral(": ") + started.Error().Message);
}

void TfrmMain::Show3DxWareConfig() {
  Tfrm3DxWareConfig dialog(this, FEngine.DxWareConfig());
  // Only an accepted dialog changes the engine's configuration.
  if (dialog.exec() == QDialog::Accepted) FEngine.SetDxWareConfig(dialog.Config());
}

template <typename DialogT>
void TfrmMain::ShowServerConfig() {
  DialogT dialog(this, FEngine);
  dialog.exec();  // "Ok" stores and applies the fields itself
}

void TfrmMain::ShowVoiceConfig() {
  // The dialog lives in an inner scope, so it is destroyed before close() begins the shutdown.
  bool restart = false;
  {
    TfrmVoiceConfig dialog(this, FEngine);
    if (dialog.exec() != QDialog::Accepted) return;
    restart = StoreVoiceConfig(FEngine.Settings(), dialog.Config());
    // The notice is shown while the dialog still exists, and the close follows only after the user
    // has seen it.
    if (restart) ShowVoiceRestartNotice(this);
  }
  if (restart) close();  // the orderly shutdown
}

void TfrmMain::ShowDriverMemoLine(TDriverMemo AMemo, const QString& ALine) {
  // The switch has no default, so a memo value not listed here is dropped.
  switch (AMemo) {
    case TDriverMemo::dmMouseAbs: FMouseAbs->Memo()->AddLine(ALine); break;
    case TDriverMemo::dmMouseRel: FMouseRel->Memo()->AddLine(ALine); break;
    case TDriverMemo::dmKeyboard: FKeyboardOutput->Memo()->AddLine(ALine); break;
  }
}

void TfrmMain::ShowAbout() {
  TfrmAbout about(this, FEngine.Context());
  about.exec();
}

void TfrmMain::ToggleMagnifier() {
  // The magnifier is created on first use and parented to this window, so it is deleted with it
  // and hidden whenever the window is hidden.
  if (FMagnifier == nullptr) FMagnifier = new TMagnifier(this);
  FMagnifier->Toggle();
}

void TfrmMain::BringToFront() {
  // EnsureVisible runs first so that the window is on a screen. Only the minimized bit is cleared,
  // which keeps a maximized window maximized.
  FPlacement->EnsureVisible();
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}

QWidget* TfrmMain::BuildLeftPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlLeft"));
  // No fixed minimum width: the page controls show every tab whole, so the
  // panel is never narrower than their tabs (always well over 150 pixels).
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);

  FProfileBox = new TProfileBox(FEngine, *FActions, panel);
  layout->addWidget(FProfileBox);

  // Notes must stay the last tab of pcMain, because ShowTutorialNotes selects it as count() − 1.
  pcMain = new QTabWidget(panel);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  ShowAllTabs(pcMain);

  // The input and output page controls are themselves tabs of pcMain; their current indexes are
  // restored and stored separately.
  pcInput = new QTabWidget(pcMain);
  pcInput->setObjectName(QStringLiteral("pcInput"));
  ShowAllTabs(pcInput);
  FVoicePage = new TVoicePage(pcInput, FEngine);
  pcInput->addTab(FVoicePage, QStringLiteral("Voice"));
  FDxWarePage = new TDxWarePage(FEngine, *FActions, FCurveClipboard, pcInput);
  pcInput->addTab(FDxWarePage, QStringLiteral("3DxWare"));
  FHidPage = new THidPage(FEngine, *FActions, FCurveClipboard, pcInput);
  pcInput->addTab(FHidPage, QStringLiteral("HID"));
  pcMain->addTab(pcInput, QStringLiteral("Input"));

  pcOutput = new QTabWidget(pcMain);
  pcOutput->setObjectName(QStringLiteral("pcOutput"));
  ShowAllTabs(pcOutput);
  FJoystickOutput = new TJoystickOutputPage(FEngine, pcOutput);
  pcOutput->addTab(FJoystickOutput, QStringLiteral("Joystick"));
  FMouseAbs = new TMouseAbsPage(FEngine, pcOutput);
  pcOutput->addTab(FMouseAbs, QStringLiteral("Mouse Abs"));
  FMouseRel = new TMouseRelPage(FEngine, pcOutput);
  pcOutput->addTab(FMouseRel, QStringLiteral("Mouse Rel"));
  FKeyboardOutput = new TKeyboardOutputPage(FEngine, pcOutput);
  pcOutput->addTab(FKeyboardOutput, QStringLiteral("Keyboard"));
  pcMain->addTab(pcOutput, QStringLiteral("Output"));

  FSummary = new TSummaryPage(FEngine, *FActions, pcMain);
  pcMain->addTab(FSummary, QStringLiteral("Summary"));

  FLog = new TLogPanel(FEngine, *FActions, pcMain);
  pcMain->addTab(FLog, QStringLiteral("Log"));

  FNotes = new TNotesPanel(FEngine, pcMain);
  pcMain->addTab(FNotes, QStringLiteral("Notes"));

  // Stretch 1 gives the page control all the height below the profile box.
  layout->addWidget(pcMain, 1);
  return panel;
}

void TfrmMain::PlaceFromSettings() {
  const bwkTSettings& s = FEngine.Settings();
  // Before the native window exists: the window manager then puts the frame
  // at this position. A move of a created but unmapped window would place
  // the client there instead, a title bar lower than the frame.
  FPlacement->Restore(QRect(s.frmMainLeft, s.frmMainTop, s.frmMainWidth, s.frmMainHeight), s.frmMainMaximized);
  // On a first run the stored rectangle is followed by a fixed move to (100, 100).
  if (s.IsFirstRun) move(100, 100);
}

void TfrmMain::ApplyPanelSizesFromSettings() {
  const bwkTSettings& s = FEngine.Settings();
  // The macro side gets the rest of the width and never less than 1: with a width of 1024 and a
  // stored TabBarWidth of 300 the sizes are {300, 724}. This runs on the first show, when width()
  // has its real value.
  splMain->setSizes({s.TabBarWidth, qMax(1, width() - s.TabBarWidth)});
  // Half the window's height stands in while the settings hold no height for the macro pages.
  FMacros->ApplyPagesHeight(s, height() / 2);
}

void TfrmMain::LoadSkins() {
  bwkTSettings& settings = FEngine.Settings();
  // Each problem that Load reports goes to the log, and the settings are still applied to whatever
  // was loaded.
  for (const QString& problem : FSkins->Load(SkinFolders(settings.DataPath))) FEngine.Log(TLogType::ltSystem, problem);
  FSkins->ApplySettings(settings);
}

void TfrmMain::showEvent(QShowEvent* AEvent) {
  QMainWindow::showEvent(AEvent);
  // Later shows, for example after a restore from minimized, change nothing here.
  if (FFirstShowDone) return;
  FFirstShowDone = true;
  bwkTSettings& s = FEngine.Settings();
  FMacros->ShowVoiceMuted(s.VoiceMuted);
  Action(QStringLiteral("actViewTooltips"))->setChecked(s.ShowHints);
  Action(QStringLiteral("actViewStayOnTop"))->setChecked(s.StayOnTop);
  ApplyPanelSizesFromSettings();
  FStayOnTop->SetWanted(s.StayOnTop);
  // A first run then replaces the stored panel sizes with the default proportions.
  if (s.IsFirstRun) ResetPanels();
  FEngine.Shown();
  // Notices queued before the first show are shown from the event loop, after this show has
  // finished.
  if (!FNotices.empty()) QTimer::singleShot(0, this, &TfrmMain::ShowNotices);
}

void TfrmMain::closeEvent(QCloseEvent* AEvent) {
  // When the engine does not allow the close, the window stays open; the engine can call
  // FOnCloseAgain later to try the close again.
  if (FEngine.CloseQuery() == TCloseAnswer::caAllow) {
    // Hidden, not closed: its close would come back here as a close request.
    if (FShutdownNotice != nullptr) FShutdownNotice->hide();
    AEvent->accept();
    emit Closed();
  } else {
    AEvent->ignore();
  }
}

void TfrmMain::ResetLayout() {
  move(100, 100);
  ResetPanels();
}

void TfrmMain::ResetPanels() {
  // For a 1024-pixel window the first value is lround(386.4) = 386. setSizes spreads any
  // difference from the splitter's real width in the ratio of the given values.
  splMain->setSizes({static_cast<int>(std::lround(width() / 2.65)), width()});
  FMacros->ResetLayout();
}

void TfrmMain::SetWindowSize1024x720() {
  // Leaving the maximized state first makes the resize take effect; the engine's startup reset
  // uses this same path.
  setWindowState(windowState() & ~Qt::WindowMaximized);
  resize(1024, 720);
  ResetLayout();
}

void TfrmMain::ShowShutdownNotice() {
  auto* notice = new QWidget(this, Qt::Window | Qt::FramelessWindowHint);
  notice->setObjectName(QStringLiteral("frmShuttingDown"));
  // The notice deletes itself when it is closed; closeEvent therefore only hides it.
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setWindowTitle(QStringLiteral("Shutting Down"));
  notice->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(notice);
  layout->setContentsMargins(28, 22, 28, 22);
  auto* title = new QLabel(QStringLiteral("Shutting Down"), notice);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  title->setFont(bold);
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Uninitializing devices.  Please wait..."), notice));
  notice->setStyleSheet(QStringLiteral("QWidget#frmShuttingDown { border: 1px solid palette(highlight); }"));
  notice->adjustSize();
  // The notice is placed 200 pixels right of and below the window's top-left corner.
  notice->move(geometry().topLeft() + QPoint(200, 200));
  // Closing the notice is a close request too: during the grace it ends the
  // program at once, as a second close of the window does.
  new TCloseForwarder(notice, this);
  notice->show();
  notice->raise();
  FShutdownNotice = notice;
  // Pending events other than user input, such as the notice's paint, are handled now, so the
  // notice appears before the shutdown work goes on.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMain::StoreLayout() {
  // The theme bar is no part of the layout that is kept.
  Action(QStringLiteral("actViewTheme"))->setChecked(false);
  bwkTSettings& s = FEngine.Settings();
  // The normal geometry keeps the unmaximized size and position even while the window is
  // maximized; the maximized state is stored on its own.
  const QRect normal = FPlacement->Normal();
  s.frmMainLeft = normal.left();
  s.frmMainTop = normal.top();
  s.frmMainWidth = normal.width();
  s.frmMainHeight = normal.height();
  s.frmMainMaximized = isMaximized();
  s.RecentTab = pcMain->currentIndex();
  s.RecentInputTab = pcInput->currentIndex();
  s.RecentOutputTab = pcOutput->currentIndex();
  // value(0, …) keeps the previous width when the splitter reports no sizes.
  s.TabBarWidth = splMain->sizes().value(0, s.TabBarWidth);
  FMacros->StoreLayout(s);
}

void TfrmMain::QueueNotice(const TOutcome& AOutcome) {
  // During the shutdown the window is about to go: the box is shown at once,
  // and the shutdown goes on once it is answered.
  if (FEngine.CloseAttempted()) {
    ShowOutcome(this, AOutcome);
    return;
  }
  // Before the first show notices only collect here; showEvent schedules them.
  FNotices.push_back(AOutcome);
  // A pass is scheduled only for the first queued notice; any that arrive before it runs are taken
  // by the same pass.
  if (FFirstShowDone && FNotices.size() == 1) QTimer::singleShot(0, this, &TfrmMain::ShowNotices);
}

void TfrmMain::ShowNotices() {
  while (!FNotices.empty()) {
    // The notice is copied and removed before its box opens, so notices queued while the box is
    // open go to the back of the queue and this same loop takes them.
    const TOutcome outcome = FNotices.front();
    FNotices.erase(FNotices.begin());
    ShowOutcome(this, outcome);
  }
}

void TfrmMain::ConnectPanels() {
  connect(FJoystickOutput, &TJoystickOutputPage::SelectionChanged, this, &TfrmMain::UpdateActionStates);
  // The output display's pop-up offers the Joystick menu's entries above its own.
  QMenu* joystickPopup = FJoystickOutput->PopupMenu();
  // For an empty pop-up, first is null and insertAction appends, so the shared entries still
  // appear.
  QAction* first = joystickPopup->actions().value(0);
  for (QAction* action : FActions->Menu(QStringLiteral("mnuOutputJoystick"))->actions())
    joystickPopup->insertAction(first, action);
  // The separator goes between the shared entries and the pop-up's own ones.
  joystickPopup->insertSeparator(first);
  connect(FMacros, &TMacroPanel::ActionInputsChanged, this, &TfrmMain::UpdateActionStates);
  connect(FDxWarePage->CurveGroups(), &TCurveGroupList::Listed, this, &TfrmMain::UpdateActionStates);
  connect(FHidPage, &THidPage::SelectionChanged, this, &TfrmMain::UpdateActionStates);
  connect(FProfileBox, &TProfileBox::ProfilesChanged, this, &TfrmMain::RefreshProfileViews);
  connect(FProfileBox, &TProfileBox::TargetChanged, FStatusBar, &TProfileStatusBar::Refresh);
  // The notes panel stores its text whenever the profile box emits AboutToSelect.
  connect(FProfileBox, &TProfileBox::AboutToSelect, FNotes, &TNotesPanel::Store);
  connect(FProfileBox, &TProfileBox::TutorialSelected, this, &TfrmMain::ShowTutorialNotes);
}

void TfrmMain::ShowTutorialNotes() {
  // This relies on Notes being the last tab added in BuildLeftPanel.
  pcMain->setCurrentIndex(pcMain->count() - 1);  // a tutorial opens on its notes
  FNotes->ShowProfileNotes();
}

void TfrmMain::RefreshProfileViews() {
  FJoystickOutput->RetitleItems();
  FProfileBox->Refresh();
  FNotes->Refresh();
  FMacros->Refresh();
  FDxWarePage->ShowProfile();  // also re-evaluates the actions
  FHidPage->ShowProfile();
  FSummary->Refresh();
  FStatusBar->Refresh();
}

void TfrmMain::UpdateActionStates() {
  // Each panel adds its own part of the inputs, so the rules always see the whole window's state.
  TActionInputs inputs;
  inputs.ProfileCount = FProfileBox->Count();
  inputs.DxCurveGroupCount = FDxWarePage->CurveGroups()->topLevelItemCount();
  FHidPage->FillActionInputs(inputs);
  FMacros->FillActionInputs(inputs);
  FJoystickOutput->FillActionInputs(inputs);
  // A name the rules do not mention reads as true below, so it is enabled.
  const QHash<QString, bool> states = EvaluateActionRules(inputs);
  // Only what this build has wired follows the rules; the rest stays disabled.
  for (const QString& name : FActions->Wired()) FActions->Action(name)->setEnabled(states.value(name, true));
  // The widgets are found by object name anywhere under this window; a name that is not found is
  // skipped.
  for (const char* name : {"lvTriggers", "btnTriggerAdd", "lvScript", "btnScriptAdd"})
    if (QWidget* widget = findChild<QWidget*>(QLatin1String(name))) widget->setEnabled(states.value(QLatin1String(name), true));
  // A submenu is switched through its menuAction, which greys out the entry in its parent menu; a
  // menu name the registry does not know is skipped.
  for (const char* name : {"mnuTrigger3DxWareTaps", "mnuScriptJoystick", "mnuScriptMouse", "mnuScriptSendInput", "mnuScriptExternal"})
    if (QMenu* menu = FActions->Menu(QLatin1String(name))) menu->menuAction()->setEnabled(states.value(QLatin1String(name), true));
}

