/*
 * Builds the Macros group: a macro list above a Triggers tab and a Script tab, with buttons bound
 * to registry actions by name. It keeps these lists in step with the engine's current profile.
 * User requests arrive as registry actions wired to member functions. These call the engine's
 * script operations and then rebuild the affected list from the profile, so the profile stays the
 * source of truth. After changes the panel emits ActionInputsChanged, and FillActionInputs
 * supplies the counts, indices and flags the action rules read. Script lines are added through the
 * script editors or as fixed lines, and exceptions from adding or replacing lines are logged.
 */
#include "ui/MacroPanel.h"

#include "app/ActionRules.h"
#include "app/Engine.h"
#include "app/ScriptOperations.h"
#include "core/CommandDescription.h"
#include "core/TriggerText.h"
#include "ui/ActionRegistry.h"
#include "ui/ClickRuns.h"
#include "ui/InputStringDialog.h"
#include "ui/KeysRunActions.h"
#include "ui/LastRowOnEmpty.h"
#include "ui/PanelParts.h"
#include "ui/ScriptEditors.h"
#include "ui/SimpleMessage.h"
#include "ui/TriggerActions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// Bold text in the skin's highlighted text colour on its highlight colour,
// whatever skin is worn now.
class TBanner final : public QLabel {
public:
  using QLabel::QLabel;

protected:
  // Replaces QLabel's own painting. The whole rectangle is filled, and only the plain text is
  // drawn, inset by margin() on each side of the contents rectangle. The palette is read on every
  // paint.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()), int(alignment()), text());
  }
};

// This text is the third line of the name dialogs for new, renamed and duplicated macros.
const QString MacroNameNote =
    QStringLiteral("Note: Put a [!] at end of macro name so that only one instance of this macro can run concurrently.");

// Returns the top-level index of the current item, or -1 when there is none. The lists here hold
// only top-level rows, so this is the row number. The const_cast is needed only because
// indexOfTopLevelItem takes a non-const pointer.
int IndexOfCurrent(const QTreeWidget* AList) {
  const QTreeWidgetItem* item = AList->currentItem();
  return item != nullptr ? AList->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

}  // namespace

