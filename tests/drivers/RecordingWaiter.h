#pragma once

#include "drivers/KeySender.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>

// The sender's waits, recorded instead of slept: each adds "w<ms>" to the
// journal and returns at once, unless it is at least as long as the hold
// length; such a wait blocks until a stop ends it, as a long wait of the real
// sender does. Any thread.
class TRecordingWaiter final : public IKeySenderWaiter {
public:
  explicit TRecordingWaiter(QStringList* AJournal = nullptr) : FJournal(AJournal) {}

  bool Wait(int AMilliseconds, const std::stop_token& AStop) override {
    std::unique_lock lock(FLock);
    FWaits << AMilliseconds;
    if (FJournal != nullptr) *FJournal << QStringLiteral("w%1").arg(AMilliseconds);
    if (AMilliseconds >= FHoldFrom) {
      ++FHeld;
      FChanged.notify_all();
      // Bounded, so that a faulty sender fails the test instead of hanging it.
      FChanged.wait_for(lock, AStop, std::chrono::seconds(30), [] { return false; });
    }
    return !AStop.stop_requested();
  }

  QList<int> Waits() const {
    const std::lock_guard lock(FLock);
    return FWaits;
  }
  void Clear() {
    const std::lock_guard lock(FLock);
    FWaits.clear();
  }
  // Waits of AMilliseconds and longer block until stopped.
  void HoldFrom(int AMilliseconds) {
    const std::lock_guard lock(FLock);
    FHoldFrom = AMilliseconds;
  }
  // Test thread: true once ACount waits have blocked (within 10 s).
  bool WaitUntilHeld(int ACount) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, std::chrono::seconds(10), [&] { return FHeld >= ACount; });
  }

private:
  QStringList* const FJournal;
  mutable std::mutex FLock;
  std::condition_variable_any FChanged;
  QList<int> FWaits;
  int FHoldFrom = 1 << 30;
  int FHeld = 0;
};
