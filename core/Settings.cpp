/*
 * Loads and saves every stored preference through an ISettingsStore and works out the program's
 * folders. Each stored value is one row of three typed tables that pair its store name with a
 * pointer to the bwkTSettings member and a default. SetDefaults, Load, Save and StoredNames all
 * walk the tables in the same order (integers, booleans, strings), so a row added to a table is
 * defaulted, read, written and listed together. Load also derives the folder paths and creates the
 * writable ones. Save stores IsFirstRun as false, so only a new store makes a later Load a first
 * run.
 */
#include "core/Settings.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One table row: the name the value is stored under, the member it fills (a pointer to member,
// applied as this->*Field) and the value used when the store gives none back.
template <typename ValueT>
struct TSetting {
  const char* Name;
  ValueT bwkTSettings::*Field;
  ValueT Default;
};

using S = bwkTSettings;

// Row order here is also the order Save writes and StoredNames lists; two rows with one name, in
// any table, would share one stored value.
const TSetting<int> IntegerSettings[] = {
    {"frmMainLeft", &S::frmMainLeft, 100},
    {"frmMainTop", &S::frmMainTop, 100},
    {"frmMainWidth", &S::frmMainWidth, 950},
    {"frmMainHeight", &S::frmMainHeight, 651},
    {"TabBarWidth", &S::TabBarWidth, 300},
    {"pcMacrosHeight", &S::pcMacrosHeight, 250},
    {"RecentTab", &S::RecentTab, 1},
    {"RecentInputTab", &S::RecentInputTab, 0},
    {"RecentOutputTab", &S::RecentOutputTab, 0},
    {"RecentMacroTab", &S::RecentMacroTab, 0},
    {"ThemeHue", &S::ThemeHue, 0},
    {"ThemeSaturation", &S::ThemeSaturation, 0},
    {"ThemeBrightness", &S::ThemeBrightness, 0},
    {"ActiveProfileIndex", &S::ActiveProfileIndex, 1},
    {"DxWareSmoothingDepth", &S::DxWareSmoothingDepth, 2},
    {"DxWareTapSensitivity", &S::DxWareTapSensitivity, 50},
    {"DxWareTapMinTime", &S::DxWareTapMinTime, 50},
    {"DxWareTapMaxTime", &S::DxWareTapMaxTime, 400},
    {"VoiceLanguage", &S::VoiceLanguage, -1},
    {"VoiceThreshold", &S::VoiceThreshold, 70},
    {"UDPServerPort", &S::UDPServerPort, 50001},
    {"RecentKeyboardTestDownDelay", &S::RecentKeyboardTestDownDelay, 50},
    {"RecentKeyboardTestInterkeyDelay", &S::RecentKeyboardTestInterkeyDelay, 200},
};

const TSetting<bool> BoolSettings[] = {
    {"frmMainMaximized", &S::frmMainMaximized, false},
    {"ShowHints", &S::ShowHints, true},
    {"StayOnTop", &S::StayOnTop, false},
    {"ProfileTargetsEnabled", &S::ProfileTargetsEnabled, false},
    {"DxWareEnabled", &S::DxWareEnabled, true},
    {"DxWareSmoothing", &S::DxWareSmoothing, false},
    {"Show3DxWareAxisValues", &S::Show3DxWareAxisValues, false},
    {"HIDShowAxisValues", &S::HIDShowAxisValues, false},
    {"OutputButtonsFolded", &S::OutputButtonsFolded, true},
    {"OutputHatFolded", &S::OutputHatFolded, true},
    {"VoiceEnabled", &S::VoiceEnabled, false},
    {"VoiceBeepOnSuccess", &S::VoiceBeepOnSuccess, false},
    {"VoiceDisableSetupCommands", &S::VoiceDisableSetupCommands, false},
    {"VoiceTestOnly", &S::VoiceTestOnly, false},
    {"VoiceMuted", &S::VoiceMuted, false},
    {"UDPServerEnabled", &S::UDPServerEnabled, false},
    {"TCPIPServerEnabled", &S::TCPIPServerEnabled, false},
    {"BackupProfilesEnabled", &S::BackupProfilesEnabled, true},
    {"BackupLogsEnabled", &S::BackupLogsEnabled, true},
    {"LogShowHID", &S::LogShowHID, true},
    {"LogShowVoice", &S::LogShowVoice, true},
    {"LogShow3DxWare", &S::LogShow3DxWare, true},
    {"LogShowSystem", &S::LogShowSystem, true},
    {"LogShowScript", &S::LogShowScript, true},
    {"LogShowDevice", &S::LogShowDevice, true},
    {"Debug", &S::Debug, false},
};

