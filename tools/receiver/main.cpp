/*
 * Starts Pulsecatcher: a first argument beginning with "--" runs RunListenCommand with no window,
 * otherwise TfrmMain opens.
 */
#include "tools/common/ToolMain.h"
#include "tools/receiver/FrmMain.h"
#include "tools/receiver/ListenCommand.h"

int main(int argc, char** argv) {
  return RunTool<pulsecatcher::TfrmMain>(argc, argv, "Pulsecatcher", "org.stickweave.Pulsecatcher",
                                            &pulsecatcher::RunListenCommand);
}
