#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A timer of the main thread: its callback runs there, never re-entrantly.
// Start (re)arms it for AInterval from now; a repeating timer keeps that
// interval until stopped. Main thread only.
class ITimer {
public:
  virtual ~ITimer() = default;
  virtual void Start(std::chrono::milliseconds AInterval) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
};

// Every timer of the engine and its subsystems comes from here: Qt timers in
// the program, manual timers that a test advances by hand.
class ITimerFactory {
public:
  virtual ~ITimerFactory() = default;
  virtual std::unique_ptr<ITimer> CreateTimer(bool ASingleShot, std::function<void()> AOnTimeout) = 0;
};

// Timers on the Qt event loop of the calling thread.
class TQtTimerFactory final : public ITimerFactory {
public:
  std::unique_ptr<ITimer> CreateTimer(bool ASingleShot, std::function<void()> AOnTimeout) override;
};
