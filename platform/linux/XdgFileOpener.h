#pragma once

#include "platform/FileOpener.h"

#include <QString>

// RUN_FILE on a Linux desktop. An executable file (a regular file with
// execute permission) is started directly, without a shell, with its own
// folder as working folder: the desktop's handler for a program or a shell
// script is usually a text editor. Anything else goes to an opener program
// (xdg-open) with the file name as its only argument. Both are started
// detached and not waited for; a start that fails is reported with its
// reason. Any thread.
class TXdgFileOpener final : public IFileOpener {
public:
  // AProgram: the opener, found on PATH unless it is a path.
  explicit TXdgFileOpener(QString AProgram = QStringLiteral("xdg-open")) : FProgram(std::move(AProgram)) {}
  TServiceResult OpenFile(const QString& AFileName) override;

private:
  const QString FProgram;
};
