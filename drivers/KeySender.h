#pragma once

#include "core/ButtonMovement.h"
#include "drivers/KeyboardReport.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <stop_token>

// One key action of the virtual keyboard: made by the sender from a text job
// (or handed to it whole), and the key state it produced, posted to the main
// thread as a value.
struct TKeyCode {
  TButtonMovement Movement = TButtonMovement::bmPress;  // bmPress or bmRelease
  QString Key;    // a key name ("a", "ENTER", ...) or a modifier ("[LSHIFT]"); any other name changes nothing
  int Delay = 0;  // ms to wait after the action, when it went out
  bool TargetAppEnabled = false;
  QString TargetApp;  // exact title of the target window
  // The key state after the action, as the report carries it.
  std::uint8_t modifier = 0;        // bits 01h [LCTRL] .. 80h [RWIN]
  std::uint8_t padding = 0;
  std::array<std::uint8_t, 6> key{};  // key0..key5: held usages, ascending; 0 = none
};

// Only the US layout exists; callers pass klEnglish.
enum class TKeyboardLanguage { klEnglish, klFrench, klGerman };

// One text job: the markup to type and its timing.
struct TTextCode {
  bool TargetAppEnabled = false;
  QString TargetApp;
  QString Text;
  int DownDelay = 0;        // ms, D: after presses and within taps
  int InterkeyDelay = 0;    // ms, I: after the last release of a character
  int ActivationSleep = 0;  // ms to wait after bringing the target to the front
};

// The timed waits of the sender: after each key action that went out and for
// "[DELAY_nnnn]". Called on the sender's thread only.
class IKeySenderWaiter {
public:
  virtual ~IKeySenderWaiter() = default;
  // Waits AMilliseconds (a negative length counts as 0) unless a stop is
  // requested on AStop first; false when a stop ended the wait or came before.
  virtual bool Wait(int AMilliseconds, const std::stop_token& AStop) = 0;
};

// The real waits: a condition variable waiting until a deadline on the steady
// clock, woken at once by a stop request.
class TSteadyKeySenderWaiter final : public IKeySenderWaiter {
public:
  bool Wait(int AMilliseconds, const std::stop_token& AStop) override;
};

// The key state of the virtual keyboard and the typing of text jobs: what the
// sender task does with each message. It lives on the sender's thread.
class TKeySender {
public:
  // Brings ATitle to the front (sleeping AActivationSleep ms after an
  // activation); true when the window is in front.
  using TActivateFn = std::function<bool(const QString& ATitle, int AActivationSleep, const std::stop_token& AStop)>;
  // Hands one action with its resulting key state to the main thread.
  using TPostFn = std::function<void(const TKeyCode& AAction)>;

  TKeySender(IKeySenderWaiter& AWaiter, TActivateFn AActivate, TPostFn APost);

  // Every key and modifier counts as released again.
  void ReleaseAll();
  // One action: its key or modifier counted up or down, the held keys and
  // modifiers filled in; then, only when the action is for the target and the
  // target is in front, posted and followed by its Delay. False when a stop
  // ended the wait or came before.
  bool Perform(TKeyCode AAction, int AActivationSleep, const std::stop_token& AStop);
  // Types the job's markup; a stop ends it at its next wait.
  void RunTextJob(const TTextCode& AJob, const std::stop_token& AStop);

  // How often a key ("a") or modifier ("[LSHIFT]") is held now.
  int PressedCount(const QString& AName) const;

private:
  struct TJob;
  bool Act(TJob& AJob, const QString& AKey, TButtonMovement AMovement, int ADelay);
  bool Tap(TJob& AJob, const QString& AKey);
  bool ShiftedTap(TJob& AJob, const QString& AKey);
  bool TypeCharacter(TJob& AJob, const QString& AKey);
  // Applies the first rule that matches at APos and moves APos past what it
  // consumed; false when a stop ended the job.
  bool Step(TJob& AJob, const QString& AText, qsizetype& APos);

  IKeySenderWaiter& FWaiter;
  TActivateFn FActivate;
  TPostFn FPost;
  std::array<TKeyState, 256> FKeys;  // by usage ID
  std::array<TKeyState, 8> FModifiers;  // by modifier bit: [LCTRL] .. [RWIN]
};
