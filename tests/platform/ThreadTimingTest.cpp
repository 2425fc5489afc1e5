// The timing of macro task threads: timer slack, real-time or raised priority
// as far as this process may, and normal scheduling for programs they start.
#include "platform/ThreadTiming.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

struct TSeen {
  TThreadTiming Result = TThreadTiming::ttNormal;
  long Slack = 0;
  int Policy = -1;
  int Priority = -1;
  int Nice = 0;
  int ChildPolicy = -1;  // in a process forked from the thread
  int ChildNice = -1;
};

// Prepares a fresh thread under ACeiling and reports what it then has.
TSeen PrepareOnAThread(TThreadTiming ACeiling) {
  TSeen seen;
  std::thread worker([&] {
    SetThreadTimingCeiling(ACeiling);
    seen.Result = PrepareTimingThread();
    SetThreadTimingCeiling(TThreadTiming::ttRealtime);
    seen.Slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    seen.Policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    sched_param parameters{};
    sched_getparam(0, &parameters);
    seen.Priority = parameters.sched_priority;
    seen.Nice = getpriority(PRIO_PROCESS, id_t(gettid()));
    int pipe_[2];
    if (pipe(pipe_) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
      const int found[2] = {sched_getscheduler(0), getpriority(PRIO_PROCESS, 0)};
      [[maybe_unused]] const ssize_t written = write(pipe_[1], found, sizeof found);
      _exit(0);
    }
    int found[2] = {-1, -1};
    if (child > 0 && read(pipe_[0], found, sizeof found) == ssize_t(sizeof found)) {
      seen.ChildPolicy = found[0];
      seen.ChildNice = found[1];
    }
    if (child > 0) waitpid(child, nullptr, 0);
    close(pipe_[0]);
    close(pipe_[1]);
  });
  worker.join();
  return seen;
}

// Whether this process may use real-time scheduling (root, CAP_SYS_NICE or
// an RLIMIT_RTPRIO grant), tried on a thread of its own.
bool RealtimeAllowed() {
  bool allowed = false;
  std::thread([&] {
    sched_param parameters{};
    parameters.sched_priority = 1;
    allowed = sched_setscheduler(0, SCHED_RR, &parameters) == 0;
  }).join();
  return allowed;
}

TEST(ThreadTiming, EachLevelAsFarAsAllowedAndNormalForChildren) {
  const TSeen realtime = PrepareOnAThread(TThreadTiming::ttRealtime);
  EXPECT_LE(realtime.Slack, 1) << "a real-time thread has no slack at all on recent kernels";
  if (RealtimeAllowed()) {
    EXPECT_EQ(realtime.Result, TThreadTiming::ttRealtime);
    EXPECT_EQ(realtime.Policy, SCHED_RR);
    EXPECT_GE(realtime.Priority, 1);
    EXPECT_LE(realtime.Priority, TimingRealtimePriority);
  } else {
    EXPECT_NE(realtime.Result, TThreadTiming::ttRealtime);
    EXPECT_EQ(realtime.Policy, SCHED_OTHER);
  }
  EXPECT_EQ(realtime.ChildPolicy, SCHED_OTHER) << "a started program is not real-time";
  EXPECT_EQ(realtime.ChildNice, 0);

  const TSeen raised = PrepareOnAThread(TThreadTiming::ttRaised);
  EXPECT_EQ(raised.Slack, 1);
  EXPECT_EQ(raised.Policy, SCHED_OTHER);
  if (raised.Result == TThreadTiming::ttRaised) {
    EXPECT_LT(raised.Nice, 0);
    EXPECT_GE(raised.Nice, TimingNiceValue);
  } else {
    EXPECT_EQ(raised.Result, TThreadTiming::ttSlack);
    EXPECT_EQ(raised.Nice, 0);
  }
  EXPECT_EQ(raised.ChildNice, 0) << "a started program has the normal priority";

  const TSeen normal = PrepareOnAThread(TThreadTiming::ttNormal);
  EXPECT_EQ(normal.Result, TThreadTiming::ttNormal);
  EXPECT_EQ(normal.Slack, 50000) << "the default slack";
  EXPECT_EQ(normal.Policy, SCHED_OTHER);
}

}  // namespace
