#pragma once

#include "drivers/KeySender.h"
#include "platform/Hid.h"
#include "platform/MainThread.h"
#include "platform/Timers.h"
#include "platform/WindowTargeting.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// The link to the virtual keyboard: finds and holds the device, keeps its
// timeout from expiring with pings, and types text jobs through its sender
// task ("RunKeyboardDriverKeySender"), a worker thread that owns the key
// state and the timing. The task posts each key action with its key state to
// the main thread, which sends it as a key state report, in posting order.
// Main thread only.
class TKeyboardDriver final {
public:
  using TLogFn = std::function<void(const QString& AText)>;
  using TConnectedFn = std::function<void()>;

  static constexpr int PingIntervalMs = 200;
  // The longest a reset waits for the task to give up its job and release
  // every key; a task that does not answer in time still releases them before
  // it takes another job.
  static constexpr int ResetConfirmMs = 250;

  // AHidCtl: where the device is found (null: nothing is ever found).
  // ATargeting: how text jobs bring their target to the front (null: a job
  // for a target types nothing). AOnLog: every line of the link, for the
  // keyboard page and the log. AWaiter: the task's timed waits (null: the
  // real ones). The pings run from here on.
  TKeyboardDriver(IHidDevices* AHidCtl, IMainThread& AMainThread, ITimerFactory& ATimers,
                  std::shared_ptr<IWindowTargeting> ATargeting, TLogFn AOnLog,
                  std::shared_ptr<IKeySenderWaiter> AWaiter = nullptr);
  // Stops the task at its next wait and joins it; reports it posted and the
  // main thread has not yet run are dropped. The device, if still held, is
  // checked in without a reset (Disconnect resets it).
  ~TKeyboardDriver();
  TKeyboardDriver(const TKeyboardDriver&) = delete;
  TKeyboardDriver& operator=(const TKeyboardDriver&) = delete;

  // Finds the virtual keyboard unless it is held already; a device found is
  // checked out and reset.
  void Connect();
  // Resets the held device and checks it in.
  void Disconnect();
  // With a device held: drops the task's queued jobs and actions, stops its
  // running job, lets it release every key, then resets the device. Reports
  // of the dropped work that are still on their way are not sent. Without a
  // device nothing happens.
  void Reset();
  // Queues a text job; returns at once.
  void SendText(const QString& AText, TKeyboardLanguage ALanguage, bool ATargetEnabled, const QString& ATargetApp,
                int ADownDelay, int AInterkeyDelay, int AActivationSleep);
  // Queues one key action (press or release of AAction.Key for its target).
  void SendKeyCode(const TKeyCode& AAction);

  bool Connected() const { return FDevice != nullptr; }
  bool EnablePings() const { return FEnablePings; }
  void SetEnablePings(bool AEnable);
  bool Debug() const { return FDebug; }
  // On: each key state report is also logged as modifier:0:key0:..:key5.
  void SetDebug(bool ADebug) { FDebug = ADebug; }
  // Called when Connect has checked a device out.
  void SetOnConnected(TConnectedFn AOnConnected) { FOnConnected = std::move(AOnConnected); }

  // Waits up to AMilliseconds until the task has nothing queued and nothing
  // running; true when it is idle.
  bool WaitIdle(int AMilliseconds);

private:
  struct TShared;
  // The sender task's body: takes one message at a time, blocking while there
  // is none, until the link ends it. On the task's thread.
  static void RunKeyboardDriverKeySender(const std::shared_ptr<TShared>& AShared, IKeySenderWaiter& AWaiter,
                                         const std::shared_ptr<IWindowTargeting>& ATargeting);
  void Log(const QString& AText) const;
  void PingTick();
  void KeyReport(const TKeyCode& AAction, std::uint64_t AEpoch);
  void Send(const QByteArray& AReport);
  void Queue(int AId, TKeyCode AAction, TTextCode AJob);

  IHidDevices* FHidCtl;
  TLogFn FOnLog;
  TConnectedFn FOnConnected;
  std::unique_ptr<IHidDevice> FDevice;
  std::unique_ptr<ITimer> FPingTimer;
  bool FEnablePings = true;
  bool FDebug = false;
  bool FSendFailing = false;  // the last report failed: its error was logged once
  std::shared_ptr<TShared> FShared;
  std::thread FSenderTask;
};
