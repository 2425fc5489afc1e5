/*
 * Tests how bwkTSettings loads from and saves to a settings store. Covered cases are defaults and
 * created folders on a first start, round trips through the in-memory store and the INI-file
 * store, separation by key, and stores that cannot open, hold values of the wrong type, are
 * corrupt or oversized, or meet a full disk. The fixture gives each test a fresh temporary root
 * and a TSimPlatform built on it; its Settings store, Folders and Files feed Load. Further tests
 * cover how the data path is picked among the executable's folder, a share folder beside it and
 * XDG data folders, and how XdgDataFolders parses its variable.
 */
#include "core/Settings.h"
#include "platform/linux/IniSettingsStore.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/sim/SimPlatform.h"
#include "tests/fixtures/FileSizeLimit.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

namespace {

// Key under which values are read and written; another key holds a wholly separate set of values,
// as EachBuildKeepsItsOwnValues shows.
const QString Key = QStringLiteral("\\Software\\Stickweave 5.5.0.1");

// Sets the key before Load, since Load reads under AppKey. Problems from Load are copied out only
// when AProblems is given, so most callers ignore them.
bwkTSettings LoadFrom(ISettingsStore& AStore, TSimPlatform& APlatform, const QString& AKey = Key,
                      QStringList* AProblems = nullptr) {
  bwkTSettings s;
  s.AppKey = AKey;
  const QStringList problems = s.Load(AStore, *APlatform.Folders, *APlatform.Files);
  if (AProblems != nullptr) *AProblems = problems;
  return s;
}

// Root is declared before Sim, and members are initialised in declaration order, so Root's path
// already exists when Sim is built from it.
class SettingsTest : public ::testing::Test {
protected:
  QTemporaryDir Root;
  TSimPlatform Sim{Root.path()};
};

// With an empty store every value takes its default. All paths derive from the simulated root:
// documents under Root/Documents/<app folder>/ and the executable folder Root/bin/. Load also
// creates the four working folders.
TEST_F(SettingsTest, FirstStartGivesDefaultsAndCreatesFolders) {
  const bwkTSettings s = LoadFrom(*Sim.Settings, Sim);
  EXPECT_TRUE(s.IsFirstRun);
  EXPECT_EQ(s.frmMainWidth, 950);
  EXPECT_EQ(s.frmMainHeight, 651);
  EXPECT_EQ(s.RecentTab, 1);
  EXPECT_EQ(s.ActiveProfileIndex, 1);
  EXPECT_EQ(s.VoiceLanguage, -1);
  EXPECT_EQ(s.VoiceThreshold, 70);
  EXPECT_EQ(s.UDPServerPort, 50001);
  EXPECT_EQ(s.TCPIPServerPort, QStringLiteral("50003"));
  EXPECT_EQ(s.Theme, QStringLiteral("Material Dark"));
  EXPECT_EQ(s.BindResetDriver, QStringLiteral("Reset drivers"));
  EXPECT_EQ(s.RecentKeyboardTesterText, QStringLiteral("Hello World."));
  EXPECT_TRUE(s.DxWareEnabled);
  EXPECT_TRUE(s.ShowHints);
  EXPECT_TRUE(s.OutputButtonsFolded);
  EXPECT_TRUE(s.BackupLogsEnabled);
  EXPECT_TRUE(s.LogShowDevice);
  EXPECT_FALSE(s.VoiceEnabled);
  EXPECT_FALSE(s.StayOnTop);

  const QString docs = Root.path() + QStringLiteral("/Documents/Stickweave/");
  EXPECT_EQ(s.DocumentsPath, docs);
  EXPECT_EQ(s.ProfilesPath, docs + QStringLiteral("Profiles/"));
  EXPECT_EQ(s.LogPath, docs + QStringLiteral("Logs/"));
  EXPECT_EQ(s.TriggerSummaryExportPath, docs + QStringLiteral("Trigger Summaries/"));
  EXPECT_EQ(s.BackupDir, docs + QStringLiteral("Profiles/Backup/"));
  // No share folder exists in this layout, so the beep file lies under the executable's folder
  // (compare BeepPathIsUnderTheDataPath).
  EXPECT_EQ(s.RootPath, Root.path() + QStringLiteral("/bin/"));
  EXPECT_EQ(s.BeepPath, Root.path() + QStringLiteral("/bin/Sound/beep.wav"));
  for (const QString& folder : {s.ProfilesPath, s.LogPath, s.TriggerSummaryExportPath, s.BackupDir})
    EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
}

// Save writes every name that StoredNames lists. Booleans go in as integers 0 or 1,
// TCPIPServerPort as a string and UDPServerPort as an int. IsFirstRun is written as 0, so the next
// load no longer counts as a first start.
TEST_F(SettingsTest, SaveWritesEveryValueWithItsTypeAndEndsTheFirstRun) {
  bwkTSettings s = LoadFrom(*Sim.Settings, Sim);
  ASSERT_TRUE(s.Save(*Sim.Settings));
  const auto& values = Sim.Settings->Keys[Key];
  for (const QString& name : bwkTSettings::StoredNames()) EXPECT_TRUE(values.contains(name)) << name.toStdString();
  EXPECT_EQ(values[QStringLiteral("IsFirstRun")], QVariant(0));
  EXPECT_EQ(values[QStringLiteral("StayOnTop")], QVariant(0));
  EXPECT_EQ(values[QStringLiteral("ShowHints")], QVariant(1));
  EXPECT_EQ(values[QStringLiteral("TCPIPServerPort")].typeId(), QMetaType::QString);
  EXPECT_EQ(values[QStringLiteral("UDPServerPort")].typeId(), QMetaType::Int);
  // ExePath holds the executable folder found at load time.
  EXPECT_EQ(values[QStringLiteral("ExePath")], QVariant(s.RootPath));

  EXPECT_FALSE(LoadFrom(*Sim.Settings, Sim).IsFirstRun);
}

// Values that differ from the defaults, including a negative window position and text with a
// comma, must survive Save and a fresh Load.
TEST_F(SettingsTest, RoundTripKeepsChangedValues) {
  bwkTSettings s = LoadFrom(*Sim.Settings, Sim);
  s.frmMainLeft = -20;
  s.VoiceMuted = true;
  s.VoicePrefix = QStringLiteral("computer, please");
  s.TCPIPServerPort = QStringLiteral("6000");
  s.LogShowScript = false;
  s.RecentKeyboardTestInterkeyDelay = 999;
  ASSERT_TRUE(s.Save(*Sim.Settings));

  const bwkTSettings back = LoadFrom(*Sim.Settings, Sim);
  EXPECT_EQ(back.frmMainLeft, -20);
  EXPECT_TRUE(back.VoiceMuted);
  EXPECT_EQ(back.VoicePrefix, QStringLiteral("computer, please"));
  EXPECT_EQ(back.TCPIPServerPort, QStringLiteral("6000"));
  EXPECT_FALSE(back.LogShowScript);
  EXPECT_EQ(back.RecentKeyboardTestInterkeyDelay, 999);
}

TEST_F(SettingsTest, EachBuildKeepsItsOwnValues) {
  bwkTSettings s = LoadFrom(*Sim.Settings, Sim);
  s.frmMainWidth = 1200;
  ASSERT_TRUE(s.Save(*Sim.Settings));

  // The same store under another key holds nothing yet, so it reads as a first start with default
  // sizes.
  const bwkTSettings other = LoadFrom(*Sim.Settings, Sim, QStringLiteral("\\Software\\Stickweave 5.5.0.2"));
  EXPECT_TRUE(other.IsFirstRun);
  EXPECT_EQ(other.frmMainWidth, 950);
}

// Save stores the changed BackupDir, but Load always recomputes it as ProfilesPath + "Backup/".
TEST_F(SettingsTest, BackupDirIsWrittenButNeverReadBack) {
  bwkTSettings s = LoadFrom(*Sim.Settings, Sim);
  s.BackupDir = Root.path() + QStringLiteral("/elsewhere/");
  ASSERT_TRUE(s.Save(*Sim.Settings));
  EXPECT_EQ(Sim.Settings->Keys[Key][QStringLiteral("BackupDir")], QVariant(s.BackupDir));
  EXPECT_EQ(LoadFrom(*Sim.Settings, Sim).BackupDir, s.ProfilesPath + QStringLiteral("Backup/"));
}

TEST_F(SettingsTest, AStoreThatCannotBeOpenedGivesDefaultsAndAProblem) {
  // With opening forced to fail, Load keeps the defaults and reports exactly one problem, and Save
  // then returns false.
  Sim.Settings->FailOpen = true;
  QStringList problems;
  const bwkTSettings s = LoadFrom(*Sim.Settings, Sim, Key, &problems);
  EXPECT_EQ(s.frmMainWidth, 950);
  EXPECT_TRUE(s.IsFirstRun);
  ASSERT_EQ(problems.size(), 1);
  EXPECT_TRUE(problems[0].startsWith(QStringLiteral("**Unable to read the settings: ")));
  EXPECT_FALSE(s.Save(*Sim.Settings));
}

// The first store goes out of its braces before its file is read raw and then reopened. The raw
// text shows booleans stored as 1 or 0. Quotes and commas in a string must come back unchanged.
TEST_F(SettingsTest, IniFileRoundTripStoresBooleansAsNumbers) {
  const QString folder = Root.path() + QStringLiteral("/config");
  {
    TIniSettingsStore store(folder);
    bwkTSettings s = LoadFrom(store, Sim);
    s.VoiceMouseCoords = QStringLiteral("grab, the \"mouse\"");
    s.StayOnTop = true;
    ASSERT_TRUE(s.Save(store));
  }
  QFile file(TIniSettingsStore::FileFor(folder, Key));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("StayOnTop=1"));
  EXPECT_TRUE(text.contains("IsFirstRun=0"));
  EXPECT_TRUE(text.contains("UDPServerPort=50001"));

