#pragma once

// How far PrepareTimingThread got for the calling thread; each level
// includes those before it.
enum class TThreadTiming {
  ttNormal,    // nothing changed
  ttSlack,     // timer slack at its minimum
  ttRaised,    // a raised priority (negative nice value) as well
  ttRealtime,  // round-robin real-time scheduling instead of the nice value
};

// The real-time priority of timing threads: above every normal thread (a
// game's included), well below audio servers and the kernel's own threads.
constexpr int TimingRealtimePriority = 10;
// The nice value tried when real-time scheduling is not allowed.
constexpr int TimingNiceValue = -10;

// Gives the calling thread the timing that input for a game needs (macro
// tasks, the keyboard sender): timer slack at its minimum, so its timers
// fire when due; then SCHED_RR at TimingRealtimePriority when the user's
// limits allow it (RLIMIT_RTPRIO, or CAP_SYS_NICE); else a nice value of
// TimingNiceValue, or as far towards it as RLIMIT_NICE allows; else the
// slack alone. Whatever the system refuses is silently left as it was.
// Programs started from the thread begin with normal scheduling again
// (SCHED_RESET_ON_FORK). Calling thread only; a few system calls.
TThreadTiming PrepareTimingThread();

// The most that PrepareTimingThread does in this process (ttRealtime at
// first); benchmarks lower it to measure the fallbacks. Any thread.
void SetThreadTimingCeiling(TThreadTiming ACeiling);

// "normal", "slack", "raised", "realtime".
const char* ToText(TThreadTiming ATiming);
