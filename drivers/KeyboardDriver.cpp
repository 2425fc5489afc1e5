#include "drivers/KeyboardDriver.h"

#include "drivers/KeyboardReport.h"
#include "platform/ThreadTiming.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stop_token>
#include <system_error>

namespace {

// The messages of the sender task.
enum TKeySenderMessageId : int { KeySenderMsgReleaseAll = 1, KeySenderMsgKeyCode = 2, KeySenderMsgText = 3 };

struct TKeySenderMessage {
  int Id = KeySenderMsgReleaseAll;
  TKeyCode Action;  // KeySenderMsgKeyCode
  TTextCode Job;    // KeySenderMsgText
};

}  // namespace

// What the link and its task share. The task reaches the link only through
// posts to the main thread, which find it here, or not once it is gone.
struct TKeyboardDriver::TShared {
  explicit TShared(IMainThread& AMainThread) : MainThread(AMainThread) {}

  IMainThread& MainThread;
  TKeyboardDriver* Driver = nullptr;  // main thread only; null once the link is gone

  std::mutex Lock;
  std::condition_variable Changed;  // a message queued or done, a reset, the end
  std::deque<TKeySenderMessage> Queue;
  bool Terminated = false;
  bool Busy = false;               // the task is carrying out a message
  std::stop_source MessageStop;    // the running message's; a reset or the end stops it
  // Counts resets. Each message runs under the count of the moment it was
  // taken, and the main thread drops reports made under an older one: they
  // belong to work that a reset has cancelled. Written by the main thread.
  std::uint64_t Epoch = 0;
  std::uint64_t ReleasedEpoch = 0;  // the count under which the task last released every key

  // Task thread: one post per report, so they go out in the task's order.
  void Post(const std::shared_ptr<TShared>& ASelf, const TKeyCode& AAction, std::uint64_t AEpoch) {
    MainThread.Post([self = ASelf, AAction, AEpoch] {
      if (self->Driver != nullptr) self->Driver->KeyReport(AAction, AEpoch);
    });
  }
};

void TKeyboardDriver::RunKeyboardDriverKeySender(const std::shared_ptr<TShared>& AShared, IKeySenderWaiter& AWaiter,
                                                 const std::shared_ptr<IWindowTargeting>& ATargeting) {
  PrepareTimingThread();  // key timing holds while a game keeps the cores busy
  std::uint64_t epoch = 0;
  TKeySender sender(
      AWaiter,
      [&ATargeting](const QString& ATitle, int AActivationSleep, const std::stop_token& AStop) {
        // The virtual keyboard types into whatever window has the title, the
        // program's own included.
        return ATargeting != nullptr &&
               TargetReached(ATargeting->ActivateTarget(ATitle, AActivationSleep, AStop, TOwnWindowRule::owAllow));
      },
      [&](const TKeyCode& AAction) { AShared->Post(AShared, AAction, epoch); });

  for (;;) {
    TKeySenderMessage message;
    std::stop_token stop;
    {
      std::unique_lock lock(AShared->Lock);
      if (AShared->Busy) {
        AShared->Busy = false;
        AShared->Changed.notify_all();
      }
      AShared->Changed.wait(lock, [&] { return AShared->Terminated || !AShared->Queue.empty(); });
      if (AShared->Terminated) return;
      message = std::move(AShared->Queue.front());
      AShared->Queue.pop_front();
      AShared->Busy = true;
      AShared->MessageStop = std::stop_source();
      stop = AShared->MessageStop.get_token();
      epoch = AShared->Epoch;
    }
    try {
      switch (message.Id) {
        case KeySenderMsgReleaseAll: {
          sender.ReleaseAll();
          const std::lock_guard lock(AShared->Lock);
          AShared->ReleasedEpoch = epoch;
          break;
        }
        case KeySenderMsgKeyCode:
          sender.Perform(message.Action, 0, stop);
          break;
        case KeySenderMsgText:
          sender.RunTextJob(message.Job, stop);
          break;
      }
    } catch (const std::exception&) {
      // Nothing may leave the thread; the message is given up, the task goes on.
    }
  }
}

TKeyboardDriver::TKeyboardDriver(IHidDevices* AHidCtl, IMainThread& AMainThread, ITimerFactory& ATimers,
                                 std::shared_ptr<IWindowTargeting> ATargeting, TLogFn AOnLog,
                                 std::shared_ptr<IKeySenderWaiter> AWaiter)
    : FHidCtl(AHidCtl), FOnLog(std::move(AOnLog)), FShared(std::make_shared<TShared>(AMainThread)) {
  FShared->Driver = this;
  if (AWaiter == nullptr) AWaiter = std::make_shared<TSteadyKeySenderWaiter>();
  try {
    FSenderTask = std::thread([shared = FShared, waiter = std::move(AWaiter), targeting = std::move(ATargeting)] {
      RunKeyboardDriverKeySender(shared, *waiter, targeting);
    });
  } catch (const std::system_error& AError) {  // the system has no thread left to give
    Log(QStringLiteral("** Cannot start the keyboard sender task: ") + QString::fromLocal8Bit(AError.what()));
  }
  FPingTimer = ATimers.CreateTimer(false, [this] { PingTick(); });
  FPingTimer->Start(std::chrono::milliseconds(PingIntervalMs));
}

TKeyboardDriver::~TKeyboardDriver() {
  FPingTimer.reset();
  {
    const std::lock_guard lock(FShared->Lock);
    FShared->Terminated = true;
    FShared->Queue.clear();
    FShared->MessageStop.request_stop();
  }
  FShared->Changed.notify_all();
  if (FSenderTask.joinable()) FSenderTask.join();  // every wait of the task ends at the stop
  FShared->Driver = nullptr;
}