  TIniSettingsStore again(folder);
  const bwkTSettings back = LoadFrom(again, Sim);
  EXPECT_FALSE(back.IsFirstRun);
  EXPECT_TRUE(back.StayOnTop);
  EXPECT_EQ(back.VoiceMouseCoords, QStringLiteral("grab, the \"mouse\""));
}

// Each unreadable value falls back on its own: "wide" leaves the width at 950 while the height 700
// is kept. "yes please" gives false. None of this counts as a problem.
TEST_F(SettingsTest, IniValueOfTheWrongTypeFallsBackToItsDefaultAlone) {
  const QString folder = Root.path() + QStringLiteral("/config");
  QDir().mkpath(folder);
  QFile file(TIniSettingsStore::FileFor(folder, Key));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[General]\nfrmMainWidth=wide\nfrmMainHeight=700\nStayOnTop=yes please\n");
  file.close();

  TIniSettingsStore store(folder);
  QStringList problems;
  const bwkTSettings s = LoadFrom(store, Sim, Key, &problems);
  EXPECT_TRUE(problems.isEmpty());
  EXPECT_EQ(s.frmMainWidth, 950);
  EXPECT_EQ(s.frmMainHeight, 700);
  EXPECT_FALSE(s.StayOnTop);
}

// Writes raw bytes to the INI file for Key, creating the folder first, and returns its path. A
// failed open is recorded without stopping the test. The file closes when QFile leaves scope.
QString WriteIni(const QString& AFolder, const QByteArray& AText) {
  QDir().mkpath(AFolder);
  const QString path = TIniSettingsStore::FileFor(AFolder, Key);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AText);
  return path;
}

