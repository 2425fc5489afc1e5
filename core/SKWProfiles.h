#pragma once

#include "core/Log.h"
#include "core/SKWProfile.h"
#include "platform/Result.h"

#include <QStringList>

#include <memory>

#include <optional>

class IClock;
class IFileSystem;

// A profile whose file could not be read whole. Its bytes are never written
// over: the file is set aside under KeptAs and the profile goes on with what
// could be read, or, when it cannot be set aside, the file is left as it is
// and the profile is never saved.
struct TUnreadProfile {
  QString Name;
  QString Error;   // names the file: "/x/A.skwjson: line 4, column 5: syntax error ..."
  QString KeptAs;  // the set-aside file; empty when the file was left in place
};

// The profiles folder and its one current profile. Main thread only.
class TSKWProfiles {
public:
  TSKWProfiles(IFileSystem& AFiles, const IClock& AClock);

  // The characters a typed profile name may hold, and its longest length.
  static const QString& NameCharacters();
  static constexpr int MaxNameLength = 64;
  // True when AName (trimmed) is one the name dialog could produce.
  static bool IsValidName(const QString& AName);
  // True when AName can name a file in the profiles folder (imported names
  // are not limited to the typed characters but never leave the folder).
  static bool IsUsableFileName(const QString& AName);

  // Rebuilds List from the "*.skwjson" files of Path (the extension in any
  // letter case), in name order.
  void PopulateList();
  // The file of profile AName: the existing one, whose extension may differ
  // in letter case, or else AName + ".skwjson".
  QString FileOf(const QString& AName) const;
  // True when a profile file named AName exists, ignoring letter case (two
  // names that differ only in case are one profile to the user).
  bool Exists(const QString& AName) const;
  // Replaces Current with profile AName read from its file; it stays current
  // even when reading failed (which is logged). True when read fine. A file
  // that exists but could not be read whole is kept (see TUnreadProfile) and
  // reported once through TakeUnread.
  bool Load(const QString& AName);
  // What the last Load had to keep, once; nothing when it read fine.
  std::optional<TUnreadProfile> TakeUnread();
  // Replaces Current with a new profile AName and saves it; false (logged)
  // when it could not be saved.
  bool CreateNew(const QString& AName, bool ADxWareEnabled);
  // Moves the file of AOldName to ANewName; never replaces another file.
  TResult<bool> Rename(const QString& AOldName, const QString& ANewName);
  // Moves the file of AName to the trash.
  TResult<bool> Delete(const QString& AName);
  // Saves Current; a failure, or a profile whose file is never written over,
  // is logged with "**" and returned.
  bool SaveCurrent();
  // Index of AName in List: the exact name, else one that differs in letter
  // case only; -1 when absent.
  int IndexOf(const QString& AName) const;

  TSKWProfile* Current() const { return FCurrent.get(); }
  // Counts the profiles made current (loaded or created): a new one may sit
  // where a freed one was, so this tells a replaced profile from the same one.
  int Generation() const { return FGeneration; }
  QStringList List;
  QString Path;  // the profiles folder, ending with "/"
  bwkOnProfileLogEvent Log;

private:
  void Report(TLogType AType, const QString& AText) const {
    if (Log) Log(AType, AText);
  }
  std::unique_ptr<TSKWProfile> NewProfile(const QString& AName, bool ADxWareAsDefault) const;
  void KeepUnreadFile(const QString& AError);

  IFileSystem& FFiles;
  const IClock& FClock;
  std::unique_ptr<TSKWProfile> FCurrent;
  int FGeneration = 0;
  bool FCurrentReadOnly = false;  // its file could not be read whole nor set aside
  std::optional<TUnreadProfile> FUnread;
};
