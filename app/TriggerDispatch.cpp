/*
 * Turns joystick button and hat events, 3DxWare keys and taps, and 3D mouse digital axis readings
 * into actions. A button event is logged and the held-buttons display updated, then it goes to a
 * capture in progress, or drives mapped outputs, or is matched against the current profile's
 * trigger index to start a macro. TriggersChanged rebuilds that index from the current profile and
 * must follow every trigger edit for lookups to see it. When digital axes match no key sender, a
 * timer later activates the profile's target window on a worker thread, one activation at a time.
 */
#include "app/TriggerDispatch.h"

#include "app/Engine.h"
#include "core/DxWareKeys.h"
#include "core/TriggerText.h"

namespace {

// Axis names by index 0..5; they build the key sender source names and the DIGITAL trigger data.
const char* const DigitalAxes[6] = {"TX", "TY", "TZ", "RX", "RY", "RZ"};

QString Tag(const QString& ADevice) { return QLatin1Char('[') + ADevice + QLatin1Char(']'); }

// Strips plus signs left at either end, so "+[Pad].B1+" becomes "[Pad].B1"; those between parts
// stay.
QString Joined(const QStringList& AParts) {
  QString text = AParts.join(QLatin1Char('+'));
  while (text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
  while (text.endsWith(QLatin1Char('+'))) text.chop(1);
  return text;
}

}  // namespace

TTriggerDispatch::TTriggerDispatch(TEngine& AEngine) : FEngine(AEngine) {
  // The callback captures this, which is why the destructor stops the timer first.
  tmrJoyActivate = AEngine.Platform().Timers->CreateTimer(true, [this] { JoyActivate(); });
}

TTriggerDispatch::~TTriggerDispatch() {
  tmrJoyActivate->Stop();
  FActivation.request_stop();  // the jthread joins: the activation ends at its next wait
}

void TTriggerDispatch::TriggersChanged() { FIndex.Rebuild(FEngine.Profiles().Current()); }

bool TTriggerDispatch::FindMacroForTrigger(const QString& ASource, const QString& AData, int& AMacroIndex,
                                           QString& AMacroName) const {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  // Source and data are lowercased before the lookup.
  return profile != nullptr && FIndex.Find(*profile, ASource.toLower(), AData.toLower(), AMacroIndex, AMacroName);
}

// 3DxWare keys come first, then the held buttons of each active joystick in Products order, each
// qualified by its device tag.
QString TTriggerDispatch::GetCombinedPressedStr() const {
  QStringList parts;
  if (FDxWareHeldKeys)
    for (const QString& key : FDxWareHeldKeys()) parts << QStringLiteral("[DxWare].") + DxWareReadableName(key);
  const TJoystickInput& joysticks = FEngine.Joysticks();
  for (const QString& product : joysticks.Products()) {
    if (!joysticks.IsActive(product)) continue;
    for (const QString& name : joysticks.ButtonsPressed(product)) parts << Tag(product) + QLatin1Char('.') + name;
  }
  return Joined(parts);
}

void TTriggerDispatch::HidButton(const QString& AProduct, const QString& AButton, TButtonMovement AMovement) {
  // Buttons from B100 up are held but fire nothing.
  if (FEngine.Macros().DevicePaused() || AButton.size() > 3) return;
  ProcessButtonEvent(TSourceKind::skHid, FEngine.Joysticks().ButtonsPressed(AProduct), AProduct, AButton, AMovement);
}

void TTriggerDispatch::HidHat(const QString& AProduct, const QString& AButton, TButtonMovement AMovement) {
  if (FEngine.Macros().DevicePaused()) return;
  ProcessButtonEvent(TSourceKind::skHid, FEngine.Joysticks().ButtonsPressed(AProduct), AProduct, AButton, AMovement);
}

void TTriggerDispatch::DxWareKey(const QString& AKey, TButtonMovement AMovement, const QStringList& AHeld) {
  // 3DxWare keys are also ignored once closing was attempted; joystick buttons are not.
  if (FEngine.Macros().DevicePaused() || FEngine.CloseAttempted()) return;
  ProcessButtonEvent(TSourceKind::skDxWare, AHeld, QStringLiteral("DxWare"), AKey, AMovement);
}

void TTriggerDispatch::HeldDropped(const QString& ADevice, const QStringList& AHeld, bool ADxWare) {
  // Each dropped name releases whatever outputs it drove; 3DxWare names are made readable first,
  // matching the form ProcessButtonEvent uses for a single button.
  for (const QString& name : AHeld)
    TOutputMapping::ReleaseOutputs(FEngine.OutputAxisGroup(),
                                   Tag(ADevice) + QLatin1Char('.') + (ADxWare ? MakeKeysReadable(name) : name),
                                   FEngine.DriverLinks());
  // The display is cleared for 3DxWare always, for a joystick only when it is the selected device,
  // compared ignoring case.
  if (ADxWare || ADevice.compare(FEngine.Joysticks().SelectedDevice(), Qt::CaseInsensitive) == 0)
    FEngine.ShowHeldButtons(ADxWare, QString());
}

void TTriggerDispatch::ProcessButtonEvent(TSourceKind AKind, const QStringList& APressed, const QString& ADevice,
                                          const QString& AButton, TButtonMovement AMovement) {
  const bool dxWare = AKind == TSourceKind::skDxWare;
  const bool press = AMovement == TButtonMovement::bmPress;
  const QString tag = Tag(ADevice);
  const QString word = press ? QStringLiteral("BUTTON_DOWN : ") : QStringLiteral("BUTTON_UP : ");
  if (dxWare)
    FEngine.Log(TLogType::lt3DxWare, word + AButton);
  else
    FEngine.Log(TLogType::ltDevice, word + tag + QLatin1Char('.') + AButton);

  const QString pressedStr = APressed.join(QLatin1Char('+'));
  if (dxWare)
    FEngine.ShowHeldButtons(true, MakeKeysReadable(pressedStr));
  else if (ADevice == FEngine.Joysticks().SelectedDevice())
    FEngine.ShowHeldButtons(false, MakeKeysReadable(pressedStr));

  // The first held entry, qualified: the pressed button itself when it is the only one.
  const QString first = APressed.isEmpty() ? QString()
                                           : tag + QLatin1Char('.') +
                                                 (dxWare ? MakeKeysReadable(APressed.first()) : APressed.first());
  // While a capture is open nothing is mapped or started: releases are ignored, down and up modes
  // take the single qualified button, other modes the whole combination across devices.
  if (FCapture != nullptr) {
    if (!press) return;
    const TButtonSelectType mode = FCapture->Mode();
    if (mode == TButtonSelectType::stDown || mode == TButtonSelectType::stUp)
      FCapture->Add(first);
    else
      FCapture->Add(GetCombinedPressedStr());
    return;
  }

  const bwkTSettings& settings = FEngine.Settings();
  // The mute toggle matches the first held entry and does not stop the event; outputs and macros
  // are still processed.
  if (press && !settings.VoiceMuteToggle.isEmpty() && first == settings.VoiceMuteToggle)
    FEngine.SetVoiceMuted(!settings.VoiceMuted);

  const QString combined = GetCombinedPressedStr();
  const QString own = tag + QLatin1Char('.') + MakeKeysReadable(AButton);
  const TDeviceAxisGroup& outputs = FEngine.OutputAxisGroup();
  IDriverLinks& links = FEngine.DriverLinks();
  bool mapped = false;
  if (press) {
    mapped = TOutputMapping::PressOutputs(outputs, combined, links);
    // The call comes before || so the single button's outputs are pressed even when the
    // combination already mapped something.
    mapped = TOutputMapping::PressOutputs(outputs, own, links) || mapped;
  } else {
    // A release looks only at the button itself, not at the combination.
    mapped = TOutputMapping::ReleaseOutputs(outputs, own, links);
  }
  if (mapped) return;  // a button that drives an output starts no macro

  int index = -1;
  QString name;
  if (FindButtonMacro(APressed, combined, own, ADevice, AMovement, index, name)) FEngine.Macros().StartMacro(index, name);
}

bool TTriggerDispatch::FindButtonMacro(const QStringList& APressed, const QString& ACombined, const QString& AOwn,
                                       const QString&, TButtonMovement AMovement, int& AMacroIndex,
                                       QString& AMacroName) const {
  // BUTTON_DOWN is tried before BUTTON_MULTI with the same combined string; the first match wins.
  if (AMovement == TButtonMovement::bmPress) {
    if (APressed.isEmpty()) return false;
    return FindMacroForTrigger(QStringLiteral("BUTTON_DOWN"), ACombined, AMacroIndex, AMacroName) ||
           FindMacroForTrigger(QStringLiteral("BUTTON_MULTI"), ACombined, AMacroIndex, AMacroName);
  }
  // Only the last button let go on a device fires its BUTTON_UP.
  if (AMovement == TButtonMovement::bmRelease)
    return APressed.isEmpty() && FindMacroForTrigger(QStringLiteral("BUTTON_UP"), AOwn, AMacroIndex, AMacroName);
  // Any other movement never starts a macro.
  return false;
}

void TTriggerDispatch::DxWareTap(int ACount, const QStringList& AHeld) {
  if (FEngine.Macros().DevicePaused() || FEngine.CloseAttempted()) return;
  FEngine.Log(TLogType::lt3DxWare, QStringLiteral("Taps: %1").arg(ACount));
  // The count is looked up as decimal text, such as "2", before the display text is built.
  StartFound(QStringLiteral("DXWARE_TAP"), QString::number(ACount));
  const QString keys = MakeKeysReadable(AHeld.join(QLatin1Char('+')));
  // Held "Ctrl" with 2 taps shows "Ctrl + 2 Taps"; no keys with 1 tap shows "1 Tap"; a count of 0
  // shows only the keys.
  const QString taps = ACount == 0 ? QString() : QString::number(ACount);
  const QString word = ACount < 2 ? QStringLiteral("Tap") : QStringLiteral("Taps");
  QString text = keys;
  if (!taps.isEmpty()) text = keys.isEmpty() ? taps + QLatin1Char(' ') + word : keys + QStringLiteral(" + ") + taps + QLatin1Char(' ') + word;
  FEngine.ShowHeldButtons(true, text.trimmed());
}

void TTriggerDispatch::StartFound(const QString& ASource, const QString& AData) {
  int index = -1;
  QString name;
  if (FindMacroForTrigger(ASource, AData, index, name)) FEngine.Macros().StartMacro(index, name);
}

void TTriggerDispatch::ProcessDigitalAxes(const QString& ADevice, const std::array<std::int64_t, 6>& AValues) {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  if (profile == nullptr) return;
  const QString tag = Tag(ADevice);
  bool matched = false;
  // Each of the six axes is checked on its own against the key senders, with a fresh record
  // carrying the target settings.
  for (int i = 0; i < 6; ++i) {
    TKeySenderRecord record;
    record.TargetAppEnabled = FEngine.Settings().ProfileTargetsEnabled;
    record.TargetApp = profile->TargetApp;
    if (!FEngine.KeySenders().FindSourceKey(tag + QLatin1Char('.') + QLatin1String(DigitalAxes[i]), AValues[std::size_t(i)], record))
      continue;
    matched = true;
    // A match with an empty key still counts as matched, which keeps the activation timer from
    // starting.
    if (record.Key.isEmpty()) continue;
    const bool async = record.Key == QLatin1String("trigger_async");
    if (!async && record.Key != QLatin1String("trigger_sync")) {
      if (FEngine.Settings().Debug && FEngine.FOnDriverMemo)
        FEngine.FOnDriverMemo(TDriverMemo::dmKeyboard, QStringLiteral("WASD: ") + record.Key);
      FEngine.SendKeyboardText(record.Key, 20, 10);
      continue;
    }
    // The direction of the first deflected axis in the order RX, RY, RZ, TX, TY, TZ names the trigger.
    QString data;
    // For example RX 0 and RY -40 give "-RY", whichever axis matched the key sender.
    for (int axis : {3, 4, 5, 0, 1, 2}) {
      const std::int64_t value = AValues[std::size_t(axis)];
      if (value == 0) continue;
      data = (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QLatin1String(DigitalAxes[axis]);
      break;
    }
    if (data.isEmpty()) continue;
    int index = -1;
    QString name;
    if (!FindMacroForTrigger(QStringLiteral("DIGITAL"), data, index, name)) continue;
    // A sync trigger starts its macro only when it is not already running; an async one always
    // starts it.
    if (async || !FEngine.Macros().IsMacroRunning(name)) {
      FEngine.Macros().StartMacro(index, name);
      record.Active = true;
    }
  }
  // The timer is started only when not one axis matched a key sender.
  if (!matched) tmrJoyActivate->Start(JoyActivateInterval);
}

bool TTriggerDispatch::JoyActivatePending() const { return tmrJoyActivate->IsActive(); }

void TTriggerDispatch::Stop() { tmrJoyActivate->Stop(); }

void TTriggerDispatch::JoyActivate() {
  // Stopped at once, so the next unmatched reading can start it afresh.
  tmrJoyActivate->Stop();
  const TSKWProfile* profile = FEngine.Profiles().Current();
  std::shared_ptr<IWindowTargeting> targeting =
      FEngine.Platform().Macros != nullptr ? FEngine.Platform().Macros->Targeting : nullptr;
  // Nothing happens when profile targets are off, there is no current profile, or the platform
  // offers no targeting.
  if (!FEngine.Settings().ProfileTargetsEnabled || profile == nullptr || targeting == nullptr) return;
  // One activation at a time: a stick that keeps moving asks again every 100 ms.
  if (FActivating->exchange(true)) return;
  // Reaching here means the flag was false, so the previous thread has finished its work and the
  // join only reaps it before the assignment.
  if (FActivation.joinable()) FActivation.join();
  // The title and delay are copied, so the thread never reads the profile; busy shares the flag
  // with the dispatch.
  FActivation = std::jthread([targeting, title = profile->TargetApp, delay = profile->TargetDelay,
                              busy = FActivating](std::stop_token AStop) {
    targeting->ActivateTarget(title, delay, AStop);
    // Cleared after ActivateTarget returns, stopped or not, which lets the next request start a
    // new thread.
    busy->store(false);
  });
}
