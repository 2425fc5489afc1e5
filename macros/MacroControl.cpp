#include "macros/MacroControl.h"

#include "core/CommandDescription.h"
#include "core/SKWProfile.h"
#include "platform/MainThread.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <system_error>

namespace {

// A button or hat number reaches the driver link cut to the one byte its
// report holds; a single-axis value to its 16-bit axis word.
int ReportByte(std::int32_t AValue) { return AValue & 0xFF; }
std::uint16_t AxisWord(std::int32_t AValue) { return static_cast<std::uint16_t>(AValue & 0xFFFF); }

// Keeps AValue listed once while pressed.
void Track(std::vector<int>& AHeld, int AValue, bool APressed) {
  const auto at = std::find(AHeld.begin(), AHeld.end(), AValue);
  if (APressed && at == AHeld.end()) AHeld.push_back(AValue);
  if (!APressed && at != AHeld.end()) AHeld.erase(at);
}
}  // namespace

// A task's own road to the main thread. The task thread appends each message
// to the channel's queue and posts a token for it; a token delivers the oldest
// message still queued, so the messages of all tasks arrive in the order they
// were sent. A stop that has waited for its task delivers what is left in the
// queue itself (the tokens then find nothing): the task's last messages, and
// nothing else that waits for the main thread. Once the channel is closed the
// task's further messages are dropped; once it is cut nothing is delivered.
struct TMacroControl::TChannel {
  struct TEntry {
    TMacroMessage Message;
    bool Ended = false;  // the run's end: always its last entry
  };

  explicit TChannel(std::uint64_t AId, IMainThread& AMainThread, TMacroControl& AControl)
      : Id(AId), MainThread(&AMainThread), Control(&AControl) {}

  // Task thread.
  void Send(TEntry AEntry, const std::shared_ptr<TChannel>& ASelf) {
    const std::lock_guard lock(Lock);
    if (MainThread == nullptr) return;
    Queue.push_back(std::move(AEntry));
    MainThread->Post([self = ASelf] { self->DeliverNext(); });
  }
  // Main thread: delivers the oldest queued entry; false when there was none.
  bool DeliverNext() {
    if (Control == nullptr) return false;
    std::optional<TEntry> entry;
    {
      const std::lock_guard lock(Lock);
      if (Queue.empty()) return false;
      entry = std::move(Queue.front());
      Queue.pop_front();
    }
    if (entry->Ended) {
      Control->MacroTaskTerminated(Id);
    } else {
      Control->MacroTaskMessage(Id, entry->Message);
    }
    return true;
  }
  // Main thread. Handling an entry may stop tasks, this one included, and so
  // drain the queue from inside: each entry is still delivered once, in order.
  void DeliverAll() {
    while (DeliverNext()) {
    }
  }
  // Main thread: what the task sends from now on is dropped; what it has
  // sent stays queued.
  void Close() {
    const std::lock_guard lock(Lock);
    MainThread = nullptr;
  }
  // Main thread: nothing more is accepted or delivered.
  void Cut() {
    Close();
    Control = nullptr;
    const std::lock_guard lock(Lock);
    Queue.clear();
  }

  const std::uint64_t Id;

private:
  std::mutex Lock;
  std::deque<TEntry> Queue;  // guarded by Lock
  IMainThread* MainThread;   // guarded by Lock; null once closed
  TMacroControl* Control;    // main thread only; null once cut
};

TMacroControl::TMacroControl(IMacroHost& AHost, IMainThread& AMainThread, std::shared_ptr<TMacroServices> AServices)
    : FHost(AHost), FMainThread(AMainThread), FServices(std::move(AServices)) {}

TMacroControl::~TMacroControl() {
  TerminateAllTasks();
  for (TRunning& running : FTaskList) running.Channel->Cut();
}

int TMacroControl::MouseButtonMask(int AAction) {
  switch (AAction) {
    case 1: case 2: return 1;
    case 3: case 4: return 4;
    case 5: case 6: return 2;
    default: return 0;
  }
}

std::optional<QStringList> TMacroControl::ExpandScript(const TSKWProfile& AProfile, int AMacroIndex) {
  const QChar Expanded = QLatin1Char('!');
  QStringList lines;
  AProfile.Macros.List[AMacroIndex].Script.GetCommandList(true, lines);
  bool anotherPass = true;
  while (anotherPass) {
    anotherPass = false;
    for (int p = 0; p < lines.size();) {
      if (!lines[p].startsWith(Expanded)) {
        TCommandRecord record;
        if (TcmtCommandParser::ParseCommandToRec(lines[p], record) && record.Typex == TcmtCommandType::cmtMacroSync) {
          lines[p].prepend(Expanded);
          const int found = AProfile.Macros.List.IndexOf(record.SyncMacroName);
          if (found >= 0) {
            QStringList inlined;
            AProfile.Macros.List[found].Script.GetCommandList(true, inlined);
            for (int k = 0; k < inlined.size(); ++k) lines.insert(p + 1 + k, inlined[k]);
            p += static_cast<int>(inlined.size());
          }
          anotherPass = true;
        }
      }
      ++p;
      if (p > MaxScriptLines) return std::nullopt;
    }
  }
  for (QString& line : lines)
    if (line.startsWith(Expanded)) line.remove(0, 1);
  return lines;
}

