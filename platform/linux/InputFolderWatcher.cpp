/*
 * Runs one thread that waits in poll on an inotify descriptor and an eventfd. Inotify events for
 * the folder and its parent become looks at node names through FLook. A node whose look asks to
 * retry is kept in FWaiting with its next time, and the earliest such time sets poll's timeout.
 * Start builds the TLoop, whose Open creates the descriptors and watches before starting the
 * thread. Destruction writes to the eventfd so Run returns, joins the thread, then closes the
 * descriptors.
 */
#include "platform/linux/InputFolderWatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

namespace {

QString ErrnoText(int AErrno) { return QString::fromLocal8Bit(std::strerror(AErrno)); }

// A prefix test only, so "event12" and "events" both count.
bool IsEventNode(const QString& AName) { return AName.startsWith(QLatin1String("event")); }

}  // namespace

// The thread and everything it owns. The descriptors are made on the
// starting thread; the thread owns the watches and the waiting nodes.
class TInputFolderWatcher::TLoop {
public:
  // E.g. "/dev/input/" gives folder "/dev/input", parent "/dev" and base name "input". The paths
  // are kept as bytes for the system calls.
  TLoop(const QString& AFolder, TLookFn ALook) : FLook(std::move(ALook)) {
    const QFileInfo folder(QDir::cleanPath(AFolder));
    FFolder = QFile::encodeName(folder.absoluteFilePath());
    FParent = QFile::encodeName(folder.absolutePath());
    FBaseName = folder.fileName();
  }
  ~TLoop() {
    // Only when the thread started. Writing to the eventfd makes poll report it, so Run returns
    // and the join does not wait.
    if (FThread.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(FWake, &one, sizeof one);
      FThread.join();
    }
    // Closed only after the join, so the thread never uses a closed descriptor.
    if (FInotify >= 0) close(FInotify);
    if (FWake >= 0) close(FWake);
  }

