/*
 * Builds the Log page from a running-macro list and an activity log, and ties both to the engine
 * through callbacks. The constructor installs the engine's log-line, log-cleared and tasks-changed
 * callbacks, which capture this page. The destructor sets each of them back to null so that the
 * engine stops calling into a destroyed page. Task changes start a timer whose callback rebuilds
 * the list from the engine's task rows. The context menus of both parts send terminate,
 * category-filter and clear requests back to the engine. ReadSettings syncs the filter checks from
 * the settings.
 */
#include "ui/LogPanel.h"

#include "app/Engine.h"
#include "ui/ActionRegistry.h"
#include "ui/PanelParts.h"

#include <QGroupBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

TLogPanel::TLogPanel(TEngine& AEngine, TActionRegistry& AActions, QWidget* AParent) : QWidget(AParent), FEngine(AEngine) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(BuildRunningMacros());
  layout->addWidget(BuildActivity(), 1);

  // These hooks and the tasks hook below must stay paired with the resets in the destructor.
  FEngine.FOnLogLine = [this](const QString& ALine) { AppendLine(ALine); };
  FEngine.FOnLogCleared = [this] { memLog->clear(); };
  TMacroControl& macros = FEngine.Macros();
  macros.FOnTasksChanged = [this] {
    // A running timer is left alone, so the pending rebuild keeps its deadline.
    if (!tmrThreads->IsActive()) tmrThreads->Start(ThreadListDelay);
  };
  // The stop-all action is enabled outright here, and its lambda holds the engine's macro control
  // by reference.
  AActions.Wire(QStringLiteral("actMacroStopAll"), this, [&macros] { macros.TerminateAllTasks(); })->setEnabled(true);
}

TLogPanel::~TLogPanel() {
  FEngine.FOnLogLine = nullptr;
  FEngine.FOnLogCleared = nullptr;
  FEngine.Macros().FOnTasksChanged = nullptr;
}

QWidget* TLogPanel::BuildRunningMacros() {
  // Column 0 has no title and a width of 1. Column 1 holds the task id, which Terminate reads back
  // as a number.
  lvThreads = NewList(this, QStringLiteral("lvThreads"), {QString(), QStringLiteral("ID"), QStringLiteral("Macro")});
  lvThreads->setColumnWidth(0, 1);
  lvThreads->setColumnWidth(1, 35);
  lvThreads->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  lvThreads->setContextMenuPolicy(Qt::CustomContextMenu);
  QGroupBox* running = NewGroup(this, QStringLiteral("Running Macros"), lvThreads);
  running->setMaximumHeight(160);

  // The list is rebuilt once, 50 ms after a change; changes while a rebuild
  // is pending join it instead of putting it off, or a macro that starts
  // short macros faster than that would keep the list empty.
  tmrThreads = FEngine.Platform().Timers->CreateTimer(true, [this] { ListRunningMacros(); });

  TMacroControl& macros = FEngine.Macros();
  pumThreads = new QMenu(lvThreads);
  pumThreads->setObjectName(QStringLiteral("pumThreads"));
  connect(pumThreads->addAction(QStringLiteral("Terminate")), &QAction::triggered, this, [this, &macros] {
    // The task id is parsed from the ID column text. With no current row nothing is terminated,
    // but focus still returns to the list.
    if (const QTreeWidgetItem* item = lvThreads->currentItem()) macros.TerminateTask(item->text(1).toULongLong());
    lvThreads->setFocus();
  });
  connect(pumThreads->addAction(QStringLiteral("Terminate All")), &QAction::triggered, this, [this, &macros] {
    macros.TerminateAllTasks();
    lvThreads->setFocus();
  });
  connect(lvThreads, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { pumThreads->popup(lvThreads->viewport()->mapToGlobal(APos)); });
  return running;
}

QWidget* TLogPanel::BuildActivity() {
  memLog = new QPlainTextEdit(this);
  memLog->setObjectName(QStringLiteral("memLog"));
  memLog->setReadOnly(true);
  // The log is capped at TLogLines::MaxLines blocks, and the oldest lines are dropped from the top
  // as new ones arrive.
  memLog->setMaximumBlockCount(TLogLines::MaxLines);
  memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  memLog->setFont(QFont(QStringLiteral("Monospace"), 9));
  memLog->setContextMenuPolicy(Qt::CustomContextMenu);

  pumLog = new QMenu(memLog);
  pumLog->setObjectName(QStringLiteral("pumLog"));
  // Each category item keeps its TLogType as an int in its data, and ReadSettings reads it back to
  // look up the filter. Toggling an item tells the engine to show or hide that category.
  for (const auto& [caption, type] :
       {std::pair{"System", TLogType::ltSystem}, {"Voice", TLogType::ltVoice}, {"3DxWare", TLogType::lt3DxWare},
        {"Devices", TLogType::ltDevice}, {"Drivers", TLogType::ltHID}, {"Script", TLogType::ltScript}}) {
    QAction* item = pumLog->addAction(QLatin1String(caption));
    item->setCheckable(true);
    item->setData(static_cast<int>(type));
    connect(item, &QAction::triggered, this, [this, type](bool AChecked) { FEngine.SetLogShown(type, AChecked); });
  }
  pumLog->addSeparator();
  // Clear goes through the engine rather than clearing the memo directly.
  connect(pumLog->addAction(QStringLiteral("Clear")), &QAction::triggered, this, [this] { FEngine.ClearLog(); });
  connect(memLog, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { pumLog->popup(memLog->viewport()->mapToGlobal(APos)); });
  return NewGroup(this, QStringLiteral("Activity"), memLog);
}

void TLogPanel::ReadSettings() {
  // Only checkable items are category filters, so this test skips the separator and Clear.
  for (QAction* item : pumLog->actions())
    if (item->isCheckable()) item->setChecked(LogFilter(FEngine.Settings(), static_cast<TLogType>(item->data().toInt())));
}

void TLogPanel::AppendLine(const QString& ALine) {
  // Emptiness is tested before the append, so first is true only for a line added to an empty log,
  // including right after a clear.
  const bool first = memLog->document()->isEmpty();
  memLog->appendPlainText(ALine);
  // The first append leaves the text cursor at the end of the first line,
  // and showing the page scrolls to the cursor: sideways, hiding the start
  // of every line, when that line is wider than the page.
  if (first) memLog->moveCursor(QTextCursor::Start);
}

void TLogPanel::ListRunningMacros() {
  // Each rebuild starts from an empty list, so the current row and selection are lost every time.
  lvThreads->clear();
  for (const TMacroControl::TTaskRow& row : FEngine.Macros().RunningTasks()) {
    auto* item = new QTreeWidgetItem({QString(), QString::number(row.Id), row.Desc});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lvThreads->addTopLevelItem(item);
  }
}