// Order matters here: BuildContent creates the lists and tab widget that the rule installers and
// the wiring functions then use.
TMacroPanel::TMacroPanel(TEngine& AEngine, TActionRegistry& AActions, TCopiedColors& ACopiedColors, QWidget* AParent)
    : QGroupBox(QStringLiteral("Macros"), AParent),
      FEngine(AEngine),
      FActions(AActions),
      FCopiedColors(ACopiedColors),
      FEditors(std::make_unique<TScriptEditors>(AEngine)) {
  setObjectName(QStringLiteral("gbMacros"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(BuildContent());
  InstallListRules();
  WireMacros();
  WireMacroLists();
  WireScript();
  WireScriptAdds();

  // A tab switch does not emit ActionInputsChanged itself. It restarts this timer, so the emission
  // comes TabRulesDelay after the switch rather than inside the tab change.
  tmrMacroTabs = FEngine.Platform().Timers->CreateTimer(true, [this] { emit ActionInputsChanged(); });
  connect(pcMacros, &QTabWidget::currentChanged, this, [this] { tmrMacroTabs->Start(TabRulesDelay); });
}

// The voice-muted callback is the only engine callback this file installs, and it captures this.
TMacroPanel::~TMacroPanel() { FEngine.FOnVoiceMutedChanged = nullptr; }

QWidget* TMacroPanel::BuildContent() {
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(6, 6, 6, 6);

  // The banner sits above the buttons and starts hidden. Only ShowVoiceMuted changes its
  // visibility.
  lblVoiceMuted = new TBanner(QStringLiteral("Voice Muted"), content);
  lblVoiceMuted->setObjectName(QStringLiteral("lblVoiceMuted"));
  lblVoiceMuted->setAlignment(Qt::AlignCenter);
  lblVoiceMuted->setMargin(4);
  QFont bold = lblVoiceMuted->font();
  bold.setBold(true);
  lblVoiceMuted->setFont(bold);
  lblVoiceMuted->setVisible(false);
  layout->addWidget(lblVoiceMuted);
  // Shown while the voice is muted, however that changes; a click unmutes.
  FEngine.FOnVoiceMutedChanged = [this](bool AMuted) { ShowVoiceMuted(AMuted); };
  // A click both unmutes the engine and hides the banner directly.
  new TClickRuns(lblVoiceMuted, [this] {
    FEngine.SetVoiceMuted(false);
    ShowVoiceMuted(false);
  });

  auto* buttons = new QHBoxLayout;
  for (const auto& [name, caption] : {std::pair{"actMacroNew", "New"}, {"actMacroRename", "Rename"},
                                      {"actMacroDuplicate", "Duplicate"}, {"actMacroDelete", "Delete"},
                                      {"actMacroRun", "Run"}})
    buttons->addWidget(NewButton(content, FActions.Action(QLatin1String(name)), QLatin1String(caption)));
  buttons->addStretch();
  layout->addLayout(buttons);

  splMacros = new QSplitter(Qt::Vertical, content);
  splMacros->setObjectName(QStringLiteral("splMacros"));
  // Panes cannot collapse. Extra height goes to the macro list (stretch 1), while the tab pages
  // (stretch 0) keep the height set by ApplyPagesHeight or ResetLayout.
  splMacros->setChildrenCollapsible(false);
  lvMacros = NewList(splMacros, QStringLiteral("lvMacros"), {QStringLiteral("Name")});
  splMacros->addWidget(lvMacros);

  pcMacros = new QTabWidget(splMacros);
  pcMacros->setObjectName(QStringLiteral("pcMacros"));
  pcMacros->addTab(BuildTriggersPage(), QStringLiteral("Triggers"));
  pcMacros->addTab(BuildScriptPage(), QStringLiteral("Script"));
  splMacros->addWidget(pcMacros);
  splMacros->setStretchFactor(0, 1);
  splMacros->setStretchFactor(1, 0);
  layout->addWidget(splMacros, 1);
  return content;
}

QWidget* TMacroPanel::BuildTriggersPage() {
  auto* page = new QWidget(pcMacros);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("Add"), page);
  add->setObjectName(QStringLiteral("btnTriggerAdd"));
  add->setEnabled(false);
  row->addWidget(add);
  row->addWidget(NewButton(page, FActions.Action(QStringLiteral("actTriggerDelete")), QStringLiteral("Delete")));
  row->addWidget(NewButton(page, FActions.Action(QStringLiteral("actTriggerEdit")), QStringLiteral("Edit")));
  row->addStretch();
  layout->addLayout(row);
  lvTriggers = NewList(page, QStringLiteral("lvTriggers"), {QStringLiteral("Trigger")});
  layout->addWidget(lvTriggers);
  // "Add" offers the Trigger menu's adding entries.
  add->setMenu(FActions.Menu(QStringLiteral("mnuTrigger")));
  // The selected macro reaches TTriggerActions through a callback, so it reads the selection at
  // the time of each request. After a change it calls back with the row to select, which rebuilds
  // the trigger list and then refreshes the action rules.
  FTriggerActions = new TTriggerActions(FEngine, FActions, lvTriggers, FCopiedColors, [this] { return SelectedMacro(); },
                                        [this](int ASelect) {
                                          RefreshTriggerList(ASelect);
                                          emit ActionInputsChanged();
                                        });
  return page;
}

QWidget* TMacroPanel::BuildScriptPage() {
  auto* page = new QWidget(pcMacros);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  auto* add = new QToolButton(page);
  add->setObjectName(QStringLiteral("btnScriptAdd"));
  add->setText(QStringLiteral("Add"));
  add->setToolTip(QStringLiteral("Add a script command"));
  // InstantPopup makes a click anywhere on the button open the Script menu at once.
  add->setPopupMode(QToolButton::InstantPopup);
  add->setMenu(FActions.Menu(QStringLiteral("mnuScript")));
  add->setEnabled(false);
  row->addWidget(add);
  for (const auto& [name, caption] : {std::pair{"actScriptDelete", "Delete"}, {"actScriptUp", "Up"},
                                      {"actScriptDown", "Down"}, {"actScriptEdit", "Edit"}})
    row->addWidget(NewButton(page, FActions.Action(QLatin1String(name)), QLatin1String(caption)));
  row->addStretch();
  layout->addLayout(row);
  lvScript = NewList(page, QStringLiteral("lvScript"), {QStringLiteral("Script")});
  layout->addWidget(lvScript);
  return page;
}

void TMacroPanel::InstallListRules() {
  // All three lists use soReleaseOrLeave, so leaving a list after a press on no row also selects
  // its last row.
  new TLastRowOnEmpty(lvMacros, TLastRowOnEmpty::TSelectOn::soReleaseOrLeave);
  new TLastRowOnEmpty(lvScript, TLastRowOnEmpty::TSelectOn::soReleaseOrLeave);
  new TLastRowOnEmpty(lvTriggers, TLastRowOnEmpty::TSelectOn::soReleaseOrLeave);
  // Space toggles where Rename or Edit is enabled. A closed gate still keeps
  // the key from the list: its own Space would flip the check box.
  const auto keys = [this](QTreeWidget* AList, const char* ADelete, const char* AOpen, const char* AToggle) {
    QAction* open = FActions.Action(QLatin1String(AOpen));
    auto bindings = TKeysRunActions::ListKeys(FActions.Action(QLatin1String(ADelete)), open);
    bindings.push_back({Qt::Key_Space, FActions.Action(QLatin1String(AToggle)), open});
    new TKeysRunActions(AList, std::move(bindings), TKeysRunActions::TKeep::kaAlways);
  };
  keys(lvMacros, "actMacroDelete", "actMacroRename", "actMacrosToggleEnableDisable");
  keys(lvScript, "actScriptDelete", "actScriptEdit", "actScriptToggleEnabledDisabled");
  keys(lvTriggers, "actTriggerDelete", "actTriggerEdit", "actTriggersToggleEnabledDisabled");
}

// An empty name leaves the choice of current row to what SortMacros returns for it.
void TMacroPanel::Refresh() { RefreshMacroList(QString()); }

// Tab index 0 is Triggers and 1 is Script, matching the order in which BuildContent adds them. The
// trigger text and the editable flag are set only when a profile exists, a macro is selected, and
// the index falls inside both the view and the profile's own list. Otherwise those fields keep the
// values AInputs already held, and a list out of step with the profile is never read out of range.
void TMacroPanel::FillActionInputs(TActionInputs& AInputs) const {
  AInputs.MacroCount = lvMacros->topLevelItemCount();
  AInputs.MacroSelected = SelectedMacro() >= 0;
  AInputs.TriggersPageActive = pcMacros->currentIndex() == 0;
  AInputs.ScriptPageActive = pcMacros->currentIndex() == 1;
  AInputs.TriggerIndex = IndexOfCurrent(lvTriggers);
  AInputs.ScriptCount = lvScript->topLevelItemCount();
  AInputs.ScriptIndex = SelectedScriptLine();
  const TSKWProfile* profile = FEngine.Profiles().Current();
  if (profile != nullptr && AInputs.MacroSelected && AInputs.TriggerIndex >= 0) {
    const auto& triggers = profile->Macros.List[SelectedMacro()].Triggers.List;
    if (AInputs.TriggerIndex < triggers.Count()) AInputs.TriggerText = triggers[AInputs.TriggerIndex].Source;
  }
  if (profile != nullptr && AInputs.MacroSelected && AInputs.ScriptIndex >= 0 && AInputs.ScriptIndex < AInputs.ScriptCount) {
    const auto& lines = profile->Macros.List[SelectedMacro()].Script.List;
    if (AInputs.ScriptIndex < lines.Count())
      AInputs.SelectedLineEditable = TScriptOperations::CanEditLine(lines[AInputs.ScriptIndex].Command);
  }
}

void TMacroPanel::ShowVoiceMuted(bool AMuted) { lblVoiceMuted->setVisible(AMuted); }

void TMacroPanel::ReadPage(const bwkTSettings& ASettings) {
  // The stored tab is clamped to the tabs that exist: with two tabs, a stored 5 becomes 1 and -1
  // becomes 0.
  pcMacros->setCurrentIndex(qBound(0, ASettings.RecentMacroTab, pcMacros->count() - 1));
}

void TMacroPanel::ApplyPagesHeight(const bwkTSettings& ASettings, int AFallbackHeight) {
  // Before layout the splitter's height is 0, so the caller's fallback is used. The list gets the
  // rest but at least 1 pixel. With a total of 300 and pcMacrosHeight 120 the sizes are 180 and
  // 120; with pcMacrosHeight 400 they are 1 and 400.
  const int total = splMacros->height() > 0 ? splMacros->height() : AFallbackHeight;
  splMacros->setSizes({qMax(1, total - ASettings.pcMacrosHeight), ASettings.pcMacrosHeight});
}

void TMacroPanel::StoreLayout(bwkTSettings& ASettings) const {
  ASettings.RecentMacroTab = pcMacros->currentIndex();
  // value(1, ...) keeps the stored height when the splitter reports fewer than two sizes.
  ASettings.pcMacrosHeight = splMacros->sizes().value(1, ASettings.pcMacrosHeight);
}

void TMacroPanel::ResetLayout() {
  const int macroPanel = splMacros->height();
  // The pages get a third of the splitter, rounded. For example, 400 pixels give the pages 133 and
  // the list 267.
  const int pages = static_cast<int>(std::lround(macroPanel / 3.0));
  splMacros->setSizes({macroPanel - pages, pages});
}

// The current item counts as the selection, even when it is not shown as selected in the selection
// model.
int TMacroPanel::SelectedMacro() const { return IndexOfCurrent(lvMacros); }

QString TMacroPanel::SelectedMacroName() const {
  const QTreeWidgetItem* item = lvMacros->currentItem();
  return item != nullptr ? item->text(0) : QString();
}

int TMacroPanel::SelectedScriptLine() const { return IndexOfCurrent(lvScript); }

void TMacroPanel::RefreshMacroList(const QString& ASelectName) {
  // The row returned here is made current only when it falls inside the rebuilt list. A negative
  // or too-large row leaves no macro current.
  const int row = FEngine.Scripts().SortMacros(ASelectName);
  {
    // Signals are blocked while rows are added, so itemChanged (which toggles macros) and
    // currentItemChanged stay silent. That is why the trigger and script lists are refreshed
    // explicitly afterwards.
    const QSignalBlocker block(lvMacros);
    lvMacros->clear();
    if (const TSKWProfile* profile = FEngine.Profiles().Current()) {
      for (int i = 0; i < profile->Macros.List.Count(); ++i) {
        auto* item = new QTreeWidgetItem({profile->Macros.List[i].Name});
        item->setCheckState(0, profile->Macros.List[i].Enabled ? Qt::Checked : Qt::Unchecked);
        lvMacros->addTopLevelItem(item);
      }
    }
    if (row >= 0 && row < lvMacros->topLevelItemCount()) lvMacros->setCurrentItem(lvMacros->topLevelItem(row));
  }
  RefreshTriggerList();
  RefreshScriptList(-1);
}

// When rows exist, one is always made current: ASelect if it is in range, else row 0. Signals are
// blocked here, so a caller that needs the action rules updated emits ActionInputsChanged itself,
// as the TTriggerActions callback does.
void TMacroPanel::RefreshTriggerList(int ASelect) {
  const QSignalBlocker block(lvTriggers);
  lvTriggers->clear();
  const TSKWProfile* profile = FEngine.Profiles().Current();
  const int macro = SelectedMacro();
  if (profile == nullptr || macro < 0) return;
  const auto& triggers = profile->Macros.List[macro].Triggers.List;
  for (int i = 0; i < triggers.Count(); ++i) {
    auto* item = new QTreeWidgetItem({GetTriggerDescription(triggers[i].Source, triggers[i].Data)});
    item->setCheckState(0, triggers[i].Enabled ? Qt::Checked : Qt::Unchecked);
    // The box only shows the trigger's enabled state. Clearing ItemIsUserCheckable stops clicks
    // from changing it, so toggling goes through the toggle action.
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    lvTriggers->addTopLevelItem(item);
  }
  const int count = lvTriggers->topLevelItemCount();
  if (count > 0) lvTriggers->setCurrentItem(lvTriggers->topLevelItem(ASelect >= 0 && ASelect < count ? ASelect : 0));
}

void TMacroPanel::RefreshScriptList(int AIndex) {
  {
    const QSignalBlocker block(lvScript);
    lvScript->clear();
    const TSKWProfile* profile = FEngine.Profiles().Current();
    const int macro = SelectedMacro();
    if (profile != nullptr && macro >= 0) {
      const auto& lines = profile->Macros.List[macro].Script.List;
      for (int i = 0; i < lines.Count(); ++i) {
        auto* item = new QTreeWidgetItem({DescribeCommand(lines[i].Command, i + 1)});
        item->setCheckState(0, lines[i].Enabled ? Qt::Checked : Qt::Unchecked);
        lvScript->addTopLevelItem(item);
      }
      // A negative AIndex selects the first line, and an index past the end leaves no line
      // current.
      const int row = AIndex < 0 ? 0 : AIndex;
      if (row < lvScript->topLevelItemCount()) lvScript->setCurrentItem(lvScript->topLevelItem(row));
    }
  }
  // The signal is emitted outside the blocker's scope, and also when no macro is selected, so the
  // rules see the emptied list.
  emit ActionInputsChanged();
}

// Used after a macro is added, renamed or duplicated. It rebuilds the list with that name current,
// updates the rules, and focuses the list so keyboard actions apply there.
void TMacroPanel::MacrosChanged(const QString& ASelect) {
  RefreshMacroList(ASelect);
  emit ActionInputsChanged();
  lvMacros->setFocus();
}

bool TMacroPanel::AskMacroName(const QString& ACaption, const QString& APrompt, QString& AName) {
  return bwkTDialogInputString::Show(window(), {ACaption, APrompt, MacroNameNote}, AName, false, false, QString(), 64);
}

void TMacroPanel::WireMacros() {
  FActions.Wire(QStringLiteral("actMacroNew"), this, &TMacroPanel::NewMacro);
  FActions.Wire(QStringLiteral("actMacroRename"), this, &TMacroPanel::RenameMacro);
  FActions.Wire(QStringLiteral("actMacroDuplicate"), this, &TMacroPanel::DuplicateMacro);
  FActions.Wire(QStringLiteral("actMacroDelete"), this, &TMacroPanel::DeleteMacro);
  FActions.Wire(QStringLiteral("actMacrosToggleEnableDisable"), this, &TMacroPanel::ToggleMacro);
  FActions.Wire(QStringLiteral("actMacroRun"), this, &TMacroPanel::RunMacro);
}

void TMacroPanel::WireMacroLists() {
  connect(lvMacros, &QTreeWidget::currentItemChanged, this, [this] {
    RefreshTriggerList();
    RefreshScriptList(-1);
  });
  // Handles a click on a macro's box. The profile is toggled only when its state differs from the
  // box, so a box the code set to match the profile does not toggle it back.
  connect(lvMacros, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* AItem) {
    const int row = lvMacros->indexOfTopLevelItem(AItem);
    TSKWProfile* profile = FEngine.Profiles().Current();
    if (profile == nullptr || row < 0) return;
    if (profile->Macros.List[row].Enabled != (AItem->checkState(0) == Qt::Checked)) FEngine.Scripts().ToggleMacro(row);
  });
  // A double-click renames only when the Rename action is enabled.
  connect(lvMacros, &QTreeWidget::itemDoubleClicked, this, [this] { FActions.TriggerIfEnabled(QStringLiteral("actMacroRename")); });

  connect(lvScript, &QTreeWidget::currentItemChanged, this, &TMacroPanel::ActionInputsChanged);
  connect(lvScript, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* AItem) {
    const int row = lvScript->indexOfTopLevelItem(AItem);
    const int macro = SelectedMacro();
    TSKWProfile* profile = FEngine.Profiles().Current();
    if (profile == nullptr || macro < 0 || row < 0) return;
    if (profile->Macros.List[macro].Script.List[row].Enabled != (AItem->checkState(0) == Qt::Checked))
      FEngine.Scripts().ToggleScriptLine(macro, row);
  });
  // EditSelectedLine checks the same action again before editing.
  connect(lvScript, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (FActions.Action(QStringLiteral("actScriptEdit"))->isEnabled()) EditSelectedLine();
  });

  connect(lvTriggers, &QTreeWidget::currentItemChanged, this, &TMacroPanel::ActionInputsChanged);
  connect(lvTriggers, &QTreeWidget::itemDoubleClicked, this,
          [this] { FActions.TriggerIfEnabled(QStringLiteral("actTriggerEdit")); });
}

