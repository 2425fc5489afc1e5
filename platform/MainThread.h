#pragma once

#include <functional>

// The one seam through which worker threads reach engine state: a task posted
// here runs later on the main thread, in posting order.
class IMainThread {
public:
  virtual ~IMainThread() = default;
  // Callable from any thread.
  virtual void Post(std::function<void()> ATask) = 0;
  // True when called on the main thread.
  virtual bool IsMainThread() const = 0;
  // Main thread: runs the tasks posted so far now (a wait that must let
  // posted work through, such as stopping macro tasks).
  virtual void DeliverPending() = 0;
};