void TMacroControl::StartMacro(int AMacroIndex, const QString& AMacroName) {
  TSKWProfile* profile = FHost.CurrentProfile();
  if (profile == nullptr || AMacroIndex < 0 || AMacroIndex >= profile->Macros.List.Count()) return;
  if (StartRefused()) return;
  if (AMacroName.endsWith(QStringLiteral("[!]")) && IsMacroRunning(AMacroName)) {
    FHost.Log(TLogType::ltScript, QStringLiteral("Macro [") + AMacroName + QStringLiteral("] is already running."));
    return;
  }
  if (profile->Macros.List[AMacroIndex].Script.List.IsEmpty()) {
    FHost.Log(TLogType::ltScript, QStringLiteral("This macro has no script."));
    return;
  }
  const std::optional<QStringList> lines = ExpandScript(*profile, AMacroIndex);
  if (!lines) {
    FHost.Log(TLogType::ltScript,
              QStringLiteral("** Script greater than 1000 lines.  If your script was actually much less than 1000 "
                             "lines, make sure you do not have any nested syncronous macro recursion."));
    return;
  }
  FHost.Log(TLogType::ltScript, QStringLiteral("Running Macro: ") + AMacroName);
  FHost.Log(TLogType::ltScript, QStringLiteral("Begin"));
  StartMacroTask(lines->join(ScriptLineSeparator), AMacroName);
}

void TMacroControl::StartMacroTask(const QString& ACommands, const QString& ADesc) {
  if (StartRefused()) return;
  const TSKWProfile* profile = FHost.CurrentProfile();
  TMacroTaskParams params;
  params.AppActivatePause = profile != nullptr ? profile->TargetDelay : 0;
  params.Commands = ACommands;
  params.Desc = ADesc;
  params.TargetAppEnabled = FHost.ProfileTargetsEnabled();
  params.TargetApp = profile != nullptr ? profile->TargetApp : QString();

  const std::uint64_t id = FNextId++;
  auto channel = std::make_shared<TChannel>(id, FMainThread, *this);
  auto post = [channel](TMacroMessage AMessage) { channel->Send({std::move(AMessage)}, channel); };
  auto ended = [channel, live = FLiveTasks] {
    channel->Send({{}, true}, channel);
    --*live;
  };
  std::unique_ptr<TMacroTask> task;
  ++*FLiveTasks;
  try {
    task = std::make_unique<TMacroTask>(id, std::move(params), FServices, std::move(post), std::move(ended));
  } catch (const std::system_error& AError) {  // the system has no thread left to give
    --*FLiveTasks;
    FHost.Log(TLogType::ltScript, QStringLiteral("** Cannot start the macro task: ") + QString::fromLocal8Bit(AError.what()));
    return;
  }
  {
    const std::lock_guard lock(FTaskListCS);
    FTaskList.push_back({std::move(task), std::move(channel)});
  }
  Changed();
}

// While everything is being stopped nothing new starts, and such a refused
// start leaves no trace in the log (a stopped task's last MACRO_ASYNC arrives
// then). Beyond MaxRunningTasks starts are refused with one line per burst; a
// burst ends when half the tasks have ended.
bool TMacroControl::StartRefused() {
  if (FTerminating > 0) return true;
  const int live = *FLiveTasks;
  if (live <= MaxRunningTasks / 2) FLimitLogged = false;
  if (live < MaxRunningTasks) return false;
  if (!FLimitLogged)
    FHost.Log(TLogType::ltScript, QStringLiteral("** %1 macros are running: no further macro starts until some have ended.")
                                      .arg(MaxRunningTasks));
  FLimitLogged = true;
  return true;
}

bool TMacroControl::IsMacroRunning(const QString& AName) const {
  const std::lock_guard lock(FTaskListCS);
  return std::any_of(FTaskList.begin(), FTaskList.end(),
                     [&](const TRunning& ARunning) { return ARunning.Task->Desc() == AName; });
}

QList<TMacroControl::TTaskRow> TMacroControl::RunningTasks() const {
  const std::lock_guard lock(FTaskListCS);
  QList<TTaskRow> rows;
  for (const TRunning& running : FTaskList) rows.append({running.Task->Id(), running.Task->Desc()});
  return rows;
}