void TMacroPanel::NewMacro() {
  QString name;
  if (!AskMacroName(QStringLiteral("Create Macro"), QStringLiteral("Enter a name for the new macro."), name)) return;
  const TOutcome outcome = FEngine.Scripts().NewMacro(name);
  ShowOutcome(window(), outcome);
  // On success, the new macro becomes current by its trimmed name. Otherwise the macro that was
  // current stays current.
  MacrosChanged(outcome.Ok ? name.trimmed() : SelectedMacroName());
}

void TMacroPanel::RenameMacro() {
  const QString old = SelectedMacroName();
  QString name = old;
  // Nothing happens when no macro is selected, the dialog is cancelled, or the name is unchanged.
  if (SelectedMacro() < 0 || !AskMacroName(QStringLiteral("Rename Macro"), QStringLiteral("Enter macro name"), name) ||
      name == old)
    return;
  FEngine.Scripts().RenameMacro(SelectedMacro(), name);
  MacrosChanged(name);
}

void TMacroPanel::DuplicateMacro() {
  // The suggested name is the current name with _1 appended, so Fire becomes Fire_1. With no macro
  // selected, the function returns before asking.
  QString name = SelectedMacroName() + QStringLiteral("_1");
  if (SelectedMacro() < 0 ||
      !AskMacroName(QStringLiteral("Duplicate Macro"), QStringLiteral("Enter a name for the new macro."), name))
    return;
  const TOutcome outcome = FEngine.Scripts().DuplicateMacro(SelectedMacro(), name);
  ShowOutcome(window(), outcome);
  MacrosChanged(outcome.Ok ? name : SelectedMacroName());
}