const TSetting<QString> StringSettings[] = {
    {"Theme", &S::Theme, QStringLiteral("Material Dark")},
    {"VoicePrefix", &S::VoicePrefix, QString()},
    {"VoiceMic", &S::VoiceMic, QString()},
    {"VoiceMuteToggle", &S::VoiceMuteToggle, QString()},
    {"BindSelectedOutputButton", &S::BindSelectedOutputButton, QStringLiteral("Bind Button")},
    {"BindSelectedOutputAxisLeft", &S::BindSelectedOutputAxisLeft, QStringLiteral("Bind Axis Left")},
    {"BindSelectedOutputAxisBoth", &S::BindSelectedOutputAxisBoth, QStringLiteral("Bind Axis Both")},
    {"BindSelectedOutputAxisRight", &S::BindSelectedOutputAxisRight, QStringLiteral("Bind Axis Right")},
    {"BindResetDriver", &S::BindResetDriver, QStringLiteral("Reset drivers")},
    {"VoiceMouseCoords", &S::VoiceMouseCoords, QStringLiteral("Capture Mouse")},
    {"UDPServerAddress", &S::UDPServerAddress, QStringLiteral("127.0.0.1")},
    {"TCPIPServerAddress", &S::TCPIPServerAddress, QStringLiteral("127.0.0.1")},
    {"TCPIPServerPort", &S::TCPIPServerPort, QStringLiteral("50003")},
    {"RecentSoundPath", &S::RecentSoundPath, QString()},
    {"RecentBatchFilePath", &S::RecentBatchFilePath, QString()},
    {"RecentKeyboardTesterText", &S::RecentKeyboardTesterText, QStringLiteral("Hello World.")},
};

// Appends "/" only when it is missing: "/opt/app" gives "/opt/app/", "/opt/app/" stays as it is,
// and an empty path gives "/".
QString WithSlash(QString APath) {
  if (!APath.endsWith(QLatin1Char('/'))) APath += QLatin1Char('/');
  return APath;
}

}  // namespace

void bwkTSettings::SetDefaults() {
  // Only tabled values change; AppTitle, AppKey, IsFirstRun and the folder paths keep what they
  // hold.
  for (const auto& s : IntegerSettings) this->*s.Field = s.Default;
  for (const auto& s : BoolSettings) this->*s.Field = s.Default;
  for (const auto& s : StringSettings) this->*s.Field = s.Default;
}

