#pragma once

#include <QString>
#include <QStringList>

class TSKWProfile;
struct bwkTSettings;

// The phrases voice listens for and the list of commands the Voice page
// shows. Pure; AProfile may be null.

// The prefix as the recogniser hears it: VoicePrefix and a blank, or nothing.
QString VoicePrefixOf(const bwkTSettings& ASettings);

// In this order, each with the prefix: the four binding phrases (only while
// VoiceDisableSetupCommands is off), the drivers' reset phrase, the mouse
// phrase, then the lower-cased phrase of every voice trigger of every macro,
// enabled or not.
QStringList VoicePhraseList(const bwkTSettings& ASettings, const TSKWProfile* AProfile);

// "-- MACRO ------------------------", the voice triggers' phrases (lower
// case, no prefix), "-- SYSTEM ------------------------", then the setup
// phrases as stored (the four binding ones only while setup commands are on).
QStringList VoiceCommandList(const bwkTSettings& ASettings, const TSKWProfile* AProfile);

// The entry of ACommands to highlight for APhrase (as the voice commands
// report it: without the prefix): the first equal to it, letter case
// ignored; -1 for none.
int VoiceCommandIndex(const QStringList& ACommands, const QString& APhrase);

// What voice is doing, for the status bar: off (the setting, or not yet
// started), listening, listening but muted, or on without an input to
// listen to (none found, or it failed).
enum class TVoiceStatus { vsOff, vsListening, vsMuted, vsNoMicrophone };
QString VoiceStatusText(TVoiceStatus AStatus);