void TMacroPanel::DeleteMacro() {
  const int row = SelectedMacro();
  if (row < 0 || !bwkTDialogSimpleMessage::Ask(window(), QStringLiteral("Delete Macro"),
                                               QStringLiteral("Are you sure you want to delete this macro?"),
                                               SelectedMacroName()))
    return;
  FEngine.Scripts().DeleteMacro(row);
  RefreshMacroList(QString());
  // The row above the deleted one becomes current, or row 0 when row 0 was deleted, so deleting
  // row 3 selects row 2. This setCurrentItem runs with signals live, so currentItemChanged
  // rebuilds the trigger and script lists.
  if (lvMacros->topLevelItemCount() > 0) lvMacros->setCurrentItem(lvMacros->topLevelItem(qMax(0, row - 1)));
}

void TMacroPanel::ToggleMacro() {
  const int row = SelectedMacro();
  if (row < 0) return;
  FEngine.Scripts().ToggleMacro(row);
  // The box is set from the profile after the toggle. Signals are blocked so that the itemChanged
  // handler is not entered for this change.
  const QSignalBlocker block(lvMacros);
  lvMacros->currentItem()->setCheckState(0, FEngine.Profiles().Current()->Macros.List[row].Enabled ? Qt::Checked
                                                                                                     : Qt::Unchecked);
}

