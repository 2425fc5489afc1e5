#pragma once

#include "core/ScriptCommand.h"
#include "macros/TaskThreads.h"
#include "platform/MacroServices.h"
#include "platform/StopWait.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>


// The parameters of one run, copied at start and fixed for the run.
struct TMacroTaskParams {
  qint64 AppActivatePause = 0;  // "APPACTIVATEPAUSE", ms
  QString Commands;             // "COMMANDS": lines joined by #2
  QString Desc;                 // "DESC"
  bool TargetAppEnabled = false;  // "TARGETAPPENABLED"
  QString TargetApp;              // "TARGETAPP"
};

enum TMacroMessageId : std::uint16_t { MacroMsgFinished = 1, MacroMsgCommand = 2, MacroMsgLogText = 3 };

// One message from a task to the main thread: a value, copied.
struct TMacroMessage {
  std::uint16_t Id = MacroMsgFinished;
  TCommandRecord Record;  // MacroMsgCommand
  QString Text;           // MacroMsgLogText
};

// The kinds that act on outputs: they run only while targeting is on and the
// target window could be brought to the front.
bool IsTargetedCommand(TcmtCommandType AType);

// The body of a run ("RunMacroTask"): runs the lines on the calling thread and
// posts each executed command through APost, then MacroMsgFinished. A stop
// request ends every wait of the run at once (pauses, key delays, sounds,
// mouse presses, target activation and its pause) and no further line runs;
// the keys that the run holds down are released before MacroMsgFinished. A
// failed UDP send ends the run there without MacroMsgFinished.
void RunMacroTask(const TMacroTaskParams& AParams, TMacroServices& AServices, TStopWaiter& AWaiter,
                  const std::function<void(TMacroMessage)>& APost);

// One run on a thread of its own (TTaskThreads). Created and owned by the main thread.
class TMacroTask {
public:
  using TPost = std::function<void(TMacroMessage)>;  // called on the task's thread
  using TEnded = std::function<void()>;               // called on the task's thread, last

  TMacroTask(std::uint64_t AId, TMacroTaskParams AParams, std::shared_ptr<TMacroServices> AServices, TPost APost,
             TEnded AEnded);
  // Waits for a run that has posted its end to let go of what it holds;
  // any other is stopped and left to end on its own.
  ~TMacroTask();

  std::uint64_t Id() const { return FId; }
  const QString& Desc() const { return FDesc; }
  void RequestStop() { FStop.request_stop(); }
  // Waits up to AMilliseconds for the run to end; true when it has, and then
  // its end (TEnded) has been called.
  bool WaitFinished(int AMilliseconds);
  bool Finished() const { return FState->Finished.load(); }

private:
  struct TState {
    std::mutex Lock;
    std::condition_variable Done;
    std::atomic<bool> EndPosted{false};  // the end is on its way to the owner
    std::atomic<bool> Finished{false};   // set after the end was posted
  };
  std::uint64_t FId;
  QString FDesc;
  std::shared_ptr<TState> FState;
  std::stop_source FStop;
  std::shared_ptr<TTaskThreads::TRun> FRun;
};