void TKeyboardDriver::Log(const QString& AText) const {
  if (FOnLog) FOnLog(AText);
}

void TKeyboardDriver::Connect() {
  Log(QStringLiteral("Connecting to ") + HidProductKeyboard + QStringLiteral("..."));
  if (FDevice == nullptr && FHidCtl != nullptr) {
    const THidEnumeration found = FHidCtl->Enumerate();
    for (const THidCreateError& error : found.CreateErrors)
      if (error.Description == HidProductKeyboard)
        Log(QStringLiteral("** HidCtlKeyboardDeviceCreateError: ") + error.Description + QStringLiteral(": ") +
            error.ClassDescription + QStringLiteral(": ") + error.Path);
    for (const THidDeviceInfo& info : found.Devices) {
      // A device without a driver behind it cannot take reports.
      if (info.Product != HidProductKeyboard || info.Service.isEmpty()) continue;
      TResult<std::unique_ptr<IHidDevice>> device = FHidCtl->CheckOut(info.Path, {}, {});
      if (!device) {
        Log(QStringLiteral("**Unable to check out ") + HidProductKeyboard + QStringLiteral(": ") +
            device.Error().Message);
        continue;
      }
      FDevice = std::move(device.Value());
      Reset();
      if (FOnConnected) FOnConnected();
      break;
    }
  }
  // Only a device held is a connection: without one the lines above said why.
  if (FDevice != nullptr) Log(QStringLiteral("Connected."));
}

void TKeyboardDriver::Disconnect() {
  Log(QStringLiteral("Disconnecting from ") + HidProductKeyboard + QStringLiteral("..."));
  if (FDevice == nullptr) return;
  Reset();
  FDevice.reset();  // checks it in
  Log(QStringLiteral("Disconnected."));
}

void TKeyboardDriver::Reset() {
  if (FDevice == nullptr) return;
  std::uint64_t epoch = 0;
  {
    const std::lock_guard lock(FShared->Lock);
    epoch = ++FShared->Epoch;
    // The release-all goes in after the purge, so that it survives it; the
    // running job gives up at its next wait and the task takes it next.
    FShared->Queue.clear();
    FShared->Queue.push_back(TKeySenderMessage{KeySenderMsgReleaseAll, {}, {}});
    FShared->MessageStop.request_stop();
  }
  FShared->Changed.notify_all();
  if (FSenderTask.joinable()) {
    std::unique_lock lock(FShared->Lock);
    FShared->Changed.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(ResetConfirmMs),
                                [&] { return FShared->ReleasedEpoch == epoch; });
  }
  Send(BuildKeyboardReport(TKeyboardCommand::kcReset));
  Log(QStringLiteral("Keyboard Driver reset."));
}

void TKeyboardDriver::SendText(const QString& AText, TKeyboardLanguage ALanguage, bool ATargetEnabled,
                               const QString& ATargetApp, int ADownDelay, int AInterkeyDelay, int AActivationSleep) {
  (void)ALanguage;  // the US layout serves every language
  Queue(KeySenderMsgText, {}, TTextCode{ATargetEnabled, ATargetApp, AText, ADownDelay, AInterkeyDelay, AActivationSleep});
}

void TKeyboardDriver::SendKeyCode(const TKeyCode& AAction) { Queue(KeySenderMsgKeyCode, AAction, {}); }

void TKeyboardDriver::Queue(int AId, TKeyCode AAction, TTextCode AJob) {
  if (!FSenderTask.joinable()) {
    Log(QStringLiteral("**TKeyboardDriver.UndeliveredMessage: %1").arg(AId));
    return;
  }
  {
    const std::lock_guard lock(FShared->Lock);
    FShared->Queue.push_back(TKeySenderMessage{AId, std::move(AAction), std::move(AJob)});
  }
  FShared->Changed.notify_all();
}

bool TKeyboardDriver::WaitIdle(int AMilliseconds) {
  std::unique_lock lock(FShared->Lock);
  return FShared->Changed.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(AMilliseconds),
                                     [&] { return FShared->Queue.empty() && !FShared->Busy; });
}

void TKeyboardDriver::SetEnablePings(bool AEnable) {
  FEnablePings = AEnable;
  if (AEnable) {
    if (!FPingTimer->IsActive()) FPingTimer->Start(std::chrono::milliseconds(PingIntervalMs));
  } else {
    FPingTimer->Stop();
  }
}

void TKeyboardDriver::PingTick() {
  FPingTimer->Stop();
  if (FDevice != nullptr) Send(BuildKeyboardReport(TKeyboardCommand::kcPing));
  if (FEnablePings) FPingTimer->Start(std::chrono::milliseconds(PingIntervalMs));
}

void TKeyboardDriver::KeyReport(const TKeyCode& AAction, std::uint64_t AEpoch) {
  if (AEpoch != FShared->Epoch) return;  // cancelled by a reset: the keys it holds are released
  if (FDevice == nullptr) return;
  Send(BuildKeyboardReport(TKeyboardCommand::kcKeyState, AAction.modifier, AAction.key));
  if (FDebug) {
    QString line = QString::number(AAction.modifier) + QStringLiteral(":0");
    for (const std::uint8_t key : AAction.key) line += QLatin1Char(':') + QString::number(key);
    Log(line);
  }
}

void TKeyboardDriver::Send(const QByteArray& AReport) {
  const TResult<void> sent = FDevice->SetFeature(AReport);
  // A failing device would fail every ping: one line until it works again.
  if (!sent && !FSendFailing)
    Log(QStringLiteral("**Unable to send a report to ") + HidProductKeyboard + QStringLiteral(": ") + sent.Error().Message);
  FSendFailing = !sent;
}