void TMacroPanel::RunMacro() {
  // Focus returns to the macro list even when no macro was selected.
  if (SelectedMacro() >= 0) FEngine.Macros().StartMacro(SelectedMacro(), SelectedMacroName());
  lvMacros->setFocus();
}

void TMacroPanel::WireScript() {
  FActions.Wire(QStringLiteral("actScriptUp"), this, [this] { MoveScriptLine(-1); });
  FActions.Wire(QStringLiteral("actScriptDown"), this, [this] { MoveScriptLine(+1); });
  FActions.Wire(QStringLiteral("actScriptDelete"), this, &TMacroPanel::DeleteScriptLine);
  FActions.Wire(QStringLiteral("actScriptToggleEnabledDisabled"), this, &TMacroPanel::ToggleScriptLine);
  FActions.Wire(QStringLiteral("actScriptEdit"), this, &TMacroPanel::EditSelectedLine);
}

void TMacroPanel::MoveScriptLine(int ADelta) {
  // Up needs a line above the selected one.
  if (SelectedMacro() < 0 || SelectedScriptLine() < (ADelta < 0 ? 1 : 0)) return;
  // Down is not bounded here. The row MoveScriptLine returns is the one that gets selected.
  RefreshScriptList(FEngine.Scripts().MoveScriptLine(SelectedMacro(), SelectedScriptLine(), ADelta));
}

