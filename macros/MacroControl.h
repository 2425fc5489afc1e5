#pragma once

#include "core/Log.h"
#include "drivers/DriverLinks.h"
#include "macros/MacroTask.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class IMainThread;
class TSKWProfile;

// What macro control needs of the program around it. Main thread only.
class IMacroHost {
public:
  virtual ~IMacroHost() = default;
  virtual TSKWProfile* CurrentProfile() = 0;
  virtual bool ProfileTargetsEnabled() const = 0;
  virtual void Log(TLogType AType, const QString& AText) = 0;
  // Selects and loads the profile of that name when the profile list has it.
  virtual void SelectProfileByName(const QString& AName) = 0;
  // The output mapping's curve group switch ("[device].group").
  virtual void ApplyCurveGroup(const QString& AReference) = 0;
  virtual IDriverLinks& Drivers() = 0;
  // Keyboard-driver text into the current profile's target application.
  virtual void SendKeyboardText(const QString& AText, int ADownDelay, int AInterkeyDelay) = 0;
};

// Starting macros, the list of running tasks, stopping them, and carrying out
// on the main thread every command a task reports. Main thread only, except
// IsMacroRunning and RunningTasks, which take the task list lock.
class TMacroControl {
public:
  static constexpr int MaxScriptLines = 1000;
  // How long stopping waits for the tasks it stops, all of them together.
  static constexpr int StopWaitMs = 1000;
  // Task threads alive at once (abandoned ones included), far above any real
  // use: a macro that keeps starting itself must not exhaust the machine.
  static constexpr int MaxRunningTasks = 256;

  TMacroControl(IMacroHost& AHost, IMainThread& AMainThread, std::shared_ptr<TMacroServices> AServices);
  // Stops every task; one that does not end in time is abandoned.
  ~TMacroControl();

  void StartMacro(int AMacroIndex, const QString& AMacroName);
  void StartMacroTask(const QString& ACommands, const QString& ADesc);
  bool IsMacroRunning(const QString& AName) const;
  // Stops one task or all of them: every stop is requested first, then they
  // are waited for together, up to StopWaitMs; never hangs.
  void TerminateTask(std::uint64_t AId);
  void TerminateAllTasks();

  struct TTaskRow {
    std::uint64_t Id = 0;
    QString Desc;
  };
  QList<TTaskRow> RunningTasks() const;
  bool DevicePaused() const { return FDevicePaused; }
  // While device events are paused (LOCK, or a reconnect in progress), the
  // devices' motions, buttons and keys are ignored.
  void SetDevicePaused(bool APaused) { FDevicePaused = APaused; }

  // The enabled lines of macro AMacroIndex with every MACRO_SYNC followed by
  // the lines of its macro, in passes; nullopt beyond MaxScriptLines.
  static std::optional<QStringList> ExpandScript(const TSKWProfile& AProfile, int AMacroIndex);
  // Mouse button mask of a mouse button action: 0 none, 1 left, 4 middle, 2 right.
  static int MouseButtonMask(int AAction);

  std::function<void()> FOnTasksChanged;  // the window rebuilds its list 50 ms later

private:
  struct TChannel;
  // What a run's commands have pressed on the virtual devices and not yet
  // released. A run that ends normally leaves them as they are (a macro may
  // press a button that another releases); a stopped run has them let go.
  struct THeldOutputs {
    std::vector<int> Buttons;
    std::vector<int> Hats;
    int MouseAbsButtons = 0;  // mask of the run's last absolute report
    int MouseRelButtons = 0;
  };
  struct TRunning {
    std::unique_ptr<TMacroTask> Task;
    std::shared_ptr<TChannel> Channel;
    bool Stopped = false;  // a stop was requested for it
    THeldOutputs Held;
  };
  void MacroTaskMessage(std::uint64_t AId, const TMacroMessage& AMessage);
  void MacroTaskTerminated(std::uint64_t AId);
  void StopAndWait(const std::vector<std::uint64_t>& AIds);
  bool StartRefused();
  void MouseMessage(const TCommandRecord& ARecord, THeldOutputs* AHeld);
  THeldOutputs* HeldOf(std::uint64_t AId);
  void ReleaseHeld(const THeldOutputs& AHeld);
  void Changed() {
    if (FOnTasksChanged) FOnTasksChanged();
  }

  IMacroHost& FHost;
  IMainThread& FMainThread;
  std::shared_ptr<TMacroServices> FServices;
  mutable std::mutex FTaskListCS;
  std::vector<TRunning> FTaskList;
  std::uint64_t FNextId = 1;
  bool FDevicePaused = false;
  int FTerminating = 0;  // nesting depth of TerminateAllTasks
  // Task threads that have not yet posted their end; shared with them, since
  // an abandoned one outlives this object.
  std::shared_ptr<std::atomic<int>> FLiveTasks = std::make_shared<std::atomic<int>>(0);
  bool FLimitLogged = false;  // the refusals of this burst have been reported
};
