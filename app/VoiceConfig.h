#pragma once

#include <QString>

struct bwkTSettings;

// What the voice configuration dialog edits, as its fields hold it.
struct TVoiceConfig {
  bool Enabled = false;
  bool BeepOnSuccess = false;
  bool DisableSetupCommands = false;
  bool TestOnly = false;
  QString Prefix;
  QString MuteToggle;
  QString BindButton, BindAxisLeft, BindAxisBoth, BindAxisRight, MouseCoords;
  QString Microphone;  // empty: none chosen
  int Language = -1;   // -1: none chosen
  int Threshold = 70;
};

// The dialog's fields as the settings give them.
TVoiceConfig VoiceConfigOf(const bwkTSettings& ASettings);

// Stores AConfig: the prefix and the three axis phrases trimmed, the rest as
// given. True when the change needs a restart to take effect (microphone,
// enabled flag, disable-setup flag, language or prefix changed); the other
// changes wait for the next phrase list load.
bool StoreVoiceConfig(bwkTSettings& ASettings, const TVoiceConfig& AConfig);