void TMacroControl::MacroTaskTerminated(std::uint64_t AId) {
  std::optional<TRunning> ended;
  {
    const std::lock_guard lock(FTaskListCS);
    const auto at = std::find_if(FTaskList.begin(), FTaskList.end(),
                                 [AId](const TRunning& ARunning) { return ARunning.Task->Id() == AId; });
    if (at == FTaskList.end()) return;
    ended = std::move(*at);
    FTaskList.erase(at);
  }
  ended->Channel->Cut();  // tokens still queued for it find nothing
  ended->Task.reset();    // joins the finished thread
  if (ended->Stopped) ReleaseHeld(ended->Held);
  Changed();
}

TMacroControl::THeldOutputs* TMacroControl::HeldOf(std::uint64_t AId) {
  for (TRunning& running : FTaskList)
    if (running.Task->Id() == AId) return &running.Held;
  return nullptr;
}

void TMacroControl::ReleaseHeld(const THeldOutputs& AHeld) {
  IDriverLinks& drivers = FHost.Drivers();
  for (const int button : AHeld.Buttons) drivers.SetJoyButton(button, false);
  for (const int hat : AHeld.Hats) drivers.SetJoyHat(hat, false);
  if (AHeld.MouseAbsButtons != 0) {
    const QPoint pointer = drivers.PointerAbs();
    drivers.SendMouseAbs(0, pointer.x(), pointer.y());
  }
  if (AHeld.MouseRelButtons != 0) drivers.SendMouseRel(0, 0, 0);
}

void TMacroControl::StopAndWait(const std::vector<std::uint64_t>& AIds) {
  struct TStopping {
    TMacroTask* Task;  // valid until the first message is delivered
    std::shared_ptr<TChannel> Channel;
    bool Ended = false;
  };
  std::vector<TStopping> stopping;
  {
    const std::lock_guard lock(FTaskListCS);
    for (TRunning& running : FTaskList)
      if (std::find(AIds.begin(), AIds.end(), running.Task->Id()) != AIds.end()) {
        stopping.push_back({running.Task.get(), running.Channel});
        running.Stopped = true;
      }
  }
  for (const TStopping& each : stopping) each.Task->RequestStop();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StopWaitMs);
  for (TStopping& each : stopping) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    each.Ended = each.Task->WaitFinished(static_cast<int>(std::max<std::int64_t>(0, left.count())));
  }
  // A task that did not end in time is abandoned: what it sent so far still
  // arrives, anything later is dropped.
  for (const TStopping& each : stopping)
    if (!each.Ended) each.Channel->Close();
  // The stopped tasks' last messages (their last commands and their ends),
  // taken from their own queues: nothing else waiting for the main thread
  // runs inside a stop.
  for (const TStopping& each : stopping) each.Channel->DeliverAll();
  for (const TStopping& each : stopping)
    if (!each.Ended) MacroTaskTerminated(each.Channel->Id);  // ended without its finish
}

void TMacroControl::TerminateTask(std::uint64_t AId) { StopAndWait({AId}); }

void TMacroControl::TerminateAllTasks() {
  ++FTerminating;
  std::vector<std::uint64_t> ids;
  for (const TTaskRow& row : RunningTasks()) ids.push_back(row.Id);
  StopAndWait(ids);
  --FTerminating;
}

