#pragma once

#include <QString>
#include <QStringList>

// What the program's arguments ask for. Options of ours begin with "--";
// Qt's own (such as -platform xcb, -style fusion) begin with one dash and
// pass, with the value that follows them.
struct TCommandLine {
  enum TAction { caWindow, caHeadless, caHelp, caVersion, caError };
  TAction Action = caWindow;
  bool SimJoystick = false;
  QString Error;  // caError: what is wrong, for standard error
};

// AArgs without the program's own name. Pure.
TCommandLine ParseCommandLine(const QStringList& AArgs);

// "Stickweave 5.5.0.1".
QString VersionText();
// The options, the files and the exit statuses.
QString HelpText();

// Exit statuses of the program.
inline constexpr int ExitOk = 0;           // ended in order
inline constexpr int ExitRefused = 1;      // already running, or could not start
inline constexpr int ExitUsage = 2;        // bad arguments, or no display for the window
