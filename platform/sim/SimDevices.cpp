/*
 * Simulated joystick and 3D-mouse devices for tests. The test declares, feeds, unplugs and replugs
 * devices, and readings reach the sink's callbacks only through TFoldingPoster objects that post
 * to the main thread. Joystick state is split: main-thread lists hold the present devices, other
 * devices and targets, while a lock-guarded open list is what worker-thread Feed calls walk.
 * Posters are moved out under the lock and destroyed after it is released. The space mouse keeps
 * one poster and the sink's callbacks under its lock, so its Feed calls post only between Open and
 * Close and otherwise do nothing.
 */
#include "platform/sim/SimDevices.h"

#include <algorithm>
#include <iterator>

TSimJoystickDevices::~TSimJoystickDevices() { CloseAll(); }

std::vector<TJoystickDescription> TSimJoystickDevices::Connect(const QStringList& ATargets, IMainThread& AMainThread,
                                                               TJoystickSink ASink) {
  std::vector<TJoystickDescription> opened;
  // The injected errors go out at the start of each Connect, before any device opens, and are
  // dropped when the sink has no OnError.
  if (ASink.OnError)
    for (const TError& error : ConnectErrors) ASink.OnError(error);
  for (const QString& target : ATargets)
    if (!FTargets.contains(target, Qt::CaseInsensitive)) FTargets << target;
  FOnAppeared = ASink.OnAppeared;
  // Only Post of this poster is used (by Replug), so its fold action is empty. It is created once
  // and kept across Connects until CloseAll.
  if (!FAppearPoster) FAppearPoster = std::make_unique<TFoldingPoster<int>>(AMainThread, [](int) {});
  std::vector<TOpen> unplugged;
  {
    const std::lock_guard lock(FLock);
    // Entries that are unplugged and named again in ATargets move to the end, and the order of the
    // rest is kept. For example, open [Pad (unplugged), Stick] with targets {"pad"} takes out Pad
    // so it can be opened afresh below, and Stick stays.
    const auto at = std::stable_partition(FOpen.begin(), FOpen.end(), [&](const TOpen& AOpen) {
      return !(AOpen.Unplugged && ATargets.contains(AOpen.Product, Qt::CaseInsensitive));
    });
    std::move(at, FOpen.end(), std::back_inserter(unplugged));
    FOpen.erase(at, FOpen.end());
  }
  unplugged.clear();  // outside the lock: what they posted and was not delivered is cut
  for (const TJoystickDescription& device : FPresent) {
    // IsOpen takes FLock itself, so it must be called outside a locked block; std::mutex is not
    // recursive.
    if (!ATargets.contains(device.Product, Qt::CaseInsensitive) || IsOpen(device.Product)) continue;
    // Each opened device gets its own poster, whose action forwards folded readings with the
    // product name to the OnValues captured at this Connect.
    auto poster = std::make_unique<TFoldingPoster<TJoystickValues>>(
        AMainThread, [onValues = ASink.OnValues, product = device.Product](const TJoystickValues& AValues) {
          if (onValues) onValues(product, AValues);
        });
    {
      const std::lock_guard lock(FLock);
      // The lock covers only the push_back, because worker threads may be walking FOpen in Feed.
      FOpen.push_back(TOpen{device.Product, std::move(poster), ASink.OnButtons, ASink.OnUnplugged});
    }
    Note(QStringLiteral("joysticks: connect ") + device.Product);
    opened.push_back(device);
  }
  return opened;
}

void TSimJoystickDevices::CloseAll() {
  std::vector<TOpen> closing;
  {
    const std::lock_guard lock(FLock);
    // The swap leaves FOpen empty under the lock, so a concurrent Feed finds nothing to post to.
    closing.swap(FOpen);
  }
  // Destroyed outside the lock, on the main thread: their undelivered posts are cut.
  closing.clear();
  // Dropping the appear poster cuts pending appear reports, and clearing the targets keeps Replug
  // silent until the next Connect.
  FAppearPoster.reset();
  FOnAppeared = nullptr;
  FTargets.clear();
  Note(QStringLiteral("joysticks: close"));
}

// Names are deduplicated case-insensitively, keeping the first spelling, then sorted
// case-insensitively. A filtered listing holds only present devices that pass
// IsLikelyJoystickName.
QStringList TSimJoystickDevices::ListCandidates(bool AFilterLikelyJoysticks) const {
  QStringList products;
  const auto add = [&](const QString& AProduct) {
    if (!products.contains(AProduct, Qt::CaseInsensitive) && (!AFilterLikelyJoysticks || IsLikelyJoystickName(AProduct)))
      products << AProduct;
  };
  for (const TJoystickDescription& device : FPresent) add(device.Product);
  if (!AFilterLikelyJoysticks)
    for (const QString& product : FOthers) add(product);
  products.sort(Qt::CaseInsensitive);
  return products;
}

// No deduplication happens here: a product declared twice is listed once, and Connect opens only
// the first entry because IsOpen skips the second.
void TSimJoystickDevices::Declare(TJoystickDescription ADevice) { FPresent.push_back(std::move(ADevice)); }

void TSimJoystickDevices::Feed(const QString& AProduct, const TJoystickValues& AValues) {
  const std::lock_guard lock(FLock);
  // Matching is exact-case here, unlike Connect's case-insensitive matching.
  for (TOpen& open : FOpen)
    if (open.Product == AProduct) open.Poster->Fold(AValues);
}

