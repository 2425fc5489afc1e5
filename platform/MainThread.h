#pragma once

#include <functional>

// The one seam through which worker threads reach engine state: a task posted
// here runs later on the main thread, in posting order, from the main loop
// only. Nothing runs posted tasks from inside another one, so a handler never
// sees work that was queued behind the message it handles. A worker whose
// messages the main thread must have while it waits for that worker (a
// stopped macro task) keeps them in a queue of its own, which the waiting
// code drains directly.
//
// Producers of high-rate input (device readers, the 3D mouse) fold before
// they post, so that the queue stays short and nothing overtakes anything:
// - Axis values fold: a newer value replaces the one that a queued post
//   carries and has not yet delivered, instead of queueing behind it.
// - Button and hat changes never merge, drop or reorder: each is a post of
//   its own, in the order the device reported it. A fold never crosses one:
//   axis values from before the change arrive before it, later ones after it.
//   Recognitions, replies and other discrete messages never fold either.
// - The backlog is bounded: a device has at most one open axis post at a
//   time, and a newer value only updates it. A button or hat change closes
//   it, so a device's pending posts are its undelivered button and hat
//   changes plus at most one axis post before each and one after the last.
// TFoldingPoster (platform/FoldingPoster.h) follows exactly these rules.
class IMainThread {
public:
  virtual ~IMainThread() = default;
  // Callable from any thread.
  virtual void Post(std::function<void()> ATask) = 0;
  // True when called on the main thread.
  virtual bool IsMainThread() const = 0;
};
