#pragma once

#include "platform/Clock.h"
#include "platform/Timers.h"

#include <QDateTime>

#include <cstdint>
#include <vector>

// A steady clock that only moves when a test moves it (through TSimTimers).
class TSimClock final : public IClock {
public:
  QDateTime NowLocal() const override { return Now; }
  std::chrono::steady_clock::time_point Steady() const override { return SteadyNow; }
  QDateTime Now = QDateTime(QDate(2026, 12, 12), QTime(14, 30, 55));
  std::chrono::steady_clock::time_point SteadyNow{std::chrono::hours(1)};
};

// Timers that fire only inside Advance, in the order they fall due (timers due
// at the same moment in the order they were armed), with the clock set to
// each one's due time while its callback runs. A callback may start, stop or
// destroy timers, including its own. Main thread only.
class TSimTimers final : public ITimerFactory {
public:
  explicit TSimTimers(TSimClock& AClock) : FClock(AClock) {}
  ~TSimTimers() override;
  std::unique_ptr<ITimer> CreateTimer(bool ASingleShot, std::function<void()> AOnTimeout) override;
  // Moves the clock forward by ADuration, firing every timer due on the way;
  // returns how many fired.
  int Advance(std::chrono::milliseconds ADuration);
  // How many timers are armed.
  int ActiveCount() const;

private:
  class TTimer;
  friend class TTimer;
  TSimClock& FClock;
  std::vector<TTimer*> FTimers;
  std::uint64_t FArmed = 0;  // arming order, for ties
};
