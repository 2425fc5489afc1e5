#pragma once

// Runs the engine without a window: log lines on standard output, SIGINT and
// SIGTERM close in order (a second signal during the grace ends at once).
// TCloseSignals::Install() must have run. Returns the process exit status.
int RunHeadless(int AArgc, char** AArgv);
