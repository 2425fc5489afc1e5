/*
 * Checks ParseCommandLine on tables of argument lists. The program's own options choose one action
 * and set the joystick-simulation flag, and Qt's options such as -platform and -style pass through
 * with their values. Anything else becomes caError with a message that names the offending word.
 * The last test checks that VersionText carries the build's version and that HelpText mentions
 * every option, the exit statuses and the configuration file.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// In these rows --help wins over --headless before it and over --version after it. --sim-joystick
// combines with whichever action is chosen, including the window shown when no action option is
// given.
TEST(CommandLine, OurOptionsChooseTheActionAndQtsOwnPass) {
  struct TCase {
    QStringList Args;
    TCommandLine::TAction Action;
    bool SimJoystick;
  };
  const TCase cases[] = {
      {{}, TCommandLine::caWindow, false},
      {{"--headless"}, TCommandLine::caHeadless, false},
      {{"--sim-joystick", "--headless"}, TCommandLine::caHeadless, true},
      {{"--version"}, TCommandLine::caVersion, false},
      {{"--headless", "--help"}, TCommandLine::caHelp, false},
      {{"-h"}, TCommandLine::caHelp, false},
      {{"--help", "--version"}, TCommandLine::caHelp, false},
      {{"-platform", "xcb", "-style", "fusion"}, TCommandLine::caWindow, false},
      {{"-reverse", "--sim-joystick"}, TCommandLine::caWindow, true},
  };
  for (const TCase& c : cases) {
    // The trace tags any failure with the joined arguments, so a failing row can be told apart
    // inside the loop.
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TCommandLine line = ParseCommandLine(c.Args);
    EXPECT_EQ(line.Action, c.Action);
    EXPECT_EQ(line.SimJoystick, c.SimJoystick);
    // An accepted line must leave Error empty, not merely choose the right action.
    EXPECT_TRUE(line.Error.isEmpty());
  }
}

// A misspelling, an unknown option after a valid one, a bare argument, and a word left over after
// a Qt option's value are all rejected. An error still wins when --version comes first.
TEST(CommandLine, AnythingElseIsAnErrorNamingIt) {
  const std::pair<QStringList, const char*> cases[] = {
      {{"--headles"}, "unknown option --headles (see --help)"},
      {{"--headless", "--verbose"}, "unknown option --verbose (see --help)"},
      {{"profile.xml"}, "unexpected argument profile.xml (see --help)"},
      {{"-platform", "xcb", "extra"}, "unexpected argument extra (see --help)"},
      {{"--version", "--bogus"}, "unknown option --bogus (see --help)"},
  };
  for (const auto& [args, error] : cases) {
    const TCommandLine line = ParseCommandLine(args);
    // With no scoped trace here, the expected message is streamed so a failing row names itself.
    EXPECT_EQ(line.Action, TCommandLine::caError) << error;
    EXPECT_EQ(line.Error, QLatin1String(error));
  }
}

TEST(CommandLine, TheTextsNameTheVersionAndTheExitStatuses) {
  // STICKWEAVE_VERSION must expand to a string literal, because it is joined to "Stickweave " by
  // literal concatenation.
  EXPECT_EQ(VersionText(), QStringLiteral("Stickweave " STICKWEAVE_VERSION));
  for (const char* part : {"--headless", "--sim-joystick", "--version", "Exit status:", "  2  bad arguments", ".conf"})
    EXPECT_TRUE(HelpText().contains(QLatin1String(part))) << part;
}

}  // namespace
