/*
 * Builds the phrase list the recogniser listens for and the list the Voice page shows, both from
 * the same setup phrases plus the profile's voice triggers, and finds which shown entry a heard
 * phrase highlights.
 */
#include "app/VoicePhrases.h"

#include "core/SKWProfile.h"
#include "core/Settings.h"

namespace {

// The setup phrases in the recogniser's order.
QStringList SetupPhrases(const bwkTSettings& ASettings) {
  QStringList phrases;
  // With setup commands disabled only the reset and mouse phrases remain.
  if (!ASettings.VoiceDisableSetupCommands)
    phrases << ASettings.BindSelectedOutputButton << ASettings.BindSelectedOutputAxisLeft
            << ASettings.BindSelectedOutputAxisBoth << ASettings.BindSelectedOutputAxisRight;
  phrases << ASettings.BindResetDriver << ASettings.VoiceMouseCoords;
  return phrases;
}

}  // namespace

QString VoicePrefixOf(const bwkTSettings& ASettings) {
  return ASettings.VoicePrefix.isEmpty() ? QString() : ASettings.VoicePrefix + QLatin1Char(' ');
}

QStringList VoicePhraseList(const bwkTSettings& ASettings, const TSKWProfile* AProfile) {
  const QString prefix = VoicePrefixOf(ASettings);
  QStringList phrases;
  // Setup phrases come first, each prefixed; the profile then appends its triggers with the same
  // prefix.
  for (const QString& phrase : SetupPhrases(ASettings)) phrases << prefix + phrase;
  if (AProfile != nullptr) AProfile->GetVoiceTriggers(phrases, prefix);
  return phrases;
}

QStringList VoiceCommandList(const bwkTSettings& ASettings, const TSKWProfile* AProfile) {
  QStringList commands{QStringLiteral("-- MACRO ------------------------")};
  if (AProfile != nullptr) AProfile->GetVoiceTriggers(commands, QString());
  commands << QStringLiteral("-- SYSTEM ------------------------");
  commands << SetupPhrases(ASettings);
  return commands;
}

int VoiceCommandIndex(const QStringList& ACommands, const QString& APhrase) {
  for (int i = 0; i < ACommands.size(); ++i)
    if (ACommands[i].compare(APhrase, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString VoiceStatusText(TVoiceStatus AStatus) {
  switch (AStatus) {
    case TVoiceStatus::vsOff: return QStringLiteral("Voice: Off");
    case TVoiceStatus::vsListening: return QStringLiteral("Voice: Listening");
    case TVoiceStatus::vsMuted: return QStringLiteral("Voice: Muted");
    case TVoiceStatus::vsNoMicrophone: return QStringLiteral("Voice: No microphone");
  }
  // Reached only for a value outside the four listed ones, giving an empty text.
  return {};
}