QStringList bwkTSettings::Load(ISettingsStore& AStore, const IFolders& AFolders, IFileSystem& AFiles) {
  QStringList problems;
  // The result of Open is kept because a stored IsFirstRun flag only counts from a store that
  // opened; the reads below run either way, and any value the store does not return takes its
  // default.
  const bool opened = AStore.Open(AppKey);
  if (!AStore.Problem().isEmpty()) problems << QStringLiteral("**Unable to read the settings: ") + AStore.Problem();

  // Only settings that do not exist at all make a first run: settings that
  // are unreadable, set aside or cut short belong to a user whose profiles the
  // first-run copies must not meet.
  IsFirstRun = AStore.IsNew() || (opened && AStore.ReadBool(QStringLiteral("IsFirstRun")).value_or(false));

  // Adds one problem line for each folder ForceFolders cannot create and carries on, so later
  // folders are still tried.
  const auto force = [&](const QString& AFolder) {
    if (!AFiles.ForceFolders(AFolder)) problems << QStringLiteral("**Unable to create the folder ") + AFolder;
  };
  RootPath = WithSlash(AFolders.ExecutableFolder());
  // Profiles, Logs and Trigger Summaries are created below this folder, and Backup inside
  // Profiles.
  DocumentsPath = WithSlash(AFolders.DocumentsFolder()) + QStringLiteral("Stickweave/");
  const QString& documents = DocumentsPath;
  ProfilesPath = documents + QStringLiteral("Profiles/");
  // Created in turn: Profiles, Logs, Trigger Summaries, then Backup; DxWareCfgPath is only
  // computed here, never created.
  force(ProfilesPath);
  LogPath = documents + QStringLiteral("Logs/");
  DxWareCfgPath = WithSlash(AFolders.ConfigFolder()) + QStringLiteral("3DxWare/");
  TriggerSummaryExportPath = documents + QStringLiteral("Trigger Summaries/");
  force(LogPath);
  force(TriggerSummaryExportPath);
  BackupDir = ProfilesPath + QStringLiteral("Backup/");
  force(BackupDir);
  // FindDataPath gets the raw executable folder and cleans it itself; BeepPath follows from
  // DataPath, so when no data folder is found the beep is looked for below the executable's
  // folder.
  DataPath = FindDataPath(AFolders.ExecutableFolder(), AFolders.DataFolders());
  BeepPath = DataPath + QStringLiteral("Sound/beep.wav");

  // The values are read after the paths, so a store that failed still leaves every folder set;
  // value_or puts in the row default for any name the store lacks.
  for (const auto& s : IntegerSettings) this->*s.Field = AStore.ReadInteger(QLatin1String(s.Name)).value_or(s.Default);
  for (const auto& s : BoolSettings) this->*s.Field = AStore.ReadBool(QLatin1String(s.Name)).value_or(s.Default);
  for (const auto& s : StringSettings) this->*s.Field = AStore.ReadString(QLatin1String(s.Name)).value_or(s.Default);
  // Empty when the store reported no problem and every folder was created.
  return problems;
}

bool bwkTSettings::Save(ISettingsStore& AStore) const {
  // Nothing is written when the store cannot be opened.
  if (!AStore.Open(AppKey)) return false;
  // Always stored as false, so a later Load sees a first run only through a new store.
  AStore.WriteBool(QStringLiteral("IsFirstRun"), false);
  // ExePath and BackupDir are written for other readers of the store; Load computes both and never
  // reads them back.
  AStore.WriteString(QStringLiteral("ExePath"), RootPath);
  for (const auto& s : IntegerSettings) AStore.WriteInteger(QLatin1String(s.Name), this->*s.Field);
  for (const auto& s : BoolSettings) AStore.WriteBool(QLatin1String(s.Name), this->*s.Field);
  for (const auto& s : StringSettings) AStore.WriteString(QLatin1String(s.Name), this->*s.Field);
  AStore.WriteString(QStringLiteral("BackupDir"), BackupDir);
  // The result is Flush's; the individual writes are not checked.
  return AStore.Flush();
}

QString bwkTSettings::FindDataPath(const QString& AExeFolder, const QStringList& ADataFolders) {
  // cleanPath drops "." and ".." by name and any trailing slash: "/usr/local/bin/" becomes
  // "/usr/local/bin", whose share candidate below is "/usr/local/share/stickweave".
  const QString exe = QDir::cleanPath(AExeFolder);
  // A Themes folder beside the executable marks a run from the build tree, which wins over any
  // installed copy.
  if (QFileInfo(exe + QStringLiteral("/Themes")).isDir()) return WithSlash(exe);
  // Resolved by name, not through the file system: "bin/.." is the prefix.
  QStringList candidates{QDir::cleanPath(exe + QStringLiteral("/../share/stickweave"))};
  // Candidates are tried in list order: the prefix next to the executable first, then each of
  // ADataFolders in the order given.
  for (const QString& folder : ADataFolders) candidates << QDir::cleanPath(folder + QStringLiteral("/stickweave"));
  for (const QString& candidate : candidates)
    if (QFileInfo(candidate).isDir()) return WithSlash(candidate);
  return WithSlash(exe);
}

QStringList bwkTSettings::StoredNames() {
  // Same order as Save: the two fixed names, the table rows, then BackupDir; a name Save writes
  // outside the tables must be added here by hand.
  QStringList names{QStringLiteral("IsFirstRun"), QStringLiteral("ExePath")};
  for (const auto& s : IntegerSettings) names << QLatin1String(s.Name);
  for (const auto& s : BoolSettings) names << QLatin1String(s.Name);
  for (const auto& s : StringSettings) names << QLatin1String(s.Name);
  names << QStringLiteral("BackupDir");
  return names;
}
