/*
 * Simulated macro services for tests: keystrokes, window targeting, sound, file opening and UDP
 * sending. Each records what it was asked under its own mutex and, when given a TSimMacroJournal,
 * adds a line to that shared journal after releasing the lock. Failures a test injects through
 * FailWith, SetUnavailable, SetRefuseActivation or ThrowWith are checked before anything is
 * recorded. Keystrokes and window activation run the shared TypeKeyStrokes and RunTargetActivation
 * against recording sinks, so tests see the key, wait and pause sequence those functions produce.
 */
#include "platform/sim/SimMacroServices.h"

#include <stdexcept>

#include "platform/StopWait.h"

#include <QFileInfo>

namespace {
QString ModeName(TKeyMode AMode) {
  using enum TKeyMode;
  switch (AMode) {
    case kmText: return QStringLiteral("text");
    case kmDown: return QStringLiteral("down");
    case kmUp: return QStringLiteral("up");
  }
  return QStringLiteral("?");
}

void Note(TSimMacroJournal* AJournal, const QString& ALine) {
  if (AJournal != nullptr) AJournal->Add(ALine);
}

// The outcome a test injects: ecNone is success again.
TServiceResult Injected(TErrorCode ACode, const QString& AProblem) {
  // ecNone turns an injected failure back into success, so FailWith(ecNone, ...) clears it.
  if (ACode == TErrorCode::ecNone) return {};
  return TError{ACode, AProblem};
}
}  // namespace

void TSimMacroJournal::Add(const QString& ALine) {
  const std::lock_guard lock(FLock);
  FLines << ALine;
}

QStringList TSimMacroJournal::Lines() const {
  const std::lock_guard lock(FLock);
  return FLines;
}

// --- keystrokes

TTypeResult TSimKeystrokes::TypeKeys(const QString& AKeyText, TKeyMode AMode, int AKeyDownDelay,
                                     int AInterkeyDelay, const TStopWait& AWait, THeldKeys& AHeld) {
  // The first arg fills %1 and %2, and the next two fill %3 and %4. For example, TypeKeys("ab",
  // kmText, 10, 20) gives "text ab 10 20".
  const QString request =
      QStringLiteral("%1 %2 %3 %4").arg(ModeName(AMode), AKeyText).arg(AKeyDownDelay).arg(AInterkeyDelay);
  {
    const std::lock_guard lock(FLock);
    // While unavailable, nothing is recorded or journaled.
    if (FUnavailable) return TTypeResult::ttUnavailable;
    FRequests << request;
  }
  Note(FJournal, QStringLiteral("keys: ") + request);

  // The recorder turns each key into an event such as "down 65". Because Record locks
  // FOwner.FLock, TypeKeyStrokes must run outside that lock.
  class TRecorder final : public IKeySink {
  public:
    explicit TRecorder(TSimKeystrokes& AOwner) : FOwner(AOwner) {}
    void SendKey(int AVirtualKey, bool ADown) override {
      Record(QStringLiteral("%1 %2").arg(ADown ? QStringLiteral("down") : QStringLiteral("up")).arg(AVirtualKey));
    }
    void Record(const QString& AEvent) {
      const std::lock_guard lock(FOwner.FLock);
      FOwner.FEvents << AEvent;
    }

  private:
    TSimKeystrokes& FOwner;
  } recorder(*this);

  // The wrapper records "wait N" in sequence with the key events, then passes the caller's answer
  // back, so a stop ends the typing.
  const TStopWait wait = [&](int AMilliseconds) {
    recorder.Record(QStringLiteral("wait %1").arg(AMilliseconds));
    return AWait(AMilliseconds);
  };
  const bool done =
      TypeKeyStrokes(ParseKeyText(AKeyText), AMode, AKeyDownDelay, AInterkeyDelay, recorder, wait, AHeld);
  if (!done) recorder.Record(QStringLiteral("stopped"));
  return done ? TTypeResult::ttDone : TTypeResult::ttStopped;
}

void TSimKeystrokes::ReleaseKeys(const THeldKeys& AKeys) {
  QStringList codes;
  {
    const std::lock_guard lock(FLock);
    // Keys are released in reverse order. Held {16, 65} gives the events "up 65", "up 16" and the
    // journal line "keys: release 65 16".
    for (auto key = AKeys.rbegin(); key != AKeys.rend(); ++key) {
      FEvents << QStringLiteral("up %1").arg(*key);
      codes << QString::number(*key);
    }
  }
  Note(FJournal, QStringLiteral("keys: release ") + codes.join(QLatin1Char(' ')));
}

