#pragma once

#include "platform/ServiceResult.h"

#include <QString>

// Opens files of the script command RUN_FILE with the desktop's default
// handler for their type, never through a shell: the name is one argument,
// whatever blanks, quotes or semicolons it holds. Any thread.
class IFileOpener {
public:
  virtual ~IFileOpener() = default;
  // Starts the handler for AFileName and returns without waiting for it;
  // ssFailed when it could not be started.
  virtual TServiceResult OpenFile(const QString& AFileName) = 0;
};
