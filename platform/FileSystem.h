#pragma once

#include <QString>
#include <QStringList>

// File operations the engine performs on the user's files.
class IFileSystem {
public:
  virtual ~IFileSystem() = default;
  // Creates AFolder with every missing parent; true when it exists afterwards.
  virtual bool ForceFolders(const QString& AFolder) = 0;
  // Copies ASource to ADest, replacing ADest; false when anything failed, in
  // which case ADest is unchanged.
  virtual bool CopyFileReplacing(const QString& ASource, const QString& ADest) = 0;
  // Names (not paths) of the files in AFolder matching APattern ("*.skwjson").
  virtual QStringList FilesIn(const QString& AFolder, const QString& APattern) const = 0;
  // Writes ALines, one per line, to APath through a new file renamed over the old one.
  virtual bool WriteLines(const QString& APath, const QStringList& ALines) = 0;
  // Moves APath to the desktop's trash, where the user can restore it; false
  // with AError set when it could not be moved (the file is then untouched).
  virtual bool MoveToTrash(const QString& APath, QString& AError) = 0;
};
