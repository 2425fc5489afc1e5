/*
 * Turns the program's arguments into one action plus the simulated-joystick flag, or into an error
 * message, and supplies the version and help texts. Parsing goes through the arguments once,
 * remembering flags. The first unknown long option or stray word ends it with caError. Otherwise,
 * when the loop finishes, the flags are ranked into a single action.
 */
#include "app/CommandLine.h"

TCommandLine ParseCommandLine(const QStringList& AArgs) {
  TCommandLine line;
  bool headless = false, help = false, version = false;
  bool afterQtOption = false;  // the token after "-option" may be its value
  // Known options may come in any order and may repeat; repeats only set the same flag again.
  for (const QString& arg : AArgs) {
    if (arg == QLatin1String("--headless")) {
      headless = true;
    } else if (arg == QLatin1String("--sim-joystick")) {
      line.SimJoystick = true;
    } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      help = true;
    } else if (arg == QLatin1String("--version")) {
      version = true;
    } else if (arg.startsWith(QLatin1String("--"))) {
      line.Action = TCommandLine::caError;
      line.Error = QStringLiteral("unknown option %1 (see --help)").arg(arg);
      return line;
    } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
      afterQtOption = true;  // Qt's own
      // The continue skips the reset below, so the next token may be this option's value.
      continue;
    } else if (!afterQtOption) {
      line.Action = TCommandLine::caError;
      line.Error = QStringLiteral("unexpected argument %1 (see --help)").arg(arg);
      return line;
    }
    // Clearing the flag here means a Qt option takes at most one value.
    afterQtOption = false;
  }
  // Help outranks version, and version outranks headless. So "--headless --version" yields
  // caVersion, and with none of them the default caWindow stays. SimJoystick is kept whatever the
  // action.
  if (help) line.Action = TCommandLine::caHelp;
  else if (version) line.Action = TCommandLine::caVersion;
  else if (headless) line.Action = TCommandLine::caHeadless;
  return line;
}

// STICKWEAVE_VERSION is joined to the literal at compile time, so it must expand to a string
// literal.
QString VersionText() { return QStringLiteral("Stickweave " STICKWEAVE_VERSION); }

// The configuration file name embeds the same version macro, so the text matches the file that the
// running build uses.
QString HelpText() {
  return QStringLiteral(
      "Usage: stickweave [--headless] [--sim-joystick] [Qt options]\n"
      "       stickweave --help | --version\n"
      "\n"
      "Turns joysticks, a 3D mouse, spoken phrases and network triggers into a virtual\n"
      "joystick, mouse and keyboard, and runs the current profile's macros.\n"
      "\n"
      "  --headless      run without a window; log lines go to standard output,\n"
      "                  SIGINT or SIGTERM shut down in order\n"
      "  --sim-joystick  replace the joysticks by one simulated stick, \"Stickweave Demo Stick\",\n"
      "                  sweeping its axes (add a device of that name to the profile),\n"
      "                  and the 3D mouse by a simulated one circling slowly\n"
      "  --help          this text\n"
      "  --version       the version\n"
      "  Qt's own options (one dash, such as -platform xcb) pass to Qt.\n"
      "\n"
      "Files:\n"
      "  ~/.config/Stickweave/Stickweave " STICKWEAVE_VERSION ".conf   the settings\n"
      "  ~/Documents/Stickweave/           profiles, Logs/ and backups (in the XDG documents folder)\n"
      "\n"
      "Exit status:\n"
      "  0  ended in order (also after --help and --version)\n"
      "  1  another Stickweave is running, or it could not start\n"
      "  2  bad arguments, or no display for the window (use --headless)\n");
}
