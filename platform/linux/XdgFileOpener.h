#pragma once

#include "platform/FileOpener.h"

#include <QString>

// Opens files with the desktop's default handler by starting an opener
// program (xdg-open) with the file name as its only argument: no shell sees
// the name. The program is started detached and not waited for. Any thread.
class TXdgFileOpener final : public IFileOpener {
public:
  // AProgram: the opener, found on PATH unless it is a path.
  explicit TXdgFileOpener(QString AProgram = QStringLiteral("xdg-open")) : FProgram(std::move(AProgram)) {}
  TServiceResult OpenFile(const QString& AFileName) override;

private:
  const QString FProgram;
};