void TMacroPanel::DeleteScriptLine() {
  const int macro = SelectedMacro();
  const int line = SelectedScriptLine();
  if (macro < 0 || line < 0) return;
  if (!bwkTDialogSimpleMessage::Ask(window(), QStringLiteral("Delete script item"),
                                    QStringLiteral("Are you sure you want to delete this script item?"),
                                    lvScript->currentItem()->text(0)))
    return;
  FEngine.Scripts().DeleteScriptLine(macro, line);
  RefreshScriptList(qMax(0, line - 1));
  lvScript->setFocus();
}

void TMacroPanel::ToggleScriptLine() {
  const int macro = SelectedMacro();
  const int line = SelectedScriptLine();
  if (macro < 0 || line < 0) return;
  // The whole list is rebuilt rather than the one box, and the toggled line stays selected.
  FEngine.Scripts().ToggleScriptLine(macro, line);
  RefreshScriptList(line);
}

void TMacroPanel::WireScriptAdds() {
  using enum TcmtCommandType;
  struct TAdd {
    const char* Action;
    TcmtCommandType Kind;
    const char* Failure;
    bool DownUp = false;
  };
  // Each entry ties an action to the command kind passed to the editors, the log prefix used on
  // failure, and the DownUp flag passed on to them. The button and hat down/up entries reuse the
  // Down kinds with DownUp set.
  static const TAdd adds[] = {
      {"actScriptAddPause", cmtPause, "**Unable to add/edit pause to script: "},
      {"actScriptAddComment", cmtComment, "**Unable to add comment to script: "},
      {"actScriptAddRepeatStart", cmtRepeatStart, "**Unable to add repeat start to script: "},
      {"actScriptAddRunFile", cmtRunFile, "**Unable to add run file to script: "},
      {"actScriptAddPlaySound", cmtPlaySound, "**Unable to add/edit play sound to script: "},
      {"actScriptAddProfile", cmtProfile, "**Unable to add change profile to script: "},
      {"actScriptAddButtonDownUp", cmtJoyButtonDown, "**Unable to add output joystick button down/up to script: ", true},
      {"actScriptAddButtonDown", cmtJoyButtonDown, "**Unable to add output joystick button down to script: "},
      {"actScriptAddButtonUp", cmtJoyButtonUp, "**Unable to add output joystick button up to script: "},
      {"actScriptAddHatDownUp", cmtJoyHatDown, "**Unable to add output joystick hat down/up to script: ", true},
      {"actScriptAddHatDown", cmtJoyHatDown, "**Unable to add output joystick hat down to script: "},
      {"actScriptAddHatUp", cmtJoyHatUp, "**Unable to add output joystick hat up to script: "},
      {"actScriptAddKeyboardDrvText", cmtKeyboardDrvText, "**Unable to add/edit keyboard driver text to script: "},
      {"actScriptAddMouseMoveAbs", cmtMouseMoveAbs, "**Unable to add/edit mouse abs move to script: "},
      {"actScriptAddMouseMoveRel", cmtMouseMoveRel, "**Unable to add/edit mouse rel move to script: "},
      {"actScriptAddSendUDP", cmtSendUDP, "**Unable to add/edit send UDP to script: "},
      {"actScriptAddText", cmtKeyboardText, "**Unable to add/edit keyboard text to script: "},
      {"actScriptAddKeyDown", cmtKeyboardDown, "**Unable to add/edit keyboard key down to script: "},
      {"actScriptAddKeyUp", cmtKeyboardUp, "**Unable to add keyboard key up to script: "},
      {"actScriptAddCurveGroup", cmtAxisCurveGroup, "**Unable to add curve group to script: "},
      {"actScriptAddMacroSync", cmtMacroSync, "**Unable to add macro sync to script: "},
      {"actScriptAddMacroAsync", cmtMacroAsync, "**Unable to add macro async to script: "},
  };
  // The lambdas hold entries of the static table by reference, which stays valid for the program's
  // lifetime.
  for (const TAdd& add : adds)
    FActions.Wire(QLatin1String(add.Action), this, [this, &add] { AddWithEditor(add.Kind, add.Failure, add.DownUp); });

  // The lines that need no editor.
  for (const auto& [action, line, failure] :
       {std::tuple{"actScriptAddRepeatEnd", "REPEAT_END", "**Unable to add repeat end to script: "},
        {"actScriptAddResetDrivers", "RESET_DRIVERS", "**Unable to add reset drivers to script: "},
        {"actScrptAddStopAllMacros", "STOP_ALL_MACROS", "**Unable to add stop all macros to script: "}}) {
    // The text and prefix are copied into the lambda because the initializer list this loop walks
    // is gone once the loop ends.
    const QString text = QLatin1String(line);
    const char* message = failure;
    FActions.Wire(QLatin1String(action), this, [this, text, message] { AddScriptLines({text}, message); });
  }
}

