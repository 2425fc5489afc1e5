#include "tools/common/ToolLook.h"
#include "tools/receiver/FrmMain.h"
#include "tools/receiver/ListenCommand.h"

#include <QApplication>
#include <QTextStream>

#include <cstring>

int main(int argc, char** argv) {
  // Options of our own begin with "--"; Qt's own (such as -platform) with one dash. The command-line
  // form needs no display, so it must not start a GUI application.
  if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout), err(stderr);
    return pulsecatcher::RunListenCommand(args, out, err);
  }
  QApplication app(argc, argv);
  ApplyToolDarkLook(app);
  pulsecatcher::TfrmMain window;
  window.show();
  return QApplication::exec();
}
