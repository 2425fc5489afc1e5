#pragma once

#include "platform/ServiceResult.h"

#include <QString>

// Runs or opens the file of the script command RUN_FILE, never through a
// shell: the name is one argument, whatever blanks, quotes or semicolons it
// holds. Any thread.
class IFileOpener {
public:
  virtual ~IFileOpener() = default;
  // Starts AFileName, or the handler for it, and returns without waiting;
  // ecFailed, with the reason, when it could not be started.
  virtual TServiceResult OpenFile(const QString& AFileName) = 0;
};