void TMacroPanel::AddScriptLines(const QStringList& ALines, const char* AFailure) {
  const int macro = SelectedMacro();
  // An empty list, such as when the editors return no records, adds nothing.
  if (macro < 0 || ALines.isEmpty()) return;
  ChangeScript(AFailure, [&] {
    // Lines are added relative to the selected line (-1 when none), and the last added line is
    // then selected. For example, three lines starting at row 4 select row 6.
    const int first = FEngine.Scripts().AddScriptLines(macro, SelectedScriptLine(), ALines);
    RefreshScriptList(first + static_cast<int>(ALines.size()) - 1);
  });
}

void TMacroPanel::ReplaceScriptLine(const QString& ALine, const char* AFailure) {
  const int macro = SelectedMacro();
  const int line = SelectedScriptLine();
  if (macro < 0 || line < 0) return;
  ChangeScript(AFailure, [&] {
    FEngine.Scripts().ReplaceScriptLine(macro, line, ALine);
    RefreshScriptList(line);
  });
}

// Only std::exception is caught, including throws from the list refresh inside AChange. The log
// line is the action's prefix followed by the exception text, under the Script category.
void TMacroPanel::ChangeScript(const char* AFailure, const std::function<void()>& AChange) {
  try {
    AChange();
  } catch (const std::exception& AError) {
    FEngine.Log(TLogType::ltScript, QLatin1String(AFailure) + QString::fromUtf8(AError.what()));
  }
}

