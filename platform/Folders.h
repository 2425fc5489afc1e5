#pragma once

#include <QString>
#include <QStringList>

// Well-known folders of the user's session. Paths carry no trailing slash.
class IFolders {
public:
  virtual ~IFolders() = default;
  // Folder of the running executable: what ships beside it lives here.
  virtual QString ExecutableFolder() const = 0;
  // The user's documents folder (profiles, logs, trigger summaries go below it).
  virtual QString DocumentsFolder() const = 0;
  // The user's configuration folder (settings, 3D mouse configuration).
  virtual QString ConfigFolder() const = 0;
  // The system's data folders, most important first (XDG_DATA_DIRS); absolute paths.
  virtual QStringList DataFolders() const = 0;
};