// A marker is returned on failure, so comparisons fail visibly instead of matching empty content.
QByteArray ReadFile(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Runs three loads: garbage, a file with a 5 MiB value, then the same garbage again. Each must set
// the file aside under path + ".bad-...", report it once, use defaults and let Save write a fresh
// file. Because the third text repeats the first, three kept copies prove that set-aside names
// never collide.
TEST_F(SettingsTest, CorruptOrOversizedIniFileIsSetAsideAndDefaultsUsed) {
  const QString folder = Root.path() + QStringLiteral("/config");
  const QByteArray garbage("[General\nfrmMainWidth=1300\n\"unterminated=\x01\x02\n[[[\n");
  const QByteArray oversized = "[General]\nfrmMainWidth=1300\nVoicePrefix=" + QByteArray(5 * 1024 * 1024, 'a') + "\n";
  QStringList asideTexts;
  for (const QByteArray& text : {garbage, oversized, garbage}) {
    const QString path = WriteIni(folder, text);
    TIniSettingsStore store(folder);
    QStringList problems;
    bwkTSettings s = LoadFrom(store, Sim, Key, &problems);
    ASSERT_EQ(problems.size(), 1) << "the set-aside file must be reported";
    EXPECT_TRUE(problems[0].contains(QStringLiteral("it was kept as ") + path + QStringLiteral(".bad-"))) << problems[0].toStdString();
    EXPECT_EQ(s.frmMainWidth, 950);
    ASSERT_TRUE(s.Save(store));
    EXPECT_TRUE(ReadFile(path).contains("frmMainWidth=950"));
    // The first 40 bytes, read as Latin-1, identify each input among the kept copies.
    asideTexts << QString::fromLatin1(text.left(40));
  }
  // Each start kept its own copy: an earlier set-aside file is never replaced.
  QDir dir(folder);
  const QStringList aside = dir.entryList({QStringLiteral("*.bad-*")}, QDir::Files, QDir::Name);
  ASSERT_EQ(aside.size(), 3) << aside.join(QLatin1Char(' ')).toStdString();
  QStringList keptTexts;
  for (const QString& name : aside) keptTexts << QString::fromLatin1(ReadFile(folder + QLatin1Char('/') + name).left(40));
  keptTexts.sort();
  asideTexts.sort();
  EXPECT_EQ(keptTexts, asideTexts) << "what the user had is kept, byte for byte";
}

// Strings full of INI-special characters, control characters and non-Latin text are written
// through the store, then read back both by Qt's own INI reader and by a new store. Both must see
// exactly what was written. Keys and sections already in the file must survive the rewrite.
TEST_F(SettingsTest, IniStringsRoundTripThroughQtsReader) {
  const QString folder = Root.path() + QStringLiteral("/config");
  const QString path = WriteIni(folder, "[General]\nSome%20Key=kept\n[Other]\nlist=a, b\n");
  const QStringList values = {QString(), QStringLiteral("plain"), QStringLiteral("a, b,c"), QStringLiteral("  both ends  "),
                              QStringLiteral("semi;colon=eq#hash"), QStringLiteral("quote \" and \\ back\\slash\\"),
                              QStringLiteral("@at start"), QStringLiteral("@@two"), QStringLiteral("@Invalid()"),
                              QStringLiteral("line\nbreak\r\ttab"), QString(QChar(1)) + QStringLiteral("abc") + QChar(0x1f) + QStringLiteral("F9"),
                              QStringLiteral("[General]"), QStringLiteral("%41 \u00fc \u2013 \u65e5\u672c \U0001F600")};
  {
    TIniSettingsStore store(folder);
    // Open must succeed before any write. Flush puts the file on disk, and Problem explains a
    // failure.
    ASSERT_TRUE(store.Open(Key));
    for (int i = 0; i < values.size(); ++i) store.WriteString(QStringLiteral("Value%1").arg(i), values[i]);
    store.WriteInteger(QStringLiteral("Number"), -42);
    ASSERT_TRUE(store.Flush()) << store.Problem().toStdString();
  }
  // QSettings reads the same file after the writing store has gone out of scope.
  const QSettings qt(path, QSettings::IniFormat);
  ASSERT_EQ(qt.status(), QSettings::NoError);
  TIniSettingsStore again(folder);
  ASSERT_TRUE(again.Open(Key));
  for (int i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i].toStdString());
    EXPECT_EQ(qt.value(QStringLiteral("Value%1").arg(i)), QVariant(values[i]));
    EXPECT_EQ(again.ReadString(QStringLiteral("Value%1").arg(i)), values[i]);
  }
  EXPECT_EQ(again.ReadInteger(QStringLiteral("Number")), -42);
  // Qt decodes %20 in the stored key name into a space.
  EXPECT_EQ(qt.value(QStringLiteral("Some Key")), QVariant(QStringLiteral("kept"))) << "values of others are kept";
  // Qt's reader treats the unquoted "a, b" already in the file as a two-item list.
  EXPECT_EQ(qt.value(QStringLiteral("Other/list")), QVariant(QStringList{"a", "b"}));
}

