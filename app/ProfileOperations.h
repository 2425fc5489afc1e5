#pragma once

#include "core/Log.h"
#include "core/SKWProfiles.h"
#include "core/Settings.h"

#include <QStringList>

#include <functional>

class IClock;
class IFileSystem;

// What the window tells the user after an operation: nothing when Caption is
// empty, otherwise a message box with Caption and Lines.
struct TOutcome {
  bool Ok = true;
  QString Caption;
  QStringList Lines;
  static TOutcome Done() { return {}; }
  static TOutcome Failed(const QString& ACaption, QStringList ALines) { return {false, ACaption, std::move(ALines)}; }
  static TOutcome Told(const QString& ACaption, QStringList ALines) { return {true, ACaption, std::move(ALines)}; }
};

// What a backup of all profiles came to.
enum class TBackupResult { brNothing, brDone, brFailed };

// Every operation on the profiles and the current profile's curve groups,
// with their checks, saves and log lines. The window asks the user for names
// and confirmations and shows the outcomes. Main thread only.
class TProfileOperations {
public:
  TProfileOperations(bwkTSettings& ASettings, IFileSystem& AFiles, const IClock& AClock, bwkOnProfileLogEvent ALog);

  TSKWProfiles& Store() { return FStore; }
  TSKWProfile* Current() const { return FStore.Current(); }
  // Index of the current profile in the list (the profile box); -1 when none.
  int SelectedIndex() const { return FSelectedIndex; }

  // Creation: list the profiles and load the one at AActiveIndex (the first
  // when that is not a valid index); nothing when there are none.
  void LoadAtStartup(int AActiveIndex);
  // Start-up timer: the default profile when no profile exists.
  void EnsureProfile();
  // Loads the profile at AIndex of the list. True when its name starts with
  // "Tutorial" (the window then shows the notes). A profile whose file could
  // not be read whole is reported once through FOnNotice.
  bool Select(int AIndex);
  // A tutorial's name starts with "Tutorial".
  static bool IsTutorialName(const QString& AName);
  bool IsTutorialShown() const;
  // The box that tells the user about AUnread.
  static TOutcome UnreadNotice(const TUnreadProfile& AUnread);

  TOutcome Create(const QString& AName);
  TOutcome Rename(const QString& ANewName);
  TOutcome Duplicate();
  TOutcome Delete();
  void SetTarget(const QString& ATargetApp, int ATargetDelay);
  void SetNotes(const QStringList& ANotes);

  // Copies every profile into BackupDir with one time stamp; logs each
  // failure and, when every copy worked, "Backup completed successfully.".
  // brNothing when there was no profile to copy.
  TBackupResult BackupAll();
  // Writes the trigger summary file; Ok with the file in Lines[1], or nothing
  // written (Caption empty) when the summary is empty.
  TOutcome ExportTriggerSummary(QString& AWrittenFile);
  // Imports every ".skw" file of AFolder; each message goes to ADialogLog
  // (and the import lines to the main log).
  void ImportLegacyFolder(const QString& AFolder, const std::function<void(const QString&)>& ADialogLog);

  // The current profile's own (3D mouse) curve groups; AIndex is a position in
  // the list as sorted by SortCurveGroups.
  void SortCurveGroups();
  TOutcome NewCurveGroup(const QString& AName);
  TOutcome DuplicateCurveGroup(int AIndex, const QString& AName);
  TOutcome RenameCurveGroup(int AIndex, const QString& AName);
  void DeleteCurveGroup(int AIndex);
  int CurveGroupIndex(const QString& AName) const;
  // The same for the curve groups of the profile's device at ADevice (a
  // position in its device list); new and duplicated groups get one curve
  // per axis of AAxes, the axes the connected device has.
  TOutcome NewDeviceCurveGroup(int ADevice, const QString& AName, const std::vector<TExistingAxisItem>& AAxes);
  TOutcome DuplicateDeviceCurveGroup(int ADevice, int AIndex, const QString& AName,
                                     const std::vector<TExistingAxisItem>& AAxes);
  TOutcome RenameDeviceCurveGroup(int ADevice, int AIndex, const QString& AName);
  void DeleteDeviceCurveGroup(int ADevice, int AIndex);

  // Something the user is to be told in a box, beyond the log line (the
  // headless program has only the log).
  std::function<void(const TOutcome&)> FOnNotice;

private:
  void Log(TLogType AType, const QString& AText) const {
    if (FLog) FLog(AType, AText);
  }
  void CreateDefaultProfile();
  void SelectByName(const QString& AName);
  void AddDefaultCurveGroup();
  // The 3D mouse's groups (ADevice -1) or those of a device; nullptr when there are none.
  TCurveGroups* CurveGroupsOf(int ADevice) const;
  // A group named AName: new (ACopyFrom -1) or a copy of the group at ACopyFrom.
  TOutcome AddCurveGroup(int ADevice, int ACopyFrom, const QString& AName, const std::vector<TExistingAxisItem>& AAxes);
  TOutcome RenameCurveGroupOf(int ADevice, int AIndex, const QString& AName);
  void DeleteCurveGroupOf(int ADevice, int AIndex);
  TOutcome NameClash(const QString& AName);

  bwkTSettings& FSettings;
  IFileSystem& FFiles;
  const IClock& FClock;
  bwkOnProfileLogEvent FLog;
  TSKWProfiles FStore;
  int FSelectedIndex = -1;
};
