#include "drivers/KeySender.h"

#include "platform/StopWait.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <vector>

namespace {

using enum TButtonMovement;

// Which delay follows an action of a markup token.
enum class TDelayKind { dkDown, dkInterkey };

// A token of the first five rules: press, release or tap of a named key or a
// modifier.
struct TToken {
  QString Text;  // "[LSHIFT_DN]", "[TAB_DNUP]", ...
  QString Key;   // the key or modifier it acts on
  bool Tap = false;
  TButtonMovement Movement = bmPress;
  TDelayKind Delay = TDelayKind::dkInterkey;
};

// The tokens of the first five rules in the order they are tried.
const std::vector<TToken>& Tokens() {
  static const std::vector<TToken> tokens = [] {
    std::vector<TToken> list;
    const char* const modifiers[] = {"LCTRL", "LSHIFT", "LALT", "LWIN", "RCTRL", "RSHIFT", "RALT", "RWIN"};
    for (const char* name : modifiers)
      list.push_back({QStringLiteral("[%1_DN]").arg(QLatin1String(name)), QStringLiteral("[%1]").arg(QLatin1String(name)),
                      false, bmPress, TDelayKind::dkDown});
    for (const char* name : modifiers)
      list.push_back({QStringLiteral("[%1_UP]").arg(QLatin1String(name)), QStringLiteral("[%1]").arg(QLatin1String(name)),
                      false, bmRelease, TDelayKind::dkInterkey});
    QStringList keys{"TAB",      "ENTER",      "ESCAPE",    "SPACEBAR",  "BACKSPACE",   "CAPSLOCK",
                     "UPARROW",  "RIGHTARROW", "DOWNARROW", "LEFTARROW", "END",         "HOME",
                     "DELETE",   "INSERT",     "PAGEUP",    "PAGEDOWN",  "PRINTSCREEN", "SCROLLLOCK", "PAUSE"};
    for (int f = 1; f <= 12; ++f) keys << QStringLiteral("F%1").arg(f);
    keys << "NUMLOCK" << "K/" << "K*" << "K-" << "K+" << "K." << "KENTER";
    for (int k = 1; k <= 9; ++k) keys << QStringLiteral("K%1").arg(k);
    keys << "K0";
    for (const QString& key : keys) {
      list.push_back({QLatin1Char('[') + key + QStringLiteral("_DNUP]"), key, true, bmPress, TDelayKind::dkDown});
      list.push_back({QLatin1Char('[') + key + QStringLiteral("_DN]"), key, false, bmPress, TDelayKind::dkInterkey});
      list.push_back({QLatin1Char('[') + key + QStringLiteral("_UP]"), key, false, bmRelease, TDelayKind::dkInterkey});
    }
    return list;
  }();
  return tokens;
}

// The base key of a character typed with Shift on the US layout; empty when
// the character is no such symbol.
QString ShiftedSymbolBase(QChar AChar) {
  static const QString symbols = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
  static const QString bases = QStringLiteral("`1234567890-=[]\\;',./");
  const qsizetype index = symbols.indexOf(AChar);
  return index < 0 ? QString() : QString(bases.at(index));
}

bool IsUpperLetter(QChar AChar) { return AChar >= QLatin1Char('A') && AChar <= QLatin1Char('Z'); }

const QString LeftShift = QStringLiteral("[LSHIFT]");

}  // namespace

bool TSteadyKeySenderWaiter::Wait(int AMilliseconds, const std::stop_token& AStop) {
  return SleepUnlessStopped(AStop, AMilliseconds);
}

// The running job: its timing and its current targeting, which
// "[TARGET_...]" changes for the rest of the job.
struct TKeySender::TJob {
  bool TargetAppEnabled;
  QString TargetApp;
  int DownDelay;
  int InterkeyDelay;
  int ActivationSleep;
  const std::stop_token& Stop;
};

TKeySender::TKeySender(IKeySenderWaiter& AWaiter, TActivateFn AActivate, TPostFn APost)
    : FWaiter(AWaiter), FActivate(std::move(AActivate)), FPost(std::move(APost)) {}

void TKeySender::ReleaseAll() {
  for (TKeyState& key : FKeys) key.Reset();
  for (TKeyState& modifier : FModifiers) modifier.Reset();
}

bool TKeySender::Perform(TKeyCode AAction, int AActivationSleep, const std::stop_token& AStop) {
  const auto count = [&AAction](TKeyState& AState) {
    if (AAction.Movement == bmPress) AState.Press();
    if (AAction.Movement == bmRelease) AState.Release();
  };
  AAction.modifier = 0;
  AAction.padding = 0;
  AAction.key.fill(0);
  if (const std::optional<std::uint8_t> usage = KeyUsage(AAction.Key)) count(FKeys[*usage]);
  std::size_t held = 0;
  for (std::size_t usage = 0; usage < FKeys.size() && held < AAction.key.size(); ++usage)
    if (FKeys[usage].IsPressed()) AAction.key[held++] = std::uint8_t(usage);
  if (const std::optional<std::uint8_t> bit = ModifierBit(AAction.Key)) count(FModifiers[std::countr_zero(*bit)]);
  for (std::size_t i = 0; i < FModifiers.size(); ++i)
    if (FModifiers[i].IsPressed()) AAction.modifier |= std::uint8_t(1u << i);

  // An action that cannot reach its target is dropped without its wait; the
  // counts above stay changed all the same.
  if (AStop.stop_requested()) return false;
  if (!AAction.TargetAppEnabled || !FActivate || !FActivate(AAction.TargetApp, AActivationSleep, AStop))
    return !AStop.stop_requested();
  FPost(AAction);
  return FWaiter.Wait(AAction.Delay, AStop);
}