  TResult<void> Open() {
    // Non-blocking, so ReadEvents can read until the queue is empty.
    FInotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FInotify < 0) return TError{TErrorCode::ecFailed, QStringLiteral("inotify_init1: ") + ErrnoText(errno)};
    FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FWake < 0) return TError{TErrorCode::ecFailed, QStringLiteral("eventfd: ") + ErrnoText(errno)};
    // The parent first: the folder created after this is reported, one created before is watched below.
    FParentWatch = inotify_add_watch(FInotify, FParent.constData(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
    WatchFolder();
    try {
      // Started last, so the thread sees every descriptor and watch already set.
      FThread = std::thread([this] { Run(); });
    } catch (const std::system_error& AError) {
      // The thread is then not joinable, so the destructor only closes the descriptors.
      return TError{TErrorCode::ecFailed, QStringLiteral("std::thread: ") + QString::fromLocal8Bit(AError.what())};
    }
    return {};
  }

private:
  using TClock = std::chrono::steady_clock;
  struct TWaiting {
    int Looks = 0;
    TClock::time_point Next;
  };

  bool WatchFolder() {
    FFolderWatch = inotify_add_watch(FInotify, FFolder.constData(),
                                     IN_CREATE | IN_ATTRIB | IN_MOVED_TO | IN_MOVE_SELF | IN_ONLYDIR);
    return FFolderWatch >= 0;
  }

  void Run() {
    pollfd descriptors[2] = {{FInotify, POLLIN, 0}, {FWake, POLLIN, 0}};
    for (;;) {
      int timeout = -1;
      if (!FWaiting.empty()) {
        // The earliest due node sets the timeout. Rounding up keeps poll from waking just before a
        // node is due, e.g. 249.3 ms gives 250. A past time gives 0.
        const auto next = std::min_element(FWaiting.begin(), FWaiting.end(), [](const auto& A, const auto& B) {
                            return A.second.Next < B.second.Next;
                          })->second.Next;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - TClock::now()).count();
        timeout = int(std::max<std::int64_t>(left, 0));
      }
      if (poll(descriptors, 2, timeout) < 0 && errno != EINTR) return;
      // A stop request wins over pending events.
      if (descriptors[1].revents != 0) return;
      // LookAtDue runs on every pass, whether poll woke for an event or for the timeout.
      if (descriptors[0].revents != 0 && !ReadEvents()) return;
      LookAtDue();
    }
  }

  // False when the inotify descriptor fails, which would only repeat.
  bool ReadEvents() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t length = read(FInotify, buffer, sizeof buffer);
      // EAGAIN means the queue is drained and the loop continues. Any other error ends the thread.
      if (length < 0) return errno == EAGAIN || errno == EINTR;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        Handle(*event, event->len > 0 ? QFile::decodeName(event->name) : QString());
        // Each record is the header plus len bytes of padded name.
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
  }

  void Handle(const inotify_event& AEvent, const QString& AName) {
    if ((AEvent.mask & IN_Q_OVERFLOW) != 0) return LookAtAll();  // events were lost: whatever is there now
    if (AEvent.wd == FFolderWatch) {
      // The watch is gone, because the folder was deleted or the watch removed, and waiting nodes
      // are dropped.
      if ((AEvent.mask & IN_IGNORED) != 0) {
        // The folder went, and its nodes with it.
        FFolderWatch = -1;
        FWaiting.clear();
      } else if ((AEvent.mask & IN_MOVE_SELF) != 0) {
        // Removing the watch brings IN_IGNORED, which resets FFolderWatch.
        inotify_rm_watch(FInotify, FFolderWatch);  // watching it elsewhere would watch the wrong folder
      } else if ((AEvent.mask & IN_ISDIR) == 0 && IsEventNode(AName)) {
        Look(AName);
      }
    } else if (AEvent.wd == FParentWatch && (AEvent.mask & IN_ISDIR) != 0 && AName == FBaseName) {
      // The folder came back: its nodes may have been created before the watch.
      if (WatchFolder()) LookAtAll();
    }
  }

  void LookAtAll() {
    // System is needed because device nodes are not regular files.
    const QStringList nodes = QDir(QFile::decodeName(FFolder)).entryList({QStringLiteral("event*")}, QDir::System | QDir::Files);
    for (const QString& node : nodes) Look(node);
  }

  void Look(const QString& ANode) {
    // A new appearance starts at zero looks. A node that is already waiting keeps its count, so a
    // node on its third look gets its fourth now.
    TWaiting& waiting = FWaiting[ANode];
    ++waiting.Looks;
    // With RetryCount 8, the eighth look is told it is the last and is forgotten whatever it
    // returns.
    const bool last = waiting.Looks >= RetryCount;
    if (FLook(ANode, last) == TLook::lkRetry && !last) {
      waiting.Next = TClock::now() + RetryInterval;
    } else {
      FWaiting.erase(ANode);
    }
  }

  void LookAtDue() {
    const auto now = TClock::now();
    QStringList due;
    // Nodes are collected first, because Look erases entries from FWaiting.
    for (const auto& [node, waiting] : FWaiting)
      if (waiting.Next <= now) due << node;
    for (const QString& node : due) Look(node);
  }

  const TLookFn FLook;
  QByteArray FFolder, FParent;
  QString FBaseName;
  int FInotify = -1, FWake = -1;
  int FParentWatch = -1, FFolderWatch = -1;  // watcher thread, after Open
  std::map<QString, TWaiting> FWaiting;      // watcher thread
  std::thread FThread;
};

TResult<std::unique_ptr<TInputFolderWatcher>> TInputFolderWatcher::Start(const QString& AFolder, TLookFn ALook) {
  auto loop = std::make_unique<TLoop>(AFolder, std::move(ALook));
  // On failure the loop is destroyed, which closes whatever Open created.
  if (auto opened = loop->Open(); !opened.Ok()) return opened.Error();
  return std::unique_ptr<TInputFolderWatcher>(new TInputFolderWatcher(std::move(loop)));
}

TInputFolderWatcher::TInputFolderWatcher(std::unique_ptr<TLoop> ALoop) : FLoop(std::move(ALoop)) {}

TInputFolderWatcher::~TInputFolderWatcher() = default;
