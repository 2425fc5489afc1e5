#pragma once

#include "app/ProfileOperations.h"
#include "core/ScriptCommand.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QWidget;
class TActionRegistry;
class TDxWarePage;
class TEngine;
class TNotesPanel;
class TLogPanel;
class TProfileBox;
class TProfileStatusBar;
class TScriptOperations;
class TSummaryPage;

// The main window: presents the engine and forwards the user's commands.
// Actions carry object names (actMacroNew, actViewStayOnTop, ...) so tests
// find them by name.
class TfrmMain final : public QMainWindow {
  Q_OBJECT
public:
  // Hooks itself to AEngine and runs the engine's creation.
  // (The macro and script panel lives in MacroPanel.cpp.)
  explicit TfrmMain(TEngine& AEngine, QWidget* AParent = nullptr);
  ~TfrmMain() override;

  QAction* Action(const QString& AName) const;
  QPlainTextEdit* LogArea() const;
  QMenu* LogMenu() const;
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
  QWidget* BuildLeftPanel();
  QWidget* BuildMacroPanel();
  void ShowShutdownNotice();
  void StoreLayout();
  void ApplyGeometryFromSettings();
  void ConnectPanels();
  void WireMacroPanel();
  int SelectedMacro() const;
  int SelectedScriptLine() const;
  void RefreshMacroList(const QString& ASelectName);
  void RefreshTriggerList();
  void RefreshScriptList(int AIndex);
  void AddScriptLines(const QStringList& ALines, const char* AFailure);
  void ReplaceScriptLine(const QString& ALine, const char* AFailure);
  // Opens the editor of AKind, preset from AExisting when editing; the lines
  // it writes, or nothing when cancelled or invalid.
  // Opens the editor of AKind (preset from AExisting when editing) and hands
  // back what it produced: nothing when cancelled, three records for a
  // button or hat press with its release.
  QList<TCommandRecord> RunEditor(TcmtCommandType AKind, const TCommandRecord* AExisting, bool ADownUp = false);
  void AddWithEditor(TcmtCommandType AKind, const char* AFailure, bool ADownUp = false);
  void EditSelectedLine();
  // A box the engine asks for: shown from the event loop once the window is
  // up, not in the middle of whatever loaded a profile (a macro may have);
  // during the shutdown at once.
  void QueueNotice(const TOutcome& AOutcome);
  void ShowNotices();

  TEngine& FEngine;
  std::unique_ptr<TActionRegistry> FActions;
  bool FFirstShowDone = false;
  std::vector<TOutcome> FNotices;
  // Closing the notice deletes it (a user closes it when nothing seems to happen).
  QPointer<QWidget> FShutdownNotice;

  TProfileBox* FProfileBox = nullptr;
  TProfileStatusBar* FStatusBar = nullptr;
  QSplitter* splMain = nullptr;
  QSplitter* splMacros = nullptr;
  QTabWidget* pcMain = nullptr;
  QTabWidget* pcInput = nullptr;
  QTabWidget* pcOutput = nullptr;
  QTabWidget* pcMacros = nullptr;
  QTreeWidget* lvMacros = nullptr;
  QTreeWidget* lvTriggers = nullptr;
  QTreeWidget* lvScript = nullptr;
  TDxWarePage* FDxWarePage = nullptr;
  TSummaryPage* FSummary = nullptr;
  TLogPanel* FLog = nullptr;
  TNotesPanel* FNotes = nullptr;
  QTimer* tmrMacroTabs = nullptr;
  std::unique_ptr<TScriptOperations> FScripts;
  QLabel* lblVoiceMuted = nullptr;
};
