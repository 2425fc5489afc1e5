#pragma once

#include "tools/common/ToolLook.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTextStream>

#include <cstring>

// The main of a companion tool: its command-line form when the first
// argument is an option of ours, else its window (WindowT) in the dark look.
// Options of ours begin with "--"; Qt's own (such as -platform) with one
// dash. The command-line form needs no display, so it starts no GUI
// application.
// "--version" prints AName and the version and ends with status 0.
// AAppId names the menu entry (AAppId + ".desktop") and the window icon,
// compiled in as ":/icons/" + AAppId + ".svg".
template <typename WindowT>
int RunTool(int argc, char** argv, const char* AName, const char* AAppId,
            int (*ACommand)(const QStringList&, QTextStream&, QTextStream&)) {
  if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout), err(stderr);
    if (args == QStringList{QStringLiteral("--version")}) {
      out << AName << ' ' << STICKWEAVE_VERSION << '\n';
      return 0;
    }
    return ACommand(args, out, err);
  }
  QApplication app(argc, argv);
  const QString appId = QString::fromLatin1(AAppId);
  QGuiApplication::setDesktopFileName(appId);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/") + appId + QStringLiteral(".svg")));
  ApplyToolDarkLook(app);
  WindowT window;
  window.show();
  return QApplication::exec();
}
