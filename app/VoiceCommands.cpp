/*
 * Turns a recognised phrase into an action: Recognition strips the prefix, tries the setup phrases
 * from the settings first and otherwise looks the rest up as a VOICE trigger through the dispatch;
 * a match is highlighted and beeped, then bound, reset, reported or started as a macro. Beeps run
 * on threads kept in FBeeps until they finish.
 */
#include "app/VoiceCommands.h"

#include "app/Engine.h"

#include <QFileInfo>

TVoiceCommands::TVoiceCommands(TEngine& AEngine) : FEngine(AEngine) {}

TVoiceCommands::~TVoiceCommands() = default;  // each jthread asks its beep to stop, then joins

void TVoiceCommands::Recognition(const QString& AText, bool AFromSpeech, const std::optional<TAxisVals>& ASelection) {
  const bwkTSettings& s = FEngine.Settings();
  if (s.VoiceMuted) return;
  const QString heard = AText.trimmed().toLower();
  const QString prefix =
      AFromSpeech && !s.VoicePrefix.isEmpty() ? s.VoicePrefix + QLatin1Char(' ') : QString();
  if (!heard.startsWith(prefix, Qt::CaseInsensitive)) return;  // not meant for us
  FEngine.Log(TLogType::ltVoice, QLatin1Char('"') + heard + QLatin1Char('"'));
  // The prefix matched without regard to case and heard is lower case, so rest is the bare phrase
  // in lower case, as the trigger lookup expects.
  const QString rest = heard.mid(prefix.size());

  const auto is = [&](const QString& APhrase) { return heard.compare(prefix + APhrase, Qt::CaseInsensitive) == 0; };
  const auto bind = [&](std::optional<TBindSide> ASide) {
    Highlight(rest);
    Beep();
    Bind(ASide, ASelection);
  };
  // Setup phrases are tried before voice triggers, so a trigger with the same phrase never starts
  // its macro.
  if (is(s.BindSelectedOutputButton)) return bind(std::nullopt);
  if (is(s.BindSelectedOutputAxisLeft)) return bind(TBindSide::bsLeft);
  if (is(s.BindSelectedOutputAxisRight)) return bind(TBindSide::bsRight);
  if (is(s.BindSelectedOutputAxisBoth)) return bind(TBindSide::bsBoth);
  if (is(s.BindResetDriver)) {
    Highlight(rest);
    Beep();
    FEngine.DriverLinks().ResetAllDrivers();
    return;
  }
  if (is(s.VoiceMouseCoords)) {
    Highlight(rest);
    Beep();
    CaptureMouse();
    return;
  }

  int macroIndex = -1;
  QString macroName;
  if (!FEngine.Dispatch().FindMacroForTrigger(QStringLiteral("VOICE"), rest, macroIndex, macroName)) return;
  Beep();
  Highlight(rest);
  // With VoiceTestOnly the phrase still beeps and highlights, but no macro starts.
  if (!s.VoiceTestOnly) FEngine.Macros().StartMacro(macroIndex, macroName);
}

void TVoiceCommands::Highlight(const QString& APhrase) {
  if (FOnHighlight) FOnHighlight(APhrase);
}

void TVoiceCommands::Beep() {
  const bwkTSettings& s = FEngine.Settings();
  const std::shared_ptr<TMacroServices>& services = FEngine.Platform().Macros;
  if (!s.VoiceBeepOnSuccess || services == nullptr || services->Sound == nullptr || !QFileInfo::exists(s.BeepPath))
    return;
  // Finished beeps are dropped first; their threads have already set Done, so the join in each
  // jthread's destructor does not wait for a sound.
  std::erase_if(FBeeps, [](const TBeep& ABeep) { return ABeep.Done->load(); });
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The thread gets its own copies of the sound service and the path, and the stop token lets the
  // destructor cut a playing beep short.
  FBeeps.push_back({std::jthread([sound = services->Sound, path = s.BeepPath, done](std::stop_token AStop) {
                      sound->PlayWaveFile(path, AStop);  // a failing beep is not worth a log line
                      *done = true;
                    }),
                    done});
}

void TVoiceCommands::Bind(std::optional<TBindSide> ASide, const std::optional<TAxisVals>& ASelection) {
  // An explicit selection wins; otherwise the output view is asked, and with neither nothing is
  // bound.
  const std::optional<TAxisVals> item = ASelection ? ASelection : FSelectedOutputItem ? FSelectedOutputItem() : std::nullopt;
  if (!item) return;
  const std::optional<TBindScript> script =
      ASide ? AxisBindScript(*item, *ASide, FEngine.OutputMapping().Merge()) : ButtonOrHatBindScript(*item);
  if (!script) return;  // a button phrase for an axis, or the other way round
  FEngine.Log(TLogType::ltScript, script->Desc);
  FEngine.Log(TLogType::ltScript, QStringLiteral("Begin"));
  FEngine.Macros().StartMacroTask(script->Commands, script->Desc);
}

void TVoiceCommands::CaptureMouse() {
  IDesktop* desktop = FEngine.Platform().Desktop.get();
  if (desktop == nullptr || !desktop->Pointer()) return;  // no window system: no position to tell
  const QPoint position = FEngine.DriverLinks().PointerAbs();
  if (FEngine.FOnDriverMemo)
    FEngine.FOnDriverMemo(TDriverMemo::dmMouseAbs,
                          QStringLiteral("Mouse Position = %1, %2").arg(position.x()).arg(position.y()));
}
