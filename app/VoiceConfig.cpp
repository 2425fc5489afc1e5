/*
 * Copies the voice settings into the dialog's fields and back; storing also reports whether any of
 * the settings that only take effect after a restart changed.
 */
#include "app/VoiceConfig.h"

#include "core/Settings.h"

// BindResetDriver is not among the fields, so the dialog neither shows nor changes it.
TVoiceConfig VoiceConfigOf(const bwkTSettings& ASettings) {
  TVoiceConfig c;
  c.Enabled = ASettings.VoiceEnabled;
  c.BeepOnSuccess = ASettings.VoiceBeepOnSuccess;
  c.DisableSetupCommands = ASettings.VoiceDisableSetupCommands;
  c.TestOnly = ASettings.VoiceTestOnly;
  c.Prefix = ASettings.VoicePrefix;
  c.MuteToggle = ASettings.VoiceMuteToggle;
  c.BindButton = ASettings.BindSelectedOutputButton;
  c.BindAxisLeft = ASettings.BindSelectedOutputAxisLeft;
  c.BindAxisBoth = ASettings.BindSelectedOutputAxisBoth;
  c.BindAxisRight = ASettings.BindSelectedOutputAxisRight;
  c.MouseCoords = ASettings.VoiceMouseCoords;
  c.Microphone = ASettings.VoiceMic;
  c.Language = ASettings.VoiceLanguage;
  c.Threshold = ASettings.VoiceThreshold;
  return c;
}

bool StoreVoiceConfig(bwkTSettings& ASettings, const TVoiceConfig& AConfig) {
  bwkTSettings& s = ASettings;
  // The prefix is trimmed before it is compared, so adding only surrounding blanks does not count
  // as a change.
  const QString prefix = AConfig.Prefix.trimmed();
  // Computed before any field is written, since it compares the old settings with the new values;
  // beep, test-only, threshold, mute toggle and phrase changes never set it.
  const bool restart = s.VoiceMic != AConfig.Microphone || s.VoiceEnabled != AConfig.Enabled ||
                       s.VoiceDisableSetupCommands != AConfig.DisableSetupCommands ||
                       s.VoiceLanguage != AConfig.Language || s.VoicePrefix != prefix;
  s.VoiceEnabled = AConfig.Enabled;
  s.VoiceBeepOnSuccess = AConfig.BeepOnSuccess;
  s.VoicePrefix = prefix;
  s.VoiceDisableSetupCommands = AConfig.DisableSetupCommands;
  s.VoiceTestOnly = AConfig.TestOnly;
  s.VoiceMuteToggle = AConfig.MuteToggle;
  s.BindSelectedOutputButton = AConfig.BindButton;
  s.VoiceMouseCoords = AConfig.MouseCoords;
  s.BindSelectedOutputAxisLeft = AConfig.BindAxisLeft.trimmed();
  s.BindSelectedOutputAxisBoth = AConfig.BindAxisBoth.trimmed();
  s.BindSelectedOutputAxisRight = AConfig.BindAxisRight.trimmed();
  s.VoiceMic = AConfig.Microphone;
  s.VoiceLanguage = AConfig.Language;
  s.VoiceThreshold = AConfig.Threshold;
  return restart;
}
