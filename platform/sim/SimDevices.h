#pragma once

#include "platform/FoldingPoster.h"
#include "platform/InputDevices.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The simulated devices write what they were asked into the journal they are
// given (the simulated platform's, so a test sees the order of everything).

// Writes one line per call into the journal it was given.
class TSimJournaling {
protected:
  explicit TSimJournaling(QStringList& AJournal) : FJournal(AJournal) {}
  void Note(const QString& ALine) { FJournal << ALine; }

private:
  QStringList& FJournal;
};

// Controllers a test plugs in; a worker thread feeds their readings, which
// reach the engine through the main thread like a device reader's.
// "joysticks: connect Pad" per controller opened, "joysticks: close".
class TSimJoystickDevices final : public IJoystickDevices, private TSimJournaling {
public:
  explicit TSimJoystickDevices(QStringList& AJournal) : TSimJournaling(AJournal) {}
  ~TSimJoystickDevices() override;
  std::vector<TJoystickDescription> Connect(const QStringList& ATargets, IMainThread& AMainThread,
                                            TJoystickSink ASink) override;
  void CloseAll() override;
  QStringList ListCandidates(bool AFilterLikelyJoysticks) const override;

  // A controller is plugged in; the next Connect finds it. Main thread.
  void Declare(TJoystickDescription ADevice);
  // A device that is no game controller (a mouse, a keyboard) is plugged
  // in: listed only when the listing is not filtered, never connected.
  void DeclareOther(const QString& AProduct) { FOthers << AProduct; }
  // A reading of the controller AProduct (exact name); nothing happens
  // unless it is open. Any thread.
  void Feed(const QString& AProduct, const TJoystickValues& AValues);
  // A change of the buttons or the hat of AProduct; never folded. Any thread.
  void FeedButtons(const QString& AProduct, const TJoystickButtons& AButtons);
  // The controller is pulled out: an open one reports it after its last
  // reading. Main thread.
  void Unplug(const QString& AProduct);
  // The controller is plugged (back) in: declared as present and, when it
  // is a target since the last CloseAll that is not open or was unplugged,
  // reported to the sink's OnAppeared, behind everything posted so far.
  // Main thread.
  void Replug(TJoystickDescription ADevice);
  bool IsOpen(const QString& AProduct) const;
  // Reported to the sink's OnError by every Connect, as devices that cannot be read.
  std::vector<TError> ConnectErrors;

private:
  struct TOpen {
    QString Product;
    std::unique_ptr<TFoldingPoster<TJoystickValues>> Poster;
    std::function<void(const QString&, const TJoystickButtons&)> OnButtons;
    std::function<void(const QString&)> OnUnplugged;
    bool Unplugged = false;
  };
  std::vector<TJoystickDescription> FPresent;  // main thread
  QStringList FOthers;                         // main thread
  QStringList FTargets;                        // main thread: every target since CloseAll
  std::function<void(const QString&)> FOnAppeared;             // main thread
  std::unique_ptr<TFoldingPoster<int>> FAppearPoster;          // main thread; cut at CloseAll
  mutable std::mutex FLock;                    // Feed runs on workers: guards FOpen
  std::vector<TOpen> FOpen;
};

// A 3D mouse whose motions a test feeds from any thread while it is open.
// "3dmouse: start", "3dmouse: stop".
class TSimSpaceMouse final : public ISpaceMouse, private TSimJournaling {
public:
  explicit TSimSpaceMouse(QStringList& AJournal) : TSimJournaling(AJournal) {}
  ~TSimSpaceMouse() override;
  TResult<TSpaceMouseInfo> Open(IMainThread& AMainThread, TSpaceMouseSink ASink) override;
  void Close() override;
  // Counted in LedFlashes, not journaled: the light is no step of start-up.
  void FlashLed() override { ++LedFlashes; }
  // A motion (nothing happens unless it is open). Any thread.
  void Feed(const TSpaceMouseValues& AValues);
  // The puck came to rest. Any thread.
  void FeedZero();
  // Button AButton (from 0) went down or up. Any thread.
  void FeedButton(int AButton, bool ADown);
  // The daemon went away; a later Restore brings it back. Any thread.
  void FeedLost(const QString& AWhy);
  void FeedRestored();
  QString FailWith;  // non-empty: Open fails with this message
  TErrorCode FailCode = TErrorCode::ecUnavailable;  // ... and this code
  TSpaceMouseInfo Info;  // what Open finds
  int LedFlashes = 0;

private:
  mutable std::mutex FLock;  // Feed runs on workers: guards FPoster and FOnZero
  std::unique_ptr<TFoldingPoster<TSpaceMouseValues>> FPoster;
  std::function<void()> FOnZero;
  std::function<void(int, bool)> FOnButton;
  std::function<void(const QString&)> FOnLost;
  std::function<void(const TSpaceMouseInfo&)> FOnRestored;
};


