#include "app/CloseSignals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The count of signals not yet handed to the main thread, and the eventfd that
// wakes it. The descriptor stays open for the whole process: a handler that
// runs during the exit must never write into a reused descriptor number.
std::atomic<int> PendingRequests{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");
int WakeFd = -1;

void OnCloseSignal(int) {
  const int savedErrno = errno;
  PendingRequests.fetch_add(1, std::memory_order_relaxed);
  const std::uint64_t one = 1;
  // Non-blocking: when the counter cannot take more, a wake-up is pending anyway.
  [[maybe_unused]] const ssize_t n = ::write(WakeFd, &one, sizeof one);
  errno = savedErrno;
}

// A write to a pipe whose reader went away then fails with EPIPE instead of
// ending the program. A handler, not SIG_IGN: programs that RUN_FILE starts
// would inherit an ignored SIGPIPE.
void OnBrokenPipe(int) {}

}  // namespace

bool TCloseSignals::Install() {
  if (WakeFd < 0) {
    WakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (WakeFd < 0) return false;
  }
  struct sigaction action = {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  action.sa_handler = OnBrokenPipe;
  sigaction(SIGPIPE, &action, nullptr);

  sigset_t closeSignals;
  sigemptyset(&closeSignals);
  sigaddset(&closeSignals, SIGINT);
  sigaddset(&closeSignals, SIGTERM);
  pthread_sigmask(SIG_UNBLOCK, &closeSignals, nullptr);
  return true;
}

TCloseSignals::TCloseSignals(QObject* AParent)
    : QObject(AParent), FNotifier(static_cast<qintptr>(WakeFd), QSocketNotifier::Read) {
  Q_ASSERT(WakeFd >= 0);
  connect(&FNotifier, &QSocketNotifier::activated, this, &TCloseSignals::Drain);
}

void TCloseSignals::Drain() {
  std::uint64_t wakeUps = 0;
  [[maybe_unused]] const ssize_t n = ::read(WakeFd, &wakeUps, sizeof wakeUps);  // one read empties the eventfd
  const int requests = PendingRequests.exchange(0, std::memory_order_relaxed);
  for (int i = 0; i < std::min(requests, 2); ++i) emit CloseRequested();
}
