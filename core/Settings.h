#pragma once

#include <QString>
#include <QStringList>

class ISettingsStore;
class IFileSystem;
class IFolders;

// Every persistent preference of the program and the folders it works in.
// One instance per process, owned by the engine; main thread only. Members
// carry the names of the stored values; it is a plain record on purpose, as
// every subsystem reads and changes the values in memory between the load at
// start-up and the save at shutdown.
struct bwkTSettings {
  // Not stored; set by the caller before Load.
  QString AppTitle;  // FullName of the application context
  QString AppKey;    // "\Software\" + AppTitle: each build keeps its own values

  // Not stored; computed by Load. Folders end with "/".
  bool IsFirstRun = false;  // no settings existed, or they say so
  QString RootPath;  // the executable's folder: the companion programs start from it
  QString DataPath;  // what ships with the program: DistProfiles, 3DxWare, Sound, Themes (FindDataPath)
  QString DocumentsPath, ProfilesPath, LogPath, TriggerSummaryExportPath, BackupDir, DxWareCfgPath, BeepPath;

  // Stored values; the initial values here are the "nothing read" state, the
  // defaults are in the table of Settings.cpp.
  int frmMainLeft = 0, frmMainTop = 0, frmMainWidth = 0, frmMainHeight = 0;
  bool frmMainMaximized = false;
  int TabBarWidth = 0, pcMacrosHeight = 0;
  int RecentTab = 0, RecentInputTab = 0, RecentOutputTab = 0, RecentMacroTab = 0;
  QString Theme;
  int ThemeHue = 0, ThemeSaturation = 0, ThemeBrightness = 0;
  bool ShowHints = false, StayOnTop = false;
  int ActiveProfileIndex = 0;
  bool ProfileTargetsEnabled = false;
  bool DxWareEnabled = false, DxWareSmoothing = false;
  int DxWareSmoothingDepth = 0, DxWareTapSensitivity = 0, DxWareTapMinTime = 0, DxWareTapMaxTime = 0;
  bool Show3DxWareAxisValues = false, HIDShowAxisValues = false, OutputButtonsFolded = false, OutputHatFolded = false;
  bool VoiceEnabled = false, VoiceBeepOnSuccess = false, VoiceDisableSetupCommands = false, VoiceTestOnly = false;
  QString VoicePrefix, VoiceMic;
  int VoiceLanguage = 0, VoiceThreshold = 0;
  bool VoiceMuted = false;
  QString VoiceMuteToggle, BindSelectedOutputButton, BindSelectedOutputAxisLeft, BindSelectedOutputAxisBoth,
      BindSelectedOutputAxisRight, BindResetDriver, VoiceMouseCoords;
  QString UDPServerAddress;
  int UDPServerPort = 0;
  bool UDPServerEnabled = false;
  QString TCPIPServerAddress;
  QString TCPIPServerPort;  // kept as a string, not an integer
  bool TCPIPServerEnabled = false;
  bool BackupProfilesEnabled = false, BackupLogsEnabled = false;
  bool LogShowHID = false, LogShowVoice = false, LogShow3DxWare = false, LogShowSystem = false, LogShowScript = false,
       LogShowDevice = false;
  bool Debug = false;
  QString RecentSoundPath, RecentBatchFilePath, RecentKeyboardTesterText;
  int RecentKeyboardTestDownDelay = 0, RecentKeyboardTestInterkeyDelay = 0;

  // Reads every value (its default when absent or unreadable) and computes and
  // creates the folders. Returns the problems met, one message each ("**"
  // lines for the log); the program goes on with defaults whatever happens.
  QStringList Load(ISettingsStore& AStore, const IFolders& AFolders, IFileSystem& AFiles);
  // Writes IsFirstRun as false, ExePath, every value and BackupDir. False when
  // the store could not be written.
  bool Save(ISettingsStore& AStore) const;
  // Every stored value set to its default.
  void SetDefaults();
  // Names of all values Save writes, in writing order.
  static QStringList StoredNames();
  // The folder of what ships with the program, ending with "/": the first that
  // exists of AExeFolder when it holds Themes/ (the build tree), AExeFolder +
  // "/../share/stickweave" (installed under any prefix, also below DESTDIR) and
  // each of ADataFolders + "/stickweave"; AExeFolder when none does, so that
  // what is missing is reported by the path it was looked for at.
  static QString FindDataPath(const QString& AExeFolder, const QStringList& ADataFolders);
};