void TSimJoystickDevices::FeedButtons(const QString& AProduct, const TJoystickButtons& AButtons) {
  const std::lock_guard lock(FLock);
  for (TOpen& open : FOpen)
    if (open.Product == AProduct && open.OnButtons)
      open.Poster->Post([onButtons = open.OnButtons, product = open.Product, AButtons] { onButtons(product, AButtons); });
}

void TSimJoystickDevices::Unplug(const QString& AProduct) {
  // FPresent is touched only on the main thread, so it is updated before, and outside, the lock.
  std::erase_if(FPresent, [&](const TJoystickDescription& ADevice) { return ADevice.Product == AProduct; });
  const std::lock_guard lock(FLock);
  for (TOpen& open : FOpen) {
    if (open.Product != AProduct) continue;
    // The mark makes the next Connect naming this product reopen it, and lets Replug report it
    // again.
    open.Unplugged = true;
    if (open.OnUnplugged)
      open.Poster->Post([onUnplugged = open.OnUnplugged, product = open.Product] { onUnplugged(product); });
  }
}

void TSimJoystickDevices::Replug(TJoystickDescription ADevice) {
  const QString product = ADevice.Product;
  // Any present entry with the same exact name is replaced, so a replug never lists a product
  // twice.
  std::erase_if(FPresent, [&](const TJoystickDescription& APresent) { return APresent.Product == product; });
  FPresent.push_back(std::move(ADevice));
  // Nothing is reported unless Connect has named the product since the last CloseAll and gave an
  // OnAppeared.
  if (!FTargets.contains(product, Qt::CaseInsensitive) || !FAppearPoster || !FOnAppeared) return;
  {
    const std::lock_guard lock(FLock);
    for (const TOpen& open : FOpen)
      if (open.Product.compare(product, Qt::CaseInsensitive) == 0 && !open.Unplugged) return;
  }
  FAppearPoster->Post([onAppeared = FOnAppeared, product] { onAppeared(product); });
}

bool TSimJoystickDevices::IsOpen(const QString& AProduct) const {
  const std::lock_guard lock(FLock);
  return std::any_of(FOpen.begin(), FOpen.end(),
                     [&](const TOpen& AOpen) { return AOpen.Product.compare(AProduct, Qt::CaseInsensitive) == 0; });
}

// Resetting under the lock means a concurrent Feed sees a null poster rather than one being
// destroyed.
TSimSpaceMouse::~TSimSpaceMouse() {
  const std::lock_guard lock(FLock);
  FPoster.reset();
}

TResult<TSpaceMouseInfo> TSimSpaceMouse::Open(IMainThread& AMainThread, TSpaceMouseSink ASink) {
  // An injected failure returns before any state changes. A second Open without Close replaces the
  // poster and the callbacks.
  if (!FailWith.isEmpty()) return TError{FailCode, FailWith};
  auto poster = std::make_unique<TFoldingPoster<TSpaceMouseValues>>(
      AMainThread, [onMotion = ASink.OnMotion](const TSpaceMouseValues& AValues) {
        if (onMotion) onMotion(AValues);
      });
  {
    const std::lock_guard lock(FLock);
    FPoster = std::move(poster);
    FOnZero = ASink.OnZero;
    FOnButton = ASink.OnButton;
    FOnLost = ASink.OnLost;
    FOnRestored = ASink.OnRestored;
  }
  Note(QStringLiteral("3dmouse: start"));
  // Open returns Info as it is now, while FeedRestored later sends whatever Info holds at that
  // call.
  return Info;
}

void TSimSpaceMouse::Close() {
  std::unique_ptr<TFoldingPoster<TSpaceMouseValues>> closing;
  {
    const std::lock_guard lock(FLock);
    // After the swap FPoster is null, so Feed calls made after Close do nothing.
    closing.swap(FPoster);
    FOnZero = nullptr;
    FOnButton = nullptr;
    FOnLost = nullptr;
    FOnRestored = nullptr;
  }
  closing.reset();  // on the main thread, outside the lock: its undelivered posts are cut
  Note(QStringLiteral("3dmouse: stop"));
}

void TSimSpaceMouse::Feed(const TSpaceMouseValues& AValues) {
  const std::lock_guard lock(FLock);
  if (FPoster) FPoster->Fold(AValues);
}

void TSimSpaceMouse::FeedZero() {
  const std::lock_guard lock(FLock);
  if (FPoster && FOnZero) FPoster->Post(FOnZero);
}

void TSimSpaceMouse::FeedButton(int AButton, bool ADown) {
  const std::lock_guard lock(FLock);
  if (FPoster && FOnButton) FPoster->Post([onButton = FOnButton, AButton, ADown] { onButton(AButton, ADown); });
}

void TSimSpaceMouse::FeedLost(const QString& AWhy) {
  const std::lock_guard lock(FLock);
  if (FPoster && FOnLost) FPoster->Post([onLost = FOnLost, AWhy] { onLost(AWhy); });
}

void TSimSpaceMouse::FeedRestored() {
  const std::lock_guard lock(FLock);
  if (FPoster && FOnRestored) FPoster->Post([onRestored = FOnRestored, info = Info] { onRestored(info); });
}