void TMacroPanel::AddWithEditor(TcmtCommandType AKind, const char* AFailure, bool ADownUp) {
  QStringList lines;
  // The editors return zero or more records, each composed into one script line. The nullptr
  // argument means no existing command is being edited.
  for (const TCommandRecord& record : FEditors->Run(window(), AKind, nullptr, ADownUp, SelectedMacroName()))
    lines << ComposeCommandLine(record);
  AddScriptLines(lines, AFailure);
}

void TMacroPanel::EditSelectedLine() {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  const int macro = SelectedMacro();
  const int line = SelectedScriptLine();
  // The action check repeats the rule, so a call from elsewhere does not edit a line the rules
  // forbid.
  if (profile == nullptr || macro < 0 || line < 0 || !FActions.Action(QStringLiteral("actScriptEdit"))->isEnabled()) return;
  TCommandRecord record;
  // A line that fails to parse, or whose command cannot be edited, is left alone without a
  // message.
  if (!TcmtCommandParser::ParseCommandToRec(profile->Macros.List[macro].Script.List[line].Command, record) ||
      !TScriptOperations::CanEditCommand(record))
    return;
  const QList<TCommandRecord> edited = FEditors->Run(window(), record.Typex, &record, false, SelectedMacroName());
  // Only the first returned record replaces the line, and an empty result leaves the line
  // unchanged.
  if (!edited.isEmpty()) ReplaceScriptLine(ComposeCommandLine(edited.first()), "**Unable to edit script line: ");
}
