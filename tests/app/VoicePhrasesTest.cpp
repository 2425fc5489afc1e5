/*
 * Checks the phrases given to the voice recogniser and the command list shown to the user, both
 * built from settings and an optional profile. VoicePhraseList puts the built-in phrases first and
 * the profile's voice triggers after them, lowercased and with the prefix. VoiceCommandList shows
 * the same phrases without the prefix under MACRO and SYSTEM headers, and VoiceCommandIndex finds
 * a heard phrase in that list.
 */
#include "app/VoicePhrases.h"
#include "core/SKWProfile.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

namespace {

// Two macros, one disabled, with voice triggers in mixed case and a button trigger.
TSKWProfile SampleProfile() {
  // The disabled macro and its disabled trigger still add "lights", the type "voice" counts
  // despite its case, and the button trigger adds nothing.
  TSKWProfile profile(QStringLiteral("P"), false);
  const int gear = profile.AddMacro(QStringLiteral("Gear"), true);
  profile.AddTrigger(gear, QStringLiteral("VOICE"), QStringLiteral("Gear, Down!"), true);
  profile.AddTrigger(gear, QStringLiteral("BUTTON_DOWN"), QStringLiteral("[Pad].B01"), true);
  const int off = profile.AddMacro(QStringLiteral("Off"), false);
  profile.AddTrigger(off, QStringLiteral("voice"), QStringLiteral("Lights"), false);
  return profile;
}

TEST(VoicePhrases, ListInTheRecognisersOrderWithThePrefix) {
  bwkTSettings s;
  s.SetDefaults();
  const TSKWProfile profile = SampleProfile();
  struct TCase {
    const char* Prefix;
    bool DisableSetup;
    QStringList Phrases;
  };
  const TCase cases[] = {
      {"", false,
       {"Bind Button", "Bind Axis Left", "Bind Axis Both", "Bind Axis Right", "Reset drivers", "Capture Mouse",
        "gear, down!", "lights"}},
      {"Computer", true, {"Computer Reset drivers", "Computer Capture Mouse", "Computer gear, down!", "Computer lights"}},
  };
  // The loop leaves the second case's settings in place, so the null-profile check below runs with
  // the prefix "Computer" and setup commands off.
  for (const TCase& c : cases) {
    s.VoicePrefix = QLatin1String(c.Prefix);
    s.VoiceDisableSetupCommands = c.DisableSetup;
    EXPECT_EQ(VoicePhraseList(s, &profile), c.Phrases) << c.Prefix;
  }
  EXPECT_EQ(VoicePhraseList(s, nullptr), (QStringList{"Computer Reset drivers", "Computer Capture Mouse"}));
}

TEST(VoicePhrases, CommandListAndItsHighlight) {
  bwkTSettings s;
  s.SetDefaults();
  s.VoicePrefix = QStringLiteral("computer");
  const TSKWProfile profile = SampleProfile();
  const QStringList commands = VoiceCommandList(s, &profile);
  EXPECT_EQ(commands, (QStringList{"-- MACRO ------------------------", "gear, down!", "lights",
                                   "-- SYSTEM ------------------------", "Bind Button", "Bind Axis Left",
                                   "Bind Axis Both", "Bind Axis Right", "Reset drivers", "Capture Mouse"}));
  // Matching ignores case, and index 8 is "Reset drivers" because the two headers count; a phrase
  // still carrying the prefix is not found.
  EXPECT_EQ(VoiceCommandIndex(commands, QStringLiteral("reset drivers")), 8);
  EXPECT_EQ(VoiceCommandIndex(commands, QStringLiteral("GEAR, DOWN!")), 1);
  EXPECT_EQ(VoiceCommandIndex(commands, QStringLiteral("computer lights")), -1) << "the prefix is gone by now";
  s.VoiceDisableSetupCommands = true;
  // With no profile the MACRO header still appears with nothing under it, and disabling setup
  // commands drops the four Bind entries.
  EXPECT_EQ(VoiceCommandList(s, nullptr), (QStringList{"-- MACRO ------------------------",
                                                       "-- SYSTEM ------------------------", "Reset drivers",
                                                       "Capture Mouse"}));
}

}  // namespace
