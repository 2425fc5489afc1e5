#pragma once

#include <QString>
#include <QStringList>

// File operations the engine performs on the user's files.
class IFileSystem {
public:
  virtual ~IFileSystem() = default;
  // Creates AFolder with every missing parent; true when it exists afterwards.
  virtual bool ForceFolders(const QString& AFolder) = 0;
  // ForceFolders for a caller that reports: empty when AFolder exists
  // afterwards, otherwise the problem naming it.
  QString EnsureFolder(const QString& AFolder) {
    return ForceFolders(AFolder) ? QString() : QStringLiteral("mkdir(%1): the folder cannot be created").arg(AFolder);
  }
  // Copies ASource to ADest, replacing ADest; false with AProblem (the call,
  // the file and the reason) when anything failed, in which case ADest is
  // unchanged.
  virtual bool CopyFileReplacing(const QString& ASource, const QString& ADest, QString& AProblem) = 0;
  // Names (not paths) of the files in AFolder matching APattern ("*.skwjson").
  virtual QStringList FilesIn(const QString& AFolder, const QString& APattern) const = 0;
  // Writes ALines, one per line, to APath through a new file renamed over the
  // old one; false with AProblem when it could not, APath then unchanged.
  virtual bool WriteLines(const QString& APath, const QStringList& ALines, QString& AProblem) = 0;
  // Renames AFrom to ATo, never over an existing file; false with AProblem
  // when it could not, AFrom then untouched.
  virtual bool RenameFile(const QString& AFrom, const QString& ATo, QString& AProblem) = 0;
  // Moves APath to the desktop's trash, where the user can restore it; false
  // with AError set when it could not be moved (the file is then untouched).
  virtual bool MoveToTrash(const QString& APath, QString& AError) = 0;
};
