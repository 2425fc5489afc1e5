#pragma once

#include "platform/FileOpener.h"
#include "platform/Keystrokes.h"
#include "platform/SoundPlayer.h"
#include "platform/UdpSender.h"
#include "platform/WindowTargeting.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// In-memory services of the macro task. Each records what it was asked and
// lets a test inject failures; every member may be called from any thread.
// Services that share a TSimMacroJournal add their lines to it in the order
// the calls happened, across services and threads.
class TSimMacroJournal {
public:
  void Add(const QString& ALine);
  QStringList Lines() const;

private:
  mutable std::mutex FLock;
  QStringList FLines;
};

// Types nothing: records each request ("keys: text aB{ENTER}c 100 100") and
// the key events and waits the typing routine makes of it ("down 16",
// "wait 100", "up 66"); a release of held keys is "keys: release 66 16" with
// the events "up 66", "up 16". Waits go to the caller's wait, so a stop
// request ends typing as it would for real.
class TSimKeystrokes final : public IKeystrokes {
public:
  explicit TSimKeystrokes(TSimMacroJournal* AJournal = nullptr) : FJournal(AJournal) {}
  TTypeResult TypeKeys(const QString& AKeyText, TKeyMode AMode, int AKeyDownDelay, int AInterkeyDelay,
                       const TStopWait& AWait, THeldKeys& AHeld) override;
  void ReleaseKeys(const THeldKeys& AKeys) override;
  QStringList Requests() const;  // "text aB 100 100", "down {LSHIFT} 0 0", "up ..."
  QStringList Events() const;    // every request's key events and waits, in order
  void SetUnavailable(bool AUnavailable);

private:
  TSimMacroJournal* const FJournal;
  mutable std::mutex FLock;
  QStringList FRequests;
  QStringList FEvents;
  bool FUnavailable = false;
};

// A window system of titled top-level windows, one of them (or a window that
// is not listed) in front. Activation runs the real routine over it and
// records "activate <title>" and "pause <ms>"; the pause takes its time and
// ends at a stop ("pause stopped").
class TSimWindowTargeting final : public IWindowTargeting {
public:
  explicit TSimWindowTargeting(TSimMacroJournal* AJournal = nullptr) : FJournal(AJournal) {}
  TTargetResult ActivateTarget(const QString& ATarget, int AActivatePauseMs, std::stop_token AStop,
                               TOwnWindowRule AOwnWindow = TOwnWindowRule::owRefuse) override;
  QString ForegroundTitle() override;
  QString UnavailableReason() override;

  // Adds a top-level window; later windows are above earlier ones.
  void AddWindow(const QString& ATitle);
  void RemoveWindow(const QString& ATitle);
  void SetForeground(const QString& ATitle);  // need not be a listed window
  // Windows that a window manager refuses to bring to the front.
  void SetRefuseActivation(bool ARefuse);
  // Non-empty: no window system; every call fails with this reason.
  void SetUnavailable(const QString& AReason);
  QStringList Activations() const;  // titles brought to the front, in order
  QList<int> Pauses() const;        // activation pauses taken, in order

private:
  class TSession;
  TSimMacroJournal* const FJournal;
  mutable std::mutex FLock;
  QStringList FWindows;
  QString FForeground;
  bool FRefuse = false;
  QString FUnavailable;
  QStringList FActivations;
  QList<int> FPauses;
};

// Plays nothing. A file that does not exist on disk gives ecNotFound, as for
// real; others are recorded in Played() ("sound: play <path>") unless a
// failure is injected, and then "sound" for the play length, which a stop
// ends ("sound: stopped <path>", ecStopped). OnPlay, when set, runs on the
// calling thread before that and ignores stops, so a test can hold a worker
// inside a sound that never ends.
class TSimSoundPlayer final : public ISoundPlayer {
public:
  explicit TSimSoundPlayer(TSimMacroJournal* AJournal = nullptr) : FJournal(AJournal) {}
  TServiceResult PlayWaveFile(const QString& AFileName, std::stop_token AStop) override;
  QStringList Played() const;
  void FailWith(TErrorCode ACode, const QString& AProblem);  // ecNone: succeed again
  void SetOnPlay(std::function<void(const QString&)> AOnPlay);
  void SetPlayLength(int AMilliseconds);  // 0 at first

private:
  TSimMacroJournal* const FJournal;
  mutable std::mutex FLock;
  QStringList FPlayed;
  TServiceResult FFailure;
  std::function<void(const QString&)> FOnPlay;
  int FPlayLength = 0;
};

// Opens nothing: records each file name exactly as passed ("open: <name>").
class TSimFileOpener final : public IFileOpener {
public:
  explicit TSimFileOpener(TSimMacroJournal* AJournal = nullptr) : FJournal(AJournal) {}
  TServiceResult OpenFile(const QString& AFileName) override;
  QStringList Opened() const;
  void FailWith(TErrorCode ACode, const QString& AProblem);  // ecNone: succeed again

private:
  TSimMacroJournal* const FJournal;
  mutable std::mutex FLock;
  QStringList FOpened;
  TServiceResult FFailure;
};

struct TSimDatagram {
  QString Address;  // as it would be sent: blanks around it removed
  int Port = 0;
  QByteArray Data;
  bool operator==(const TSimDatagram&) const = default;
};

// Sends nothing: records each datagram that the real sender would send
// ("udp: 127.0.0.1:9000 01ff7e"); an empty address or a port out of range
// fails as it does for real, and a failure can be injected.
class TSimUdpSender final : public IUdpSender {
public:
  explicit TSimUdpSender(TSimMacroJournal* AJournal = nullptr) : FJournal(AJournal) {}
  TServiceResult SendDatagram(const QString& AAddress, int APort, const QByteArray& AData) override;
  std::vector<TSimDatagram> Sent() const;
  void FailWith(TErrorCode ACode, const QString& AProblem);  // ecNone: succeed again
  // The next sends throw std::runtime_error(AWhat): a fault inside the service.
  void ThrowWith(const std::string& AWhat);

private:
  TSimMacroJournal* const FJournal;
  mutable std::mutex FLock;
  std::vector<TSimDatagram> FSent;
  TServiceResult FFailure;
  std::string FThrow;
};

// All five with one journal.
struct TSimMacroServices {
  TSimMacroJournal Journal;
  TSimKeystrokes Keys{&Journal};
  TSimWindowTargeting Windows{&Journal};
  TSimSoundPlayer Sound{&Journal};
  TSimFileOpener Files{&Journal};
  TSimUdpSender Udp{&Journal};
};