// Save is attempted only while the 64-byte size limit object lives. It must return false and leave
// Problem naming the write call, the path and the system's error text. The old file stays byte for
// byte, and no temporary file is left beside it.
TEST_F(SettingsTest, IniSaveOnAFullDiskKeepsTheOldFileAndSaysWhy) {
  const QString folder = Root.path() + QStringLiteral("/config");
  const QString path = WriteIni(folder, "[General]\nIsFirstRun=0\nfrmMainWidth=1300\n");
  TIniSettingsStore store(folder);
  bwkTSettings s = LoadFrom(store, Sim);
  EXPECT_EQ(s.frmMainWidth, 1300);
  bool saved = true;
  {
    const TFileSizeLimit full(64);
    saved = s.Save(store);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(store.Problem(), QStringLiteral("write(") + path + QStringLiteral("): File too large"));
  EXPECT_EQ(ReadFile(path), QByteArray("[General]\nIsFirstRun=0\nfrmMainWidth=1300\n"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()}) << "no stray new file";
}

// Only a missing file or one that explicitly sets IsFirstRun=1 means a first start. A file that
// exists but is truncated, empty, corrupt, oversized or replaced by a folder does not.
TEST_F(SettingsTest, OnlySettingsThatDoNotExistMakeAFirstRun) {
  struct TCase {
    const char* Name;
    std::function<void(const QString& APath)> Prepare;
    bool FirstRun;
  };
  // Returns a Prepare function that captures the bytes by value and writes them to the given path.
  const auto write = [](const QByteArray& AText) {
    return [AText](const QString& APath) {
      QFile file(APath);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(AText);
    };
  };
  const TCase cases[] = {
      {"missing", [](const QString&) {}, true},
      {"ended the first run", write("[General]\nIsFirstRun=0\n"), false},
      {"asks for a first run", write("[General]\nIsFirstRun=1\n"), true},
      {"cut short before IsFirstRun", write("[General]\nfrmMainWidth=13"), false},
      {"empty", write(""), false},
      {"corrupt, set aside", write("[General\n\"x=\x01\n[[[\n"), false},
      {"too large, set aside", write("[General]\nVoicePrefix=" + QByteArray(5 * 1024 * 1024, 'a') + "\n"), false},
      {"a folder, unreadable", [](const QString& APath) { ASSERT_TRUE(QDir().mkpath(APath)); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own folder named after the case, so set-aside files from one case cannot
    // affect another.
    const QString folder = Root.path() + QStringLiteral("/config-") + QString::fromLatin1(c.Name);
    QDir().mkpath(folder);
    c.Prepare(TIniSettingsStore::FileFor(folder, Key));
    TIniSettingsStore store(folder);
    EXPECT_EQ(LoadFrom(store, Sim).IsFirstRun, c.FirstRun);
  }

  // Stored settings that cannot be opened are not a first run either.
  Sim.Settings->Keys[Key][QStringLiteral("IsFirstRun")] = 0;
  // Stored IsFirstRun=0 in a store that cannot open still reads as not a first start.
  Sim.Settings->FailOpen = true;
  EXPECT_FALSE(LoadFrom(*Sim.Settings, Sim).IsFirstRun);
}

// A plain file stands at the folder's path, so nothing can be opened or created there. The result
// is one problem, default values and a failing Save.
TEST_F(SettingsTest, UnreadableSettingsFolderGivesDefaults) {
  // A file where the folder should be: nothing can be opened or created.
  const QString folder = Root.path() + QStringLiteral("/blocked");
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TIniSettingsStore store(folder);
  QStringList problems;
  const bwkTSettings s = LoadFrom(store, Sim, Key, &problems);
  EXPECT_EQ(problems.size(), 1);
  EXPECT_EQ(s.pcMacrosHeight, 250);
  EXPECT_FALSE(s.Save(store));
}

// The folders and files a layout makes, and the data path found in it; paths
// are below a scratch root ("@"). Only Themes/ makes the executable's folder a
// build tree, and only folders count.
TEST(SettingsDataPath, FirstOfBuildTreePrefixAndXdgFolders) {
  // Folders and Files are created below a scratch root. DataFolders is the XDG list, and Expected
  // is the path FindDataPath must return; '@' in all of them is replaced by the root.
  struct TCase {
    const char* Name;
    QStringList Folders;
    QStringList Files;
    QStringList DataFolders;
    const char* Expected;
  };
  const QStringList xdg{QStringLiteral("@/xdg1"), QStringLiteral("@/xdg2")};
  // Cases in priority order: bin/Themes makes bin the answer, then share/<app folder> beside bin,
  // then the first XDG folder that holds the app folder, and bin otherwise. A file with one of
  // these names never counts.
  const TCase cases[] = {
      {"build tree", {"bin/Themes", "share/stickweave", "xdg1/stickweave"}, {}, xdg, "@/bin/"},
      {"prefix", {"bin/Sound", "share/stickweave", "xdg1/stickweave"}, {}, xdg, "@/share/stickweave/"},
      {"first XDG folder holding it", {"bin", "xdg1", "xdg2/stickweave"}, {}, xdg, "@/xdg2/stickweave/"},
      {"XDG order", {"bin", "xdg1/stickweave", "xdg2/stickweave"}, {}, xdg, "@/xdg1/stickweave/"},
      {"none: the executable's folder", {"bin/Sound", "share"}, {}, xdg, "@/bin/"},
      {"files named like the folders", {"bin", "share", "xdg1"}, {"bin/Themes", "share/stickweave", "xdg1/stickweave"}, xdg, "@/bin/"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir root;
    // The lambda takes its argument by value because replace changes the string in place.
    const auto at = [&](QString APath) { return APath.replace(QLatin1Char('@'), root.path()); };
    for (const QString& folder : c.Folders) ASSERT_TRUE(QDir().mkpath(root.path() + QLatin1Char('/') + folder));
    for (const QString& file : c.Files) ASSERT_TRUE(QFile(root.path() + QLatin1Char('/') + file).open(QIODevice::WriteOnly));
    QStringList dataFolders;
    for (const QString& folder : c.DataFolders) dataFolders << at(folder);
    EXPECT_EQ(bwkTSettings::FindDataPath(root.path() + QStringLiteral("/bin"), dataFolders), at(QLatin1String(c.Expected)));
  }
}

// Load takes the data folders from the platform; the sound file is found there.
TEST_F(SettingsTest, BeepPathIsUnderTheDataPath) {
  // A share folder beside bin becomes the data path, and the beep file moves to its Sound
  // subfolder.
  ASSERT_TRUE(QDir().mkpath(Root.path() + QStringLiteral("/share/stickweave")));
  const bwkTSettings installed = LoadFrom(*Sim.Settings, Sim);
  EXPECT_EQ(installed.RootPath, Root.path() + QStringLiteral("/bin/"));
  EXPECT_EQ(installed.DataPath, Root.path() + QStringLiteral("/share/stickweave/"));
  EXPECT_EQ(installed.BeepPath, Root.path() + QStringLiteral("/share/stickweave/Sound/beep.wav"));

  // After removing share and pointing the simulated DataDirs at a new folder, the next Load finds
  // the XDG folder. This shows that Load reads the data folders from the platform each time.
  Sim.Folders->DataDirs = {Root.path() + QStringLiteral("/xdg")};
  ASSERT_TRUE(QDir(Root.path() + QStringLiteral("/share")).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(Root.path() + QStringLiteral("/xdg/stickweave")));
  EXPECT_EQ(LoadFrom(*Sim.Settings, Sim).DataPath, Root.path() + QStringLiteral("/xdg/stickweave/"));
}

// The colon-separated list keeps only absolute entries, dropping a trailing slash. If the value is
// empty or nothing absolute remains, the two standard folders are used.
TEST(XdgDataFolders, AbsoluteEntriesOrTheDefault) {
  const QStringList defaults{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
  EXPECT_EQ(XdgDataFolders(QString()), defaults);
  EXPECT_EQ(XdgDataFolders(QStringLiteral("::relative/share:")), defaults);
  EXPECT_EQ(XdgDataFolders(QStringLiteral("/opt/share/:relative:/usr/share")),
            (QStringList{QStringLiteral("/opt/share"), QStringLiteral("/usr/share")}));
}

}  // namespace
