#include "core/Settings.h"
#include "platform/linux/IniSettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString Key = QStringLiteral("\\Software\\Stickweave 5.5.0.1");

bwkTSettings LoadFrom(ISettingsStore& AStore, TSimPlatform& APlatform, const QString& AKey = Key,
                      QStringList* AProblems = nullptr) {
  bwkTSettings s;
  s.AppKey = AKey;
  const QStringList problems = s.Load(AStore, *APlatform.Folders, *APlatform.Files);
  if (AProblems != nullptr) *AProblems = problems;
  return s;
}

class SettingsTest : public ::testing::Test {
protected:
  QTemporaryDir Root;
  TSimPlatform Sim{Root.path()};
};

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
  EXPECT_EQ(s.ProfilesPath, docs + QStringLiteral("Profiles/"));
  EXPECT_EQ(s.LogPath, docs + QStringLiteral("Logs/"));
  EXPECT_EQ(s.TriggerSummaryExportPath, docs + QStringLiteral("Trigger Summaries/"));
  EXPECT_EQ(s.BackupDir, docs + QStringLiteral("Profiles/Backup/"));
  EXPECT_EQ(s.RootPath, Root.path() + QStringLiteral("/bin/"));
  EXPECT_EQ(s.BeepPath, Root.path() + QStringLiteral("/bin/Sound/beep.wav"));
  for (const QString& folder : {s.ProfilesPath, s.LogPath, s.TriggerSummaryExportPath, s.BackupDir})
    EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
}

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
  EXPECT_EQ(values[QStringLiteral("ExePath")], QVariant(s.RootPath));

  EXPECT_FALSE(LoadFrom(*Sim.Settings, Sim).IsFirstRun);
}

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

  const bwkTSettings other = LoadFrom(*Sim.Settings, Sim, QStringLiteral("\\Software\\Stickweave 5.5.0.2"));
  EXPECT_TRUE(other.IsFirstRun);
  EXPECT_EQ(other.frmMainWidth, 950);
}

TEST_F(SettingsTest, BackupDirIsWrittenButNeverReadBack) {
  bwkTSettings s = LoadFrom(*Sim.Settings, Sim);
  s.BackupDir = Root.path() + QStringLiteral("/elsewhere/");
  ASSERT_TRUE(s.Save(*Sim.Settings));
  EXPECT_EQ(Sim.Settings->Keys[Key][QStringLiteral("BackupDir")], QVariant(s.BackupDir));
  EXPECT_EQ(LoadFrom(*Sim.Settings, Sim).BackupDir, s.ProfilesPath + QStringLiteral("Backup/"));
}

TEST_F(SettingsTest, AStoreThatCannotBeOpenedGivesDefaultsAndAProblem) {
  Sim.Settings->FailOpen = true;
  QStringList problems;
  const bwkTSettings s = LoadFrom(*Sim.Settings, Sim, Key, &problems);
  EXPECT_EQ(s.frmMainWidth, 950);
  EXPECT_TRUE(s.IsFirstRun);
  ASSERT_EQ(problems.size(), 1);
  EXPECT_TRUE(problems[0].startsWith(QStringLiteral("**Unable to read the settings: ")));
  EXPECT_FALSE(s.Save(*Sim.Settings));
}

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

TEST_F(SettingsTest, CorruptIniFileIsSetAsideAndDefaultsUsed) {
  const QString folder = Root.path() + QStringLiteral("/config");
  QDir().mkpath(folder);
  const QString path = TIniSettingsStore::FileFor(folder, Key);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray garbage("[General\nfrmMainWidth=1300\n\"unterminated=\x01\x02\n[[[\n");
  file.write(garbage);
  file.close();

  TIniSettingsStore store(folder);
  QStringList problems;
  bwkTSettings s = LoadFrom(store, Sim, Key, &problems);
  ASSERT_EQ(problems.size(), 1) << "the corrupt file must be reported";
  EXPECT_TRUE(problems[0].contains(QStringLiteral(".bad")));
  EXPECT_EQ(s.frmMainWidth, 950);
  ASSERT_TRUE(s.Save(store));

  QFile aside(path + QStringLiteral(".bad"));
  ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
  EXPECT_EQ(aside.readAll(), garbage) << "what the user had is kept";
}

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

}  // namespace
