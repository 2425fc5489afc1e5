#pragma once

#include "platform/Timers.h"

#include <QWidget>

#include <chrono>
#include <memory>

class QMenu;
class QPlainTextEdit;
class QTreeWidget;
class TActionRegistry;
class TEngine;

// The "Log" page: the running macros, which the user can stop, above the
// activity log with its category filters. Shows what the engine logs and
// which macro tasks run.
class TLogPanel final : public QWidget {
  Q_OBJECT
public:
  // The running-macro list is rebuilt this long after a change.
  static constexpr std::chrono::milliseconds ThreadListDelay{50};

  // Hooks itself to AEngine's log and task list until it goes.
  TLogPanel(TEngine& AEngine, TActionRegistry& AActions, QWidget* AParent);
  ~TLogPanel() override;

  // Checks the log menu's categories as the settings filter them.
  void ReadSettings();
  QPlainTextEdit* LogArea() const { return memLog; }
  QMenu* LogMenu() const { return pumLog; }

private:
  QWidget* BuildRunningMacros();
  QWidget* BuildActivity();
  void AppendLine(const QString& ALine);
  void ListRunningMacros();

  TEngine& FEngine;
  QTreeWidget* lvThreads = nullptr;
  QMenu* pumThreads = nullptr;
  std::unique_ptr<ITimer> tmrThreads;
  QPlainTextEdit* memLog = nullptr;
  QMenu* pumLog = nullptr;
};
