#pragma once

#include "platform/Result.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// Watches a folder of event nodes (/dev/input) for nodes that appear: ones
// created, ones given new permissions (udev sets them only after the kernel
// created the node) and, whenever the folder itself comes back, every node
// in it (the kernel removes /dev/input with its last device). Only names
// beginning with "event" count.
//
// Each appearance is looked at on the watcher's own thread. A look that
// asks to try again is repeated RetryInterval later, at most RetryCount
// looks per appearance, the last one told so; a new event for a node that
// waits looks at once. Nothing else wakes the thread: it never polls.
//
// Create and destroy it on one thread; the destructor stops the thread, and
// no look runs after it returned.
class TInputFolderWatcher {
public:
  enum class TLook { lkDone, lkRetry };
  // ANodeName: "event7"; ALastTry: no look follows a retry. Watcher thread.
  using TLookFn = std::function<TLook(const QString& ANodeName, bool ALastTry)>;

  static constexpr std::chrono::milliseconds RetryInterval{250};
  static constexpr int RetryCount = 8;  // about 2 s in all

  // Watches AFolder (and its parent, for the folder coming back) from before
  // it returns, so that a node created after this call is never missed. A
  // folder whose parent does not exist is not watched (nothing appears).
  // Fails when the system refuses inotify or a thread.
  static TResult<std::unique_ptr<TInputFolderWatcher>> Start(const QString& AFolder, TLookFn ALook);
  ~TInputFolderWatcher();
  TInputFolderWatcher(const TInputFolderWatcher&) = delete;
  TInputFolderWatcher& operator=(const TInputFolderWatcher&) = delete;

private:
  class TLoop;
  explicit TInputFolderWatcher(std::unique_ptr<TLoop> ALoop);
  std::unique_ptr<TLoop> FLoop;
};