int TKeySender::PressedCount(const QString& AName) const {
  if (const std::optional<std::uint8_t> usage = KeyUsage(AName)) return FKeys[*usage].PressedCount();
  if (const std::optional<std::uint8_t> bit = ModifierBit(AName)) return FModifiers[std::countr_zero(*bit)].PressedCount();
  return 0;
}

bool TKeySender::Act(TJob& AJob, const QString& AKey, TButtonMovement AMovement, int ADelay) {
  TKeyCode action;
  action.Movement = AMovement;
  action.Key = AKey;
  action.Delay = ADelay;
  action.TargetAppEnabled = AJob.TargetAppEnabled;
  action.TargetApp = AJob.TargetApp;
  return Perform(std::move(action), AJob.ActivationSleep, AJob.Stop);
}

bool TKeySender::Tap(TJob& AJob, const QString& AKey) {
  return Act(AJob, AKey, bmPress, AJob.DownDelay) && Act(AJob, AKey, bmRelease, AJob.DownDelay);
}

bool TKeySender::ShiftedTap(TJob& AJob, const QString& AKey) {
  return Act(AJob, LeftShift, bmPress, AJob.DownDelay) && Tap(AJob, AKey) &&
         Act(AJob, LeftShift, bmRelease, AJob.InterkeyDelay);
}

bool TKeySender::TypeCharacter(TJob& AJob, const QString& AKey) {
  return Act(AJob, AKey, bmPress, AJob.DownDelay) && Act(AJob, AKey, bmRelease, AJob.InterkeyDelay);
}

void TKeySender::RunTextJob(const TTextCode& AJob, const std::stop_token& AStop) {
  TJob job{AJob.TargetAppEnabled, AJob.TargetApp, AJob.DownDelay, AJob.InterkeyDelay, AJob.ActivationSleep, AStop};
  qsizetype pos = 0;
  while (pos < AJob.Text.size() && !AStop.stop_requested())
    if (!Step(job, AJob.Text, pos)) return;
}

bool TKeySender::Step(TJob& AJob, const QString& AText, qsizetype& APos) {
  const QStringView rest = QStringView(AText).mid(APos);
  const QChar first = rest.front();

  if (first == QLatin1Char('[')) {
    for (const TToken& token : Tokens()) {
      if (!rest.startsWith(token.Text)) continue;
      APos += token.Text.size();
      if (token.Tap) return Tap(AJob, token.Key);
      return Act(AJob, token.Key, token.Movement,
                 token.Delay == TDelayKind::dkDown ? AJob.DownDelay : AJob.InterkeyDelay);
    }

    const QLatin1String delay("[DELAY_");
    if (rest.startsWith(delay) && rest.size() >= delay.size() + 4) {
      const QStringView digits = rest.mid(delay.size(), 4);
      const bool number = std::all_of(digits.begin(), digits.end(), [](QChar AChar) { return AChar.isDigit() && AChar.unicode() < 128; });
      if (!number) {
        APos += 1;  // only the "[": the rest is typed as it stands
        return true;
      }
      APos += delay.size() + 5;  // the closing "]" is taken for granted
      return FWaiter.Wait(digits.toInt(), AJob.Stop);
    }

    const QLatin1String target("[TARGET_\"");
    if (rest.startsWith(target)) {
      const qsizetype close = rest.indexOf(QLatin1Char('"'), target.size());
      if (close >= 0) {
        const QString name = rest.mid(target.size(), close - target.size()).toString();
        APos += name.size() + 11;  // the closing "]" is taken for granted
        AJob.TargetAppEnabled = name != QLatin1String("NONE");
        AJob.TargetApp = AJob.TargetAppEnabled ? name : QString();
        return true;
      }
    }
  }

  if (rest.startsWith(QLatin1String("\r\n"))) {
    APos += 2;
    return Act(AJob, QStringLiteral("ENTER"), bmPress, AJob.DownDelay) &&
           Act(AJob, QStringLiteral("ENTER"), bmRelease, AJob.InterkeyDelay);
  }

  // "[x_DNUP]", "[x_DN]", "[x_UP]" of one character x; an upper-case letter
  // goes with Shift.
  if (first == QLatin1Char('[') && rest.size() >= 6) {
    const QChar x = rest.at(1);
    const QString key = QString(x.toLower());
    const bool shifted = IsUpperLetter(x);
    if (rest.size() >= 8 && rest.mid(2, 6) == QLatin1String("_DNUP]")) {
      APos += 8;
      return shifted ? ShiftedTap(AJob, key) : Tap(AJob, key);
    }
    if (rest.mid(2, 4) == QLatin1String("_DN]")) {
      APos += 6;
      if (shifted && !Act(AJob, LeftShift, bmPress, AJob.DownDelay)) return false;
      return Act(AJob, key, bmPress, AJob.DownDelay);
    }
    if (rest.mid(2, 4) == QLatin1String("_UP]")) {
      APos += 6;
      if (!Act(AJob, key, bmRelease, AJob.DownDelay)) return false;
      return !shifted || Act(AJob, LeftShift, bmRelease, AJob.DownDelay);
    }
  }

  APos += 1;
  if (first == QLatin1Char(' ')) return Tap(AJob, QStringLiteral("SPACEBAR"));
  if (const QString base = ShiftedSymbolBase(first); !base.isEmpty()) return ShiftedTap(AJob, base);
  if (IsUpperLetter(first)) return ShiftedTap(AJob, QString(first.toLower()));
  return TypeCharacter(AJob, QString(first));
}