void TMacroControl::MacroTaskMessage(std::uint64_t AId, const TMacroMessage& AMessage) {
  using enum TcmtCommandType;
  switch (AMessage.Id) {
    case MacroMsgFinished:
      FHost.Log(TLogType::ltScript, QStringLiteral("End"));
      return;
    case MacroMsgLogText:
      FHost.Log(TLogType::ltScript, AMessage.Text);
      return;
    case MacroMsgCommand: break;
    default: return;
  }
  const TCommandRecord& record = AMessage.Record;
  if (record.Typex != cmtAxisAll)
    FHost.Log(TLogType::ltScript, QStringLiteral("  ") + DescribeCommand(record.Raw, record.Index));
  IDriverLinks& drivers = FHost.Drivers();
  switch (record.Typex) {
    case cmtJoyButtonDown:
    case cmtJoyButtonUp:
      drivers.SetJoyButton(ReportByte(record.ButtonNum), record.Typex == cmtJoyButtonDown);
      if (THeldOutputs* held = HeldOf(AId)) Track(held->Buttons, ReportByte(record.ButtonNum), record.Typex == cmtJoyButtonDown);
      break;
    case cmtJoyHatDown:
    case cmtJoyHatUp:
      drivers.SetJoyHat(ReportByte(record.HatNum), record.Typex == cmtJoyHatDown);
      if (THeldOutputs* held = HeldOf(AId)) Track(held->Hats, ReportByte(record.HatNum), record.Typex == cmtJoyHatDown);
      break;
    case AxisTx: case AxisTy: case AxisTz: case AxisRx: case AxisRy: case AxisRz: case AxisSlider: case AxisDial:
    case AxisWheel: {
      TData axes;
      for (std::uint16_t* word : {&axes.X, &axes.Y, &axes.Z, &axes.rX, &axes.rY, &axes.rZ, &axes.slider, &axes.dial, &axes.wheel})
        *word = AxisCentre;
      const auto value = AxisWord(record.AxisValue);
      switch (record.Typex) {
        case AxisTx: axes.X = value; break;
        case AxisTy: axes.Y = value; break;
        case AxisTz: axes.Z = value; break;
        case AxisRx: axes.rX = value; break;
        case AxisRy: axes.rY = value; break;
        case AxisRz: axes.rZ = value; break;
        case AxisSlider: axes.slider = value; break;
        case AxisDial: axes.dial = value; break;
        default: axes.wheel = value; break;
      }
      drivers.SendJoyAxes(axes);
      break;
    }
    case cmtAxisAll:
      drivers.SendJoyAxes(record.AxisValues);
      break;
    case cmtAxisCurveGroup:
      FHost.ApplyCurveGroup(record.CurveGroupName);
      break;
    case cmtMouseMoveAbs:
    case cmtMouseMoveRel:
      MouseMessage(record, HeldOf(AId));
      break;
    case cmtMacroAsync:
      if (const TSKWProfile* profile = FHost.CurrentProfile()) {
        const int index = profile->Macros.List.IndexOf(record.ASyncMacroName);
        if (index >= 0) StartMacro(index, record.ASyncMacroName);
      }
      break;
    case cmtStopAllMacros:
      TerminateAllTasks();
      break;
    case cmtProfile:
      FHost.SelectProfileByName(record.Profile);
      break;
    case cmtLock:
      FDevicePaused = true;
      break;
    case cmtUnlock:
      FDevicePaused = false;
      break;
    case cmtKeyboardDrvText:
      FHost.SendKeyboardText(record.KeyStr, record.KeyDownDelay, record.InterkeyDelay);
      break;
    case cmtResetDrivers:
      drivers.ResetAllDrivers();
      break;
    default:
      break;
  }
}

void TMacroControl::MouseMessage(const TCommandRecord& ARecord, THeldOutputs* AHeld) {
  IDriverLinks& drivers = FHost.Drivers();
  const QString after = MouseActionDescriptionText(ARecord.MouseAction1);
  const QString before = MouseActionDescriptionText(ARecord.MouseAction2);
  const QString at = QStringLiteral("%1, %2").arg(ARecord.X).arg(ARecord.Y);
  const bool absolute = ARecord.Typex == TcmtCommandType::cmtMouseMoveAbs;
  if (AHeld != nullptr && (ARecord.MouseActionContext == 1 || ARecord.MouseActionContext == 2))
    (absolute ? AHeld->MouseAbsButtons : AHeld->MouseRelButtons) =
        MouseButtonMask(ARecord.MouseActionContext == 2 ? ARecord.MouseAction2 : ARecord.MouseAction1);
  if (ARecord.MouseActionContext == 2) {
    if (absolute) {
      const QPoint pointer = ARecord.MouseStartFromCurrentPos ? drivers.PointerAbs() : QPoint(ARecord.X, ARecord.Y);
      drivers.SendMouseAbs(MouseButtonMask(ARecord.MouseAction2), pointer.x(), pointer.y());
      drivers.MouseAbsActivity(after + QStringLiteral(": Move to: ") + at + QStringLiteral(": ") + before);
    } else {
      const QPoint move = ARecord.MouseStartFromCurrentPos ? QPoint(0, 0) : QPoint(ARecord.X, ARecord.Y);
      drivers.SendMouseRel(MouseButtonMask(ARecord.MouseAction2), move.x(), move.y());
      drivers.MouseRelActivity(after + QStringLiteral(": Move to: ") + at + QStringLiteral(": ") + before);
    }
  } else if (ARecord.MouseActionContext == 1) {
    if (absolute) {
      drivers.SendMouseAbs(MouseButtonMask(ARecord.MouseAction1), ARecord.X, ARecord.Y);
      drivers.MouseAbsActivity(after + QStringLiteral(": Move to: ") + at + QStringLiteral(": ") + after);
    } else {
      drivers.SendMouseRel(MouseButtonMask(ARecord.MouseAction1), static_cast<std::int8_t>(ARecord.X),
                           static_cast<std::int8_t>(ARecord.Y));
      drivers.MouseRelActivity(after + QStringLiteral(": Move by: ") + at + QStringLiteral(": ") + after);
    }
  }
}
