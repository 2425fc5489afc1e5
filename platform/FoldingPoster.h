#pragma once

#include "platform/MainThread.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// One device's way to the main thread under the folding rule of IMainThread:
// Fold() for the latest axis values, Post() for changes that never merge
// (buttons, hats). Fold and Post may be called from any thread; one producer
// thread keeps its own order. The deliveries run on the main thread. Create
// and destroy it on the main thread: nothing it posted runs after that.
template <typename ValueT>
class TFoldingPoster {
public:
  using TDeliver = std::function<void(const ValueT&)>;

  TFoldingPoster(IMainThread& AMainThread, TDeliver ADeliver)
      : FMainThread(AMainThread), FShared(std::make_shared<TShared>(std::move(ADeliver))) {}
  ~TFoldingPoster() { FShared->Cut = true; }
  TFoldingPoster(const TFoldingPoster&) = delete;
  TFoldingPoster& operator=(const TFoldingPoster&) = delete;

  // Replaces the value of the open axis post, or posts a new one.
  void Fold(ValueT AValue) {
    const std::lock_guard lock(FShared->Lock);
    if (FShared->Open) {
      *FShared->Open = std::move(AValue);
      return;
    }
    auto slot = std::make_shared<std::optional<ValueT>>(std::move(AValue));
    FShared->Open = slot;
    FMainThread.Post([shared = FShared, slot] {
      std::optional<ValueT> value;
      {
        const std::lock_guard lock(shared->Lock);
        value.swap(*slot);
        if (shared->Open == slot) shared->Open.reset();
      }
      if (!shared->Cut && value) shared->Deliver(*value);
    });
  }

  // Posts ATask after every value folded so far; a later value goes into a
  // post behind it.
  void Post(std::function<void()> ATask) {
    const std::lock_guard lock(FShared->Lock);
    FShared->Open.reset();
    FMainThread.Post([shared = FShared, task = std::move(ATask)] {
      if (!shared->Cut) task();
    });
  }

private:
  struct TShared {
    explicit TShared(TDeliver ADeliver) : Deliver(std::move(ADeliver)) {}
    std::mutex Lock;
    std::shared_ptr<std::optional<ValueT>> Open;  // guarded by Lock: the value of the open axis post
    const TDeliver Deliver;
    bool Cut = false;  // main thread only
  };
  IMainThread& FMainThread;
  std::shared_ptr<TShared> FShared;  // shared with the posts, which may outlive this object
};
