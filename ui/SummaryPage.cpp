/*
 * The Summary page lists each trigger of the current profile next to its macro and offers an
 * export from a context menu. Refresh rebuilds the list from a freshly populated summary, and
 * Export hands the work to the profiles and then shows the written file.
 */
#include "ui/SummaryPage.h"

#include "app/Engine.h"
#include "core/TriggerText.h"
#include "ui/ActionRegistry.h"
#include "ui/PanelParts.h"

#include <QMenu>
#include <QTreeWidget>

TSummaryPage::TSummaryPage(TEngine& AEngine, TActionRegistry& AActions, QWidget* AParent)
    : QWidget(AParent), FEngine(AEngine) {
  lvSummary = FillListPage(this, QStringLiteral("lvSummary"), {QStringLiteral("Macro"), QStringLiteral("Trigger")});
  lvSummary->setColumnWidth(0, 150);
  // The menu is parented to the list, so it is deleted along with it.
  pumSummary = new QMenu(lvSummary);
  pumSummary->addAction(AActions.Action(QStringLiteral("actTriggerSummaryExport")));
  lvSummary->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lvSummary, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { pumSummary->popup(lvSummary->viewport()->mapToGlobal(APos)); });
  AActions.Wire(QStringLiteral("actTriggerSummaryExport"), this, [this] { Export(); });
}

void TSummaryPage::Refresh() {
  // The list is cleared first, so having no profile leaves it empty instead of stale.
  lvSummary->clear();
  TSKWProfile* profile = FEngine.Profiles().Current();
  if (profile == nullptr) return;
  // The summary is rebuilt on each refresh before it is read.
  profile->PopulateTriggerSummary();
  for (int i = 0; i < profile->TriggerSummary.Count(); ++i) {
    const TTriggerSummaryItem& item = profile->TriggerSummary[i];
    lvSummary->addTopLevelItem(new QTreeWidgetItem({item.Macro, GetTriggerDescription(item.Source, item.Data)}));
  }
}

void TSummaryPage::Export() {
  QString file;
  ShowOutcome(window(), FEngine.Profiles().ExportTriggerSummary(file));
  QString error;
  // The file stays empty unless the export sets it; the file manager is opened only then.
  if (!file.isEmpty()) FEngine.Platform().Desktop->ShowInFileManager(file, error);
}
