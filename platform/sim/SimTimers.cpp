/*
 * Implements simulated timers over a TSimClock. The factory keeps raw pointers to the timers it
 * created, and each timer removes itself when destroyed. Start only records a due time on the
 * simulated clock and an arming number. Nothing fires until Advance repeatedly picks the earliest
 * active timer due within its window and runs it. The factory and its timers may be destroyed in
 * either order, since each side clears its link to the other.
 */
#include "platform/sim/SimTimers.h"

#include <algorithm>

class TSimTimers::TTimer final : public ITimer {
public:
  TTimer(TSimTimers& AOwner, bool ASingleShot, std::function<void()> AOnTimeout)
      : Owner(&AOwner), SingleShot(ASingleShot), OnTimeout(std::move(AOnTimeout)) {}
  ~TTimer() override {
    // Removes itself from the factory's list so Advance never reaches a destroyed timer.
    if (Owner != nullptr) std::erase(Owner->FTimers, this);
  }
  void Start(std::chrono::milliseconds AInterval) override {
    if (Owner == nullptr) return;
    Interval = AInterval;
    Due = Owner->FClock.SteadyNow + AInterval;
    // A new arming number on each Start places a restarted timer behind others due at the same
    // moment.
    Order = ++Owner->FArmed;
    Active = true;
  }
  void Stop() override { Active = false; }
  bool IsActive() const override { return Active; }

  TSimTimers* Owner;  // null once the factory is gone
  bool SingleShot;
  std::function<void()> OnTimeout;
  bool Active = false;
  std::chrono::milliseconds Interval{0};
  std::chrono::steady_clock::time_point Due;
  std::uint64_t Order = 0;
};

TSimTimers::~TSimTimers() {
  // Timers that outlive the factory become inert: Start does nothing and destruction skips the
  // list.
  for (TTimer* timer : FTimers) timer->Owner = nullptr;
}

std::unique_ptr<ITimer> TSimTimers::CreateTimer(bool ASingleShot, std::function<void()> AOnTimeout) {
  auto timer = std::make_unique<TTimer>(*this, ASingleShot, std::move(AOnTimeout));
  FTimers.push_back(timer.get());
  return timer;
}

int TSimTimers::Advance(std::chrono::milliseconds ADuration) {
  const auto until = FClock.SteadyNow + ADuration;
  int fired = 0;
  for (;;) {
    TTimer* next = nullptr;
    // Picks the earliest active timer due within the window, ties to the lower Order: two timers
    // due at 1h+50ms, armed 3rd and 5th, fire the 3rd first.
    for (TTimer* timer : FTimers)
      if (timer->Active && timer->Due <= until &&
          (next == nullptr || timer->Due < next->Due || (timer->Due == next->Due && timer->Order < next->Order)))
        next = timer;
    if (next == nullptr) break;
    // The clock never moves back: a timer already overdue fires at the current time.
    FClock.SteadyNow = std::max(FClock.SteadyNow, next->Due);
    if (next->SingleShot) {
      next->Active = false;
    } else {
      // A zero interval would fire forever within one Advance; it fires once per millisecond instead.
      next->Due += std::max(next->Interval, std::chrono::milliseconds(1));
      next->Order = ++FArmed;
    }
    ++fired;
    // The callback may destroy the timer: take a copy of what it runs.
    const std::function<void()> callback = next->OnTimeout;
    if (callback) callback();
  }
  // The clock ends at the end of the window even when nothing fired.
  FClock.SteadyNow = std::max(FClock.SteadyNow, until);
  return fired;
}

int TSimTimers::ActiveCount() const {
  return static_cast<int>(std::count_if(FTimers.begin(), FTimers.end(), [](const TTimer* ATimer) { return ATimer->Active; }));
}
