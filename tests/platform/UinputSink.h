#pragma once

#include "platform/linux/UinputDrivers.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <vector>

// One event as a test states it.
struct TEv {
  std::uint16_t Type;
  std::uint16_t Code;
  std::int32_t Value;
  bool operator==(const TEv&) const = default;
};
inline void PrintTo(const TEv& AEv, std::ostream* AOut) {
  *AOut << "{" << AEv.Type << ", 0x" << std::hex << AEv.Code << std::dec << ", " << AEv.Value << "}";
}
using TFrame = std::vector<TEv>;

// Keeps every write as one frame; thread-safe, for the keyboard's timeout thread.
class TRecordingSink final : public IEventSink {
public:
  TResult<void> Write(std::span<const input_event> AEvents) override {
    std::lock_guard lock(FLock);
    if (!FailWith.isEmpty()) return TError{TErrorCode::ecIo, FailWith};
    TFrame frame;
    for (const input_event& event : AEvents) frame.push_back({event.type, event.code, event.value});
    FFrames.push_back(std::move(frame));
    FChanged.notify_all();
    return {};
  }
  std::vector<TFrame> Frames() const {
    std::lock_guard lock(FLock);
    return FFrames;
  }
  void Clear() {
    std::lock_guard lock(FLock);
    FFrames.clear();
  }
  // True once at least ACount frames were written, false after ALimit.
  bool WaitForFrames(std::size_t ACount, std::chrono::milliseconds ALimit) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, ALimit, [&] { return FFrames.size() >= ACount; });
  }

  QString FailWith;  // non-empty: every write fails with it and keeps nothing

private:
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<TFrame> FFrames;
};
