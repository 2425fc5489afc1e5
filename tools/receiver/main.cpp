#include "tools/receiver/ListenCommand.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  QTextStream out(stdout), err(stderr);
  return pulsecatcher::RunListenCommand(args, out, err);
}