QStringList TSimKeystrokes::Requests() const {
  const std::lock_guard lock(FLock);
  return FRequests;
}

QStringList TSimKeystrokes::Events() const {
  const std::lock_guard lock(FLock);
  return FEvents;
}

void TSimKeystrokes::SetUnavailable(bool AUnavailable) {
  const std::lock_guard lock(FLock);
  FUnavailable = AUnavailable;
}

// --- window targeting

class TSimWindowTargeting::TSession final : public IWindowSession {
public:
  explicit TSession(TSimWindowTargeting& AOwner) : FOwner(AOwner) {}
  QString ForegroundTitle() override { return FOwner.ForegroundTitle(); }
  std::optional<std::uint64_t> FindTopLevel(const QString& ATitle) override {
    const std::lock_guard lock(FOwner.FLock);
    // The list runs from bottom to top and the index is the handle. For example, [A, B, A] with
    // "A" gives 2. A handle goes stale once BringToFront reorders the list.
    const qsizetype index = FOwner.FWindows.lastIndexOf(ATitle);  // the topmost of equal titles
    if (index < 0) return std::nullopt;
    return std::uint64_t(index);
  }
  bool BringToFront(std::uint64_t AWindow) override {
    QString title;
    {
      const std::lock_guard lock(FOwner.FLock);
      // Refusal or a handle past the end returns false and changes nothing.
      if (FOwner.FRefuse || AWindow >= std::uint64_t(FOwner.FWindows.size())) return false;
      // The window moves to the end. For example, [A, B, C] with handle 0 becomes [B, C, A], and A
      // becomes the foreground.
      title = FOwner.FWindows.takeAt(qsizetype(AWindow));
      FOwner.FWindows << title;  // now the topmost
      FOwner.FForeground = title;
      FOwner.FActivations << title;
    }
    Note(FOwner.FJournal, QStringLiteral("window: activate ") + title);
    return true;
  }

private:
  TSimWindowTargeting& FOwner;
};

TTargetResult TSimWindowTargeting::ActivateTarget(const QString& ATarget, int AActivatePauseMs, std::stop_token AStop,
                                                  TOwnWindowRule AOwnWindow) {
  // An empty target is reported before availability is checked.
  if (ATarget.isEmpty()) return TTargetResult::trNoTarget;
  if (!UnavailableReason().isEmpty()) return TTargetResult::trUnavailable;
  TSession session(*this);
  // Each pause is recorded and journaled, then slept unless AStop fires; false tells the
  // activation it was stopped.
  return RunTargetActivation(session, ATarget, AActivatePauseMs, AStop, [&](int AMilliseconds) {
    {
      const std::lock_guard lock(FLock);
      FPauses << AMilliseconds;
    }
    Note(FJournal, QStringLiteral("window: pause %1").arg(AMilliseconds));
    if (SleepUnlessStopped(AStop, AMilliseconds)) return true;
    Note(FJournal, QStringLiteral("window: pause stopped"));
    return false;
  }, AOwnWindow);
}

QString TSimWindowTargeting::ForegroundTitle() {
  const std::lock_guard lock(FLock);
  // While unavailable the foreground reads as empty, though FForeground itself is kept.
  return FUnavailable.isEmpty() ? FForeground : QString();
}

QString TSimWindowTargeting::UnavailableReason() {
  const std::lock_guard lock(FLock);
  return FUnavailable;
}

void TSimWindowTargeting::AddWindow(const QString& ATitle) {
  const std::lock_guard lock(FLock);
  FWindows << ATitle;
}

void TSimWindowTargeting::RemoveWindow(const QString& ATitle) {
  const std::lock_guard lock(FLock);
  // Every window with this title goes, and the foreground too if it was that title.
  FWindows.removeAll(ATitle);
  if (FForeground == ATitle) FForeground.clear();
}

void TSimWindowTargeting::SetForeground(const QString& ATitle) {
  const std::lock_guard lock(FLock);
  FForeground = ATitle;
}

void TSimWindowTargeting::SetRefuseActivation(bool ARefuse) {
  const std::lock_guard lock(FLock);
  FRefuse = ARefuse;
}

void TSimWindowTargeting::SetUnavailable(const QString& AReason) {
  const std::lock_guard lock(FLock);
  FUnavailable = AReason;
}

QStringList TSimWindowTargeting::Activations() const {
  const std::lock_guard lock(FLock);
  return FActivations;
}

QList<int> TSimWindowTargeting::Pauses() const {
  const std::lock_guard lock(FLock);
  return FPauses;
}

