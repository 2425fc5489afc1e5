#pragma once

#include "core/ScriptCommand.h"
#include "platform/Timers.h"

#include <QGroupBox>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class TActionRegistry;
class TEngine;
class TScriptEditors;
struct TCopiedColors;
struct bwkTSettings;
struct TActionInputs;

// The group "Macros": the "Voice Muted" banner, the macro list and, below a
// splitter, the selected macro's triggers and script with their buttons. It
// runs the macro and script actions, the script editors among them.
class TMacroPanel final : public QGroupBox {
  Q_OBJECT
public:
  // The page condition of the rules is looked at again this long after a page change.
  static constexpr std::chrono::milliseconds TabRulesDelay{50};
  // ACopiedColors: the colours the TCP/IP trigger dialog copies, kept by the window.
  TMacroPanel(TEngine& AEngine, TActionRegistry& AActions, TCopiedColors& ACopiedColors, QWidget* AParent);
  ~TMacroPanel() override;

  // Lists the current profile's macros anew, the first one selected.
  void Refresh();
  // What the enabling rules look at in this panel.
  void FillActionInputs(TActionInputs& AInputs) const;
  void ShowVoiceMuted(bool AMuted);

  // The active page and the height of the pages below the macro list, kept
  // in the settings. AFallbackHeight stands for the panel's height while it
  // has none yet.
  void ReadPage(const bwkTSettings& ASettings);
  void ApplyPagesHeight(const bwkTSettings& ASettings, int AFallbackHeight);
  void StoreLayout(bwkTSettings& ASettings) const;
  // The pages take a third of the height.
  void ResetLayout();

signals:
  // What the enabling rules look at may have changed.
  void ActionInputsChanged();

private:
  QWidget* BuildContent();
  QWidget* BuildTriggersPage();
  QWidget* BuildScriptPage();
  void InstallListRules();
  void WireMacros();
  void WireMacroLists();
  void WireScript();
  void WireScriptAdds();

  int SelectedMacro() const;
  QString SelectedMacroName() const;
  int SelectedScriptLine() const;
  void RefreshMacroList(const QString& ASelectName);
  // Lists the selected macro's triggers with the one at ASelect selected (the first when it is out of range).
  void RefreshTriggerList(int ASelect = 0);
  void RefreshScriptList(int AIndex);
  // After a change of the macros: listed anew with ASelect selected, and
  // every view that shows triggers or outputs told.
  void MacrosChanged(const QString& ASelect);
  bool AskMacroName(const QString& ACaption, const QString& APrompt, QString& AName);

  void NewMacro();
  void RenameMacro();
  void DuplicateMacro();
  void DeleteMacro();
  void ToggleMacro();
  void RunMacro();
  void MoveScriptLine(int ADelta);
  void DeleteScriptLine();
  void ToggleScriptLine();

  void AddScriptLines(const QStringList& ALines, const char* AFailure);
  void ReplaceScriptLine(const QString& ALine, const char* AFailure);
  // Runs AChange; a failure is logged with AFailure in front.
  void ChangeScript(const char* AFailure, const std::function<void()>& AChange);
  void AddWithEditor(TcmtCommandType AKind, const char* AFailure, bool ADownUp = false);
  void EditSelectedLine();

  TEngine& FEngine;
  TActionRegistry& FActions;
  TCopiedColors& FCopiedColors;
  std::unique_ptr<TScriptEditors> FEditors;
  class TTriggerActions* FTriggerActions = nullptr;
  QLabel* lblVoiceMuted = nullptr;
  QSplitter* splMacros = nullptr;
  QTreeWidget* lvMacros = nullptr;
  QTabWidget* pcMacros = nullptr;
  QTreeWidget* lvTriggers = nullptr;
  QTreeWidget* lvScript = nullptr;
  std::unique_ptr<ITimer> tmrMacroTabs;
};
