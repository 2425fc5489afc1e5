#pragma once

#include <functional>

// The one seam through which worker threads reach engine state: a task posted
// here runs later on the main thread, in posting order, from the main loop
// only. Nothing runs posted tasks from inside another one, so a handler never
// sees work that was queued behind the message it handles. A worker whose
// messages the main thread must have while it waits for that worker (a
// stopped macro task) keeps them in a queue of its own, which the waiting
// code drains directly.
class IMainThread {
public:
  virtual ~IMainThread() = default;
  // Callable from any thread.
  virtual void Post(std::function<void()> ATask) = 0;
  // True when called on the main thread.
  virtual bool IsMainThread() const = 0;
};