// --- sound

TServiceResult TSimSoundPlayer::PlayWaveFile(const QString& AFileName, std::stop_token AStop) {
  std::function<void(const QString&)> onPlay;
  int length = 0;
  {
    const std::lock_guard lock(FLock);
    // The real file system is checked, and a missing file wins over an injected failure.
    if (!QFileInfo(AFileName).isFile())
      return TError{TErrorCode::ecNotFound, QStringLiteral("play(%1): no such file").arg(AFileName)};
    if (!FFailure.Ok()) return FFailure;
    FPlayed << AFileName;
    // The callback and the length are copied under the lock and used after it, so the callback may
    // call Played or SetOnPlay without deadlocking on FLock.
    onPlay = FOnPlay;
    length = FPlayLength;
  }
  Note(FJournal, QStringLiteral("sound: play ") + AFileName);
  if (onPlay) onPlay(AFileName);
  // Playing lasts the set length unless AStop fires, in which case the result is ecStopped.
  if (SleepUnlessStopped(AStop, length)) return TServiceResult();
  Note(FJournal, QStringLiteral("sound: stopped ") + AFileName);
  return TError{TErrorCode::ecStopped, QStringLiteral("play(%1): stopped").arg(AFileName)};
}

void TSimSoundPlayer::SetPlayLength(int AMilliseconds) {
  const std::lock_guard lock(FLock);
  FPlayLength = AMilliseconds;
}

QStringList TSimSoundPlayer::Played() const {
  const std::lock_guard lock(FLock);
  return FPlayed;
}

void TSimSoundPlayer::FailWith(TErrorCode ACode, const QString& AProblem) {
  const std::lock_guard lock(FLock);
  FFailure = Injected(ACode, AProblem);
}

void TSimSoundPlayer::SetOnPlay(std::function<void(const QString&)> AOnPlay) {
  const std::lock_guard lock(FLock);
  FOnPlay = std::move(AOnPlay);
}

// --- file opener

TServiceResult TSimFileOpener::OpenFile(const QString& AFileName) {
  {
    const std::lock_guard lock(FLock);
    // An injected failure returns without recording; the file itself is never checked.
    if (!FFailure.Ok()) return FFailure;
    FOpened << AFileName;
  }
  Note(FJournal, QStringLiteral("open: ") + AFileName);
  return TServiceResult();
}

QStringList TSimFileOpener::Opened() const {
  const std::lock_guard lock(FLock);
  return FOpened;
}

void TSimFileOpener::FailWith(TErrorCode ACode, const QString& AProblem) {
  const std::lock_guard lock(FLock);
  FFailure = Injected(ACode, AProblem);
}

// --- UDP

TServiceResult TSimUdpSender::SendDatagram(const QString& AAddress, int APort, const QByteArray& AData) {
  {
    const std::lock_guard lock(FLock);
    // A set message throws std::runtime_error before any validation; an empty message means no
    // throw.
    if (!FThrow.empty()) throw std::runtime_error(FThrow);
  }
  // The address is stored trimmed, so " host " is recorded as "host".
  const TSimDatagram datagram{AAddress.trimmed(), APort, AData};
  if (datagram.Address.isEmpty())
    return TError{TErrorCode::ecInvalid, QStringLiteral("send(udp): no address")};
  // Validation comes before the injected failure: port 0 or 70000 gives ecInvalid even when a
  // failure is set.
  if (APort < 1 || APort > 65535)
    return TError{TErrorCode::ecInvalid,
                  QStringLiteral("send(%1:%2): port out of range").arg(datagram.Address).arg(APort)};
  {
    const std::lock_guard lock(FLock);
    if (!FFailure.Ok()) return FFailure;
    FSent.push_back(datagram);
  }
  // The data is journaled as hex, so the bytes 0x01 0xFF to host port 9000 give "udp: host:9000
  // 01ff".
  Note(FJournal,
       QStringLiteral("udp: %1:%2 %3").arg(datagram.Address).arg(APort).arg(QString::fromLatin1(AData.toHex())));
  return TServiceResult();
}

std::vector<TSimDatagram> TSimUdpSender::Sent() const {
  const std::lock_guard lock(FLock);
  return FSent;
}

void TSimUdpSender::FailWith(TErrorCode ACode, const QString& AProblem) {
  const std::lock_guard lock(FLock);
  FFailure = Injected(ACode, AProblem);
}

void TSimUdpSender::ThrowWith(const std::string& AWhat) {
  const std::lock_guard lock(FLock);
  FThrow = AWhat;
}
