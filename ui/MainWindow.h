#pragma once

#include "app/Components.h"
#include "app/ProfileOperations.h"
#include "input/CurveEdits.h"
#include "ui/TCPIPTriggerDialog.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <vector>

enum class TDriverMemo;
class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class TActionRegistry;
class TDxWarePage;
class TJoystickOutputPage;
class TKeyboardOutputPage;
class TEngine;
class TLogPanel;
class TMagnifier;
class TMacroPanel;
class TMouseAbsPage;
class TMouseRelPage;
class TNotesPanel;
class TProfileBox;
class TProfileStatusBar;
class TSkinManager;
class TStayOnTop;
class TSummaryPage;
class TThemeBar;
class THidPage;
class TVoicePage;
class TWindowPlacement;

// The main window: a frame that holds the menus and the named actions (in a
// TActionRegistry, so tests find them by name: actMacroNew, actViewStayOnTop,
// ...) and composes the panels that present the engine: the profile box and
// the status bar, the pages of the left panel and the macro panel.
class TfrmMain final : public QMainWindow, private ICurveGroupSwitch {
  Q_OBJECT
public:
  // Hooks itself to AEngine and runs the engine's creation.
  explicit TfrmMain(TEngine& AEngine, QWidget* AParent = nullptr);
  ~TfrmMain() override;

  QAction* Action(const QString& AName) const;
  QPlainTextEdit* LogArea() const;
  QMenu* LogMenu() const;
  TSkinManager* Skins() const { return FSkins; }
  TThemeBar* ThemeBar() const { return FThemeBar; }
  // The "Shutting Down" notice until it is closed, else nullptr.
  QWidget* ShutdownNotice() const { return FShutdownNotice; }

  // View > "Reset Layout" and Tools > "1024 x 720".
  void ResetLayout();
  void SetWindowSize1024x720();
  // Shows the current profile in every view and re-evaluates the actions.
  void RefreshProfileViews();
  void UpdateActionStates();

signals:
  // The final close was accepted: the program ends.
  void Closed();

protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void BuildMenus();
  void BuildFileAndViewMenus(QMenuBar* ABar);
  void BuildInputMenu(QMenuBar* ABar);
  void BuildTriggerMenu(QMenuBar* ABar);
  void BuildScriptMenu(QMenuBar* ABar);
  void BuildOutputMenu(QMenuBar* ABar);
  void WireOutputActions();
  void BuildToolsAndHelpMenus(QMenuBar* ABar);
  void ShowAbout();
  // View > "Magnifier": shown at the pointer, or hidden when shown.
  void ToggleMagnifier();
  // The start-up timer's first step.
  void BringToFront();
  // Output > "Drivers...".
  void ShowDriverInfo();
  // Input > "3DxWare...".
  void Show3DxWareConfig();
  // Trigger > External: the UDP or the TCP/IP server's dialog.
  template <typename DialogT>
  void ShowServerConfig();
  // Input > "Voice...": stores what "Ok" gives; a change that needs a restart
  // says so and closes the program.
  void ShowVoiceConfig();
  // Tools: the program AProgram of the program folder, or a box saying why not.
  void StartTool(const QString& AProgram);
  // The driver lines to the memo of their Output page.
  void ShowDriverMemoLine(TDriverMemo AMemo, const QString& ALine);
  QWidget* BuildLeftPanel();
  void ShowShutdownNotice();
  void StoreLayout();
  // The skins of the data folder and the user's, and the one the settings name.
  void LoadSkins();
  // The window's place and size, and the panels' sizes, from the settings.
  void PlaceFromSettings();
  void ApplyPanelSizesFromSettings();
  // "Reset Layout" without the move: the panels' sizes.
  void ResetPanels();
  void ConnectPanels();
  // The Notes page on the profile's own notes.
  void ShowTutorialNotes();
  // A box the engine asks for: shown from the event loop once the window is
  // up, not in the middle of whatever loaded a profile (a macro may have);
  // during the shutdown at once.
  void QueueNotice(const TOutcome& AOutcome);
  void ShowNotices();
  // A script switched a curve group: the lists follow the engine's selection.
  void ApplyCurveGroup(const QString& AReference) override;

  TEngine& FEngine;
  std::unique_ptr<TActionRegistry> FActions;
  bool FFirstShowDone = false;
  std::vector<TOutcome> FNotices;
  // Closing the notice deletes it (a user closes it when nothing seems to happen).
  QPointer<QWidget> FShutdownNotice;
  TStayOnTop* FStayOnTop = nullptr;
  TWindowPlacement* FPlacement = nullptr;
  TMagnifier* FMagnifier = nullptr;  // made when first shown

  TSkinManager* FSkins = nullptr;
  TThemeBar* FThemeBar = nullptr;
  TProfileBox* FProfileBox = nullptr;
  TProfileStatusBar* FStatusBar = nullptr;
  QSplitter* splMain = nullptr;
  QTabWidget* pcMain = nullptr;
  QTabWidget* pcInput = nullptr;
  QTabWidget* pcOutput = nullptr;
  // Points copied in the curve editor stay for the whole run, for any curve.
  TCurvePointsClipboard FCurveClipboard;
  // FCopiedButtonColor and FCopiedTextColor: "Copy Colors" of the TCP/IP
  // trigger dialog keeps them for the whole run.
  TCopiedColors FCopiedColors;
  TDxWarePage* FDxWarePage = nullptr;
  THidPage* FHidPage = nullptr;
  TJoystickOutputPage* FJoystickOutput = nullptr;
  TVoicePage* FVoicePage = nullptr;
  TMouseAbsPage* FMouseAbs = nullptr;
  TMouseRelPage* FMouseRel = nullptr;
  TKeyboardOutputPage* FKeyboardOutput = nullptr;
  TSummaryPage* FSummary = nullptr;
  TLogPanel* FLog = nullptr;
  TNotesPanel* FNotes = nullptr;
  TMacroPanel* FMacros = nullptr;
};
