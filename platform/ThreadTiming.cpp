#include "platform/ThreadTiming.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<TThreadTiming> Ceiling{TThreadTiming::ttRealtime};

bool TryRealtime() {
  rlimit limit{};
  int priority = TimingRealtimePriority;
  // Within a granted limit below the modest priority, take what is granted;
  // with no limit at all only a privileged process gets anything.
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0)
    priority = std::min(priority, int(limit.rlim_cur));
  sched_param parameters{};
  parameters.sched_priority = priority;
  // On Linux, pid 0 is the calling thread alone.
  return sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &parameters) == 0;
}

bool TryRaise() {
  sched_param parameters{};
  sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &parameters);  // children start at nice 0
  const pid_t thread = gettid();
  if (setpriority(PRIO_PROCESS, id_t(thread), TimingNiceValue) == 0) return true;
  // RLIMIT_NICE n allows nice values down to 20 - n.
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  const int lowest = std::max(TimingNiceValue, 20 - int(std::min<rlim_t>(limit.rlim_cur, 40)));
  return lowest < getpriority(PRIO_PROCESS, id_t(thread)) && setpriority(PRIO_PROCESS, id_t(thread), lowest) == 0;
}

}  // namespace

TThreadTiming PrepareTimingThread() {
  using enum TThreadTiming;
  const TThreadTiming ceiling = Ceiling.load();
  if (ceiling == ttNormal) return ttNormal;
  // The default slack lets the kernel fire a sleeping thread's timer up to
  // 50 µs late, to batch wake-ups; 1 ns asks for it to fire when due.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  if (ceiling >= ttRealtime && TryRealtime()) return ttRealtime;
  if (ceiling >= ttRaised && TryRaise()) return ttRaised;
  return ttSlack;
}

void SetThreadTimingCeiling(TThreadTiming ACeiling) { Ceiling = ACeiling; }

const char* ToText(TThreadTiming ATiming) {
  switch (ATiming) {
    case TThreadTiming::ttNormal: return "normal";
    case TThreadTiming::ttSlack: return "slack";
    case TThreadTiming::ttRaised: return "raised";
    case TThreadTiming::ttRealtime: return "realtime";
  }
  return "?";
}
