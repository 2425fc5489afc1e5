/*
 * Starts the sender through RunTool, passing the window class and RunSendCommand for the
 * command-line form.
 */
#include "tools/common/ToolMain.h"
#include "tools/sender/FrmMain.h"
#include "tools/sender/SendCommand.h"

int main(int argc, char** argv) {
  return RunTool<pulsecaster::TfrmMain>(argc, argv, "Pulsecaster", "org.stickweave.Pulsecaster",
                                           &pulsecaster::RunSendCommand);
}
