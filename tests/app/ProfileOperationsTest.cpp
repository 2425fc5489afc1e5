/*
 * Checks profile handling over a temporary folder: loading at startup, creating, duplicating,
 * renaming and deleting profiles, backups, trigger summary export, curve groups of a profile and
 * of a device, files that cannot be read whole, and legacy import. The fixture points the
 * settings' profile, backup and summary paths into the temporary root. It hands TProfileOperations
 * the simulated platform's files and clock and a logger that records each message as "LABEL>
 * text". Most tests write profile files, call LoadAtStartup to list and open one, then run an
 * operation and check its TOutcome, the log and the files on disk. The simulated files service can
 * be told to fail copies, moves to the trash or renames.
 */
#include "app/ProfileOperations.h"
#include "core/ProfileFile.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class ProfileOperationsTest : public ::testing::Test {
protected:
  ProfileOperationsTest() {
    Settings.SetDefaults();
    // Both paths end in "/" because file and folder names are appended to them directly.
    Settings.ProfilesPath = Root.path() + QStringLiteral("/Profiles/");
    Settings.BackupDir = Settings.ProfilesPath + QStringLiteral("Backup/");
    Settings.TriggerSummaryExportPath = Root.path() + QStringLiteral("/Summaries/");
    // Only the profiles folder is made here; the backup and summary folders appear only when an
    // operation writes to them.
    QDir().mkpath(Settings.ProfilesPath);
  }

  // The target app marks each file, so a test can tell which file was read. ASSERT_TRUE inside
  // this void helper leaves only the helper, not the test.
  void AddProfileFile(const QString& AName, const QString& ATargetApp = QString()) {
    TSKWProfile profile(AName, false);
    profile.TargetApp = ATargetApp;
    profile.FullPath = Settings.ProfilesPath + AName + QStringLiteral(".skwjson");
    ASSERT_TRUE(profile.Save().Ok());
  }

  // Sorted by name with letter case counting, so "Foo.SKWJSON" comes before "Foo.skwjson".
  QStringList Files(const QString& AFolder) const { return QDir(AFolder).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir Root;
  // The simulated platform is rooted in the temporary folder; deleted profiles land in its "Trash"
  // subfolder.
  TSimPlatform Sim{Root.path()};
  bwkTSettings Settings;
  QStringList Logged;
  // Each message is stored as its label, "> " and the text, such as "SYSTEM> Loaded Profile:
  // beta.".
  TProfileOperations Ops{Settings, *Sim.Platform.Files, *Sim.Platform.Clock,
                         [this](TLogType AType, const QString& AText) { Logged << LogLabel(AType) + QStringLiteral("> ") + AText; }};
};

TEST_F(ProfileOperationsTest, StartupLoadsTheRememberedProfileOrTheFirst) {
  // Each profile's name doubles as its target app.
  for (const char* name : {"Alpha", "beta", "Gamma"}) AddProfileFile(QLatin1String(name), QLatin1String(name));
  // The list is ordered ignoring case (Alpha, beta, Gamma), so index 1 opens beta.
  Ops.LoadAtStartup(1);
  EXPECT_EQ(Ops.Store().List, (QStringList{"Alpha", "beta", "Gamma"}));
  EXPECT_EQ(Ops.Current()->TargetApp, QStringLiteral("beta"));
  EXPECT_EQ(Logged.last(), QStringLiteral("SYSTEM> Loaded Profile: beta."));
  // An index past the end (3) or below zero (-1) falls back to the first profile.
  for (const int index : {3, -1}) {
    Ops.LoadAtStartup(index);
    EXPECT_EQ(Ops.SelectedIndex(), 0);
    EXPECT_EQ(Ops.Current()->Name, QStringLiteral("Alpha"));
  }
}

TEST_F(ProfileOperationsTest, NoProfileGivesTheDefaultWithItsCurveGroup) {
  // With the 3D mouse off, the default profile gets no axis binding.
  Settings.DxWareEnabled = false;
  Ops.LoadAtStartup(1);
  // Without any file there is no current profile until EnsureProfile makes one.
  EXPECT_EQ(Ops.Current(), nullptr);
  Ops.EnsureProfile();
  ASSERT_NE(Ops.Current(), nullptr);
  EXPECT_EQ(Ops.Current()->Name, QStringLiteral("Default"));
  ASSERT_EQ(Ops.Current()->CurveGroups.List.Count(), 1);
  EXPECT_EQ(Ops.Current()->CurveGroups.List.Key(0), QStringLiteral("Default"));
  EXPECT_EQ(Ops.Current()->OutputAxisGroup.Axis(TAxisID::aidTx)->SourceKey, QString()) << "3D mouse off: no binding";
  EXPECT_TRUE(Logged.contains(QStringLiteral("SCRIPT> Default Profile created: Default")));
  // EnsureProfile writes the default profile to disk, not just to memory.
  EXPECT_EQ(Files(Settings.ProfilesPath), QStringList{QStringLiteral("Default.skwjson")});
}

TEST_F(ProfileOperationsTest, CreateRefusesNamesThatClashInAnyLetterCase) {
  AddProfileFile(QStringLiteral("Flight"));
  Ops.LoadAtStartup(0);
  // "FLIGHT" clashes with "Flight" ignoring letter case; the refusal carries the caption "Error",
  // one line and a log entry.
  const TOutcome clash = Ops.Create(QStringLiteral("FLIGHT"));
  EXPECT_FALSE(clash.Ok);
  EXPECT_EQ(clash.Caption, QStringLiteral("Error"));
  EXPECT_EQ(clash.Lines, QStringList{QStringLiteral("The profile name already exists: FLIGHT")});
  EXPECT_EQ(Logged.last(), QStringLiteral("SCRIPT> **Profile name already exists"));
  // Names with path separators are refused, and nothing is written for them.
  EXPECT_FALSE(Ops.Create(QStringLiteral("../escape")).Ok);
  EXPECT_FALSE(Ops.Create(QStringLiteral("a/b")).Ok);
  EXPECT_EQ(Files(Settings.ProfilesPath), QStringList{QStringLiteral("Flight.skwjson")});

  // The name is trimmed and may hold brackets; the new profile is selected at index 1 and gets one
  // curve group, whose log line comes after the profile's.
  ASSERT_TRUE(Ops.Create(QStringLiteral("  Race [2] ")).Ok);
  EXPECT_EQ(Ops.Current()->Name, QStringLiteral("Race [2]"));
  EXPECT_EQ(Ops.Store().List, (QStringList{"Flight", "Race [2]"}));
  EXPECT_EQ(Ops.SelectedIndex(), 1);
  EXPECT_EQ(Ops.Current()->CurveGroups.List.Count(), 1);
  EXPECT_TRUE(Logged.contains(QStringLiteral("SCRIPT> Profile created: Race [2]")));
  EXPECT_EQ(Logged.last(), QStringLiteral("SCRIPT> Default Curve Group created: Default"));
}

TEST_F(ProfileOperationsTest, DuplicateAppendsUnderscoreOneUntilFree) {
  AddProfileFile(QStringLiteral("A"), QStringLiteral("target"));
  Ops.LoadAtStartup(0);
  // The copy is named by adding "_1", keeps the target app and becomes current.
  ASSERT_TRUE(Ops.Duplicate().Ok);
  EXPECT_EQ(Ops.Current()->Name, QStringLiteral("A_1"));
  EXPECT_EQ(Ops.Current()->TargetApp, QStringLiteral("target"));
  // Duplicating A again finds "A_1" taken, so "_1" is added once more: "A_1_1".
  Ops.Select(Ops.Store().IndexOf(QStringLiteral("A")));
  ASSERT_TRUE(Ops.Duplicate().Ok);
  EXPECT_EQ(Ops.Current()->Name, QStringLiteral("A_1_1"));
  EXPECT_EQ(Logged.last(), QStringLiteral("SYSTEM> Loaded Profile: A_1_1."));
  EXPECT_TRUE(Logged.contains(QStringLiteral("SCRIPT> Created Profile: A_1_1")));

  // With copies failing, the call reports failure and the list stays at its three profiles.
  Sim.Files->FailCopies = true;
  const TOutcome failed = Ops.Duplicate();
  EXPECT_FALSE(failed.Ok) << "a failed copy is reported, not passed off as done";
  EXPECT_EQ(Ops.Store().List.size(), 3);
}

TEST_F(ProfileOperationsTest, RenameChecksAndReloads) {
  AddProfileFile(QStringLiteral("One"));
  AddProfileFile(QStringLiteral("Two"));
  Ops.LoadAtStartup(0);
  // Renaming to the same name succeeds but does nothing, so only the startup load message is
  // logged.
  EXPECT_TRUE(Ops.Rename(QStringLiteral("One")).Ok);
  EXPECT_EQ(Logged.size(), 1) << "unchanged name: nothing happens";
  // "two" clashes with the existing "Two" ignoring letter case.
  EXPECT_FALSE(Ops.Rename(QStringLiteral("two")).Ok);
  ASSERT_TRUE(Ops.Rename(QStringLiteral("Three")).Ok);
  EXPECT_TRUE(Logged.contains(QStringLiteral("SCRIPT> Profile [One] renamed to [Three]")));
  EXPECT_EQ(Ops.Current()->Name, QStringLiteral("Three"));
  // The rename reaches the disk: One.skwjson becomes Three.skwjson.
  EXPECT_EQ(Files(Settings.ProfilesPath), (QStringList{"Three.skwjson", "Two.skwjson"}));
}

// A file "Foo.SKWJSON" was listed as Foo, read from "Foo.skwjson" (no such
// file) and saved there: a lower-case twin that hid the original for good.
TEST_F(ProfileOperationsTest, AnExtensionInAnotherLetterCaseIsTheSameFile) {
  // Written straight to disk with an upper-case extension, bypassing the operations.
  TSKWProfile upper(QStringLiteral("Foo"), false);
  upper.TargetApp = QStringLiteral("upper");
  upper.FullPath = Settings.ProfilesPath + QStringLiteral("Foo.SKWJSON");
  ASSERT_TRUE(upper.Save().Ok());
  Ops.LoadAtStartup(0);
  EXPECT_EQ(Ops.Store().List, QStringList{QStringLiteral("Foo")});
  EXPECT_EQ(Ops.Current()->TargetApp, QStringLiteral("upper"));
  // SetNotes saves, and the save goes back to "Foo.SKWJSON" with no second file beside it.
  Ops.SetNotes({QStringLiteral("changed")});
  EXPECT_EQ(Files(Settings.ProfilesPath), QStringList{QStringLiteral("Foo.SKWJSON")});
  ASSERT_EQ(Ops.BackupAll(), TBackupResult::brDone);
  // The backup name is the base name, an underscore, the simulated clock's stamp and a lower-case
  // extension.
  EXPECT_EQ(Files(Settings.BackupDir), QStringList{QStringLiteral("Foo_261212143055.skwjson")});

  // Twins made before this was so: listed once, both kept.
  AddProfileFile(QStringLiteral("Foo"), QStringLiteral("lower"));
  // With both files present, "Foo" is listed once and the lower-case file is the one read.
  Ops.LoadAtStartup(0);
  EXPECT_EQ(Ops.Store().List, QStringList{QStringLiteral("Foo")});
  EXPECT_EQ(Ops.Current()->TargetApp, QStringLiteral("lower"));
  EXPECT_EQ(Files(Settings.ProfilesPath), (QStringList{"Foo.SKWJSON", "Foo.skwjson"}));

  // Renaming, duplicating and deleting reach the file itself.
  ASSERT_TRUE(QFile::remove(Settings.ProfilesPath + QStringLiteral("Foo.skwjson")));
  Ops.LoadAtStartup(0);
  ASSERT_TRUE(Ops.Rename(QStringLiteral("Bar")).Ok);
  EXPECT_EQ(Files(Settings.ProfilesPath), QStringList{QStringLiteral("Bar.skwjson")});
  EXPECT_EQ(Ops.Current()->TargetApp, QStringLiteral("upper"));
}

TEST_F(ProfileOperationsTest, DeletingTheLastProfileLeavesTheDefault) {
  AddProfileFile(QStringLiteral("Only"));
  Ops.LoadAtStartup(0);
  // Deleting moves the file into the trash, and a default profile takes its place since none
  // remain.
  ASSERT_TRUE(Ops.Delete().Ok);
  EXPECT_TRUE(QFile::exists(Root.path() + QStringLiteral("/Trash/Only.skwjson"))) << "recoverable from the trash";
  EXPECT_EQ(Ops.Current()->Name, QStringLiteral("Default"));
  EXPECT_EQ(Ops.Current()->CurveGroups.List.Count(), 1);

  // If the trash move fails, the delete reports failure and the default profile stays listed.
  Sim.Files->FailTrash = true;
  EXPECT_FALSE(Ops.Delete().Ok);
  EXPECT_EQ(Ops.Store().List, QStringList{QStringLiteral("Default")});
}

TEST_F(ProfileOperationsTest, BackupUsesOneStampAndReportsWhatHappened) {
  const QString success = QStringLiteral("SYSTEM> Backup completed successfully.");
  // Without profiles the result is brNothing, and only the "No profiles" message is logged.
  EXPECT_EQ(Ops.BackupAll(), TBackupResult::brNothing);
  EXPECT_EQ(Logged, QStringList{QStringLiteral("SYSTEM> No profiles to back up.")}) << "no success without a copy";

  for (const char* name : {"A", "B", "C"}) AddProfileFile(QLatin1String(name));
  Ops.LoadAtStartup(0);
  ASSERT_EQ(Ops.BackupAll(), TBackupResult::brDone);
  // All three copies share one stamp taken once for the whole backup.
  EXPECT_EQ(Files(Settings.BackupDir),
            (QStringList{"A_261212143055.skwjson", "B_261212143055.skwjson", "C_261212143055.skwjson"}));
  EXPECT_EQ(Logged.last(), success);

  // One copy that fails makes the whole backup a failure, each failure logged with its reason.
  Logged.clear();
  QFile::remove(Settings.BackupDir + QStringLiteral("B_261212143055.skwjson"));
  // A non-empty folder with the name B's copy needs blocks that one copy.
  ASSERT_TRUE(QDir().mkpath(Settings.BackupDir + QStringLiteral("B_261212143055.skwjson/in the way")));
  // One failed copy turns the whole result into brFailed, logging one "Backup failed." line and
  // one "Unable to copy" line naming the source.
  EXPECT_EQ(Ops.BackupAll(), TBackupResult::brFailed);
  EXPECT_EQ(Logged.count(QStringLiteral("SYSTEM> **Backup failed.")), 1);
  EXPECT_EQ(Logged.filter(QStringLiteral("SYSTEM> **Unable to copy ") + Settings.ProfilesPath + QStringLiteral("B.skwjson to ")).size(), 1);
  EXPECT_FALSE(Logged.contains(success));

  Logged.clear();
  // With every copy failing, each of the three profiles logs its own failure.
  Sim.Files->FailCopies = true;
  EXPECT_EQ(Ops.BackupAll(), TBackupResult::brFailed);
  EXPECT_EQ(Logged.count(QStringLiteral("SYSTEM> **Backup failed.")), 3);
  EXPECT_FALSE(Logged.contains(success));
}

TEST_F(ProfileOperationsTest, TheDefaultProfileIsReportedOnlyOnceWritten) {
  // A file where the profiles folder should be: nothing can be written there.
  Settings.ProfilesPath = Root.path() + QStringLiteral("/blocked/");
  // A plain file named "blocked" sits where the profiles folder should be, so no profile can be
  // saved inside it.
  QFile blocker(Root.path() + QStringLiteral("/blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The profile still exists in memory, but the failed save is logged and no "created" message
  // follows.
  Ops.EnsureProfile();
  ASSERT_NE(Ops.Current(), nullptr);
  EXPECT_TRUE(Logged.filter(QStringLiteral("SYSTEM> **Unable to save profile: open(") + Settings.ProfilesPath + QStringLiteral("Default.skwjson")).size() > 0)
      << Logged.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Logged.filter(QStringLiteral("Default Profile created")).isEmpty());
  EXPECT_TRUE(Logged.filter(QStringLiteral("Default Curve Group created")).isEmpty());
}

TEST_F(ProfileOperationsTest, TriggerSummaryExport) {
  AddProfileFile(QStringLiteral("P"));
  Ops.LoadAtStartup(0);
  QString file;
  // An empty summary returns no caption and leaves the file name empty.
  EXPECT_TRUE(Ops.ExportTriggerSummary(file).Caption.isEmpty());
  EXPECT_TRUE(file.isEmpty()) << "an empty summary writes nothing";

  const int m = Ops.Current()->AddMacro(QStringLiteral("Fire"), true);
  // In the summary the key "V3DK_FIT" is written as "Fit". The voice phrase "one, two" has its
  // comma replaced by " - ", keeping the following space, which gives "one -  two".
  Ops.Current()->AddTrigger(m, QStringLiteral("BUTTON_MULTI"), QStringLiteral("[DxWare].V3DK_FIT+[Pad].B02"), true);
  Ops.Current()->AddTrigger(m, QStringLiteral("VOICE"), QStringLiteral("one, two"), true);
  const TOutcome outcome = Ops.ExportTriggerSummary(file);
  EXPECT_EQ(outcome.Lines, (QStringList{"Successfully exported the trigger summary to", file}));
  QFile csv(file);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray written = csv.readAll();
  // Prints the written bytes if a later check fails.
  SCOPED_TRACE(written.toStdString());
  // The first readAll left the file at its end, so it is rewound before reading again.
  csv.seek(0);
  EXPECT_EQ(csv.readAll(), QByteArray("Fire,Press the buttons \"[DxWare].Fit+[Pad].B02\" simultaneously.\n"
                                      "Fire,Say \"one -  two\"\n"));
}

TEST_F(ProfileOperationsTest, CurveGroupsOfTheProfile) {
  AddProfileFile(QStringLiteral("P"));
  Ops.LoadAtStartup(0);
  ASSERT_TRUE(Ops.NewCurveGroup(QStringLiteral("b")).Ok);
  ASSERT_TRUE(Ops.NewCurveGroup(QStringLiteral("A")).Ok);
  // Curve group names clash ignoring letter case: "B" collides with "b".
  EXPECT_EQ(Ops.NewCurveGroup(QStringLiteral("B")).Lines, QStringList{QStringLiteral("Curve Group name already exists: B")});
  EXPECT_EQ(Ops.Current()->CurveGroups.List.Key(0), QStringLiteral("A")) << "listed in name order";
  // Marks curve 2 of group A so the duplicate can be checked for carrying it over.
  Ops.Current()->CurveGroups.List[0].Curves[2].Trim = 9;
  ASSERT_TRUE(Ops.DuplicateCurveGroup(0, QStringLiteral("A_1")).Ok);
  EXPECT_EQ(Ops.Current()->CurveGroups.List[Ops.CurveGroupIndex(QStringLiteral("A_1"))].Curves[2].Trim, 9);
  // "a_1" clashes with "A_1".
  EXPECT_FALSE(Ops.RenameCurveGroup(Ops.CurveGroupIndex(QStringLiteral("b")), QStringLiteral("a_1")).Ok);
  ASSERT_TRUE(Ops.RenameCurveGroup(Ops.CurveGroupIndex(QStringLiteral("b")), QStringLiteral("Zed")).Ok);

  TSKWProfile onDisk(QStringLiteral("P"), false);
  onDisk.FullPath = Ops.Current()->FullPath;
  ASSERT_TRUE(onDisk.Load());
  // The file is reread from disk; profile groups are stored as "[DxWare]." plus the group name.
  EXPECT_EQ(onDisk.AllCurveGroups(), (QStringList{"[DxWare].A", "[DxWare].A_1", "[DxWare].Zed"})) << "every change is saved";

  // Deleting every group leaves none, so a default group is created and logged.
  for (int i = 0; i < 3; ++i) Ops.DeleteCurveGroup(0);
  ASSERT_EQ(Ops.Current()->CurveGroups.List.Count(), 1);
  EXPECT_EQ(Ops.Current()->CurveGroups.List.Key(0), QStringLiteral("Default"));
  EXPECT_EQ(Logged.last(), QStringLiteral("SCRIPT> Default Curve Group created: Default"));
}

TEST_F(ProfileOperationsTest, CurveGroupsOfADevice) {
  AddProfileFile(QStringLiteral("P"));
  Ops.LoadAtStartup(0);
  const int pad = Ops.Current()->AddDevice(QStringLiteral("Pad"));
  // The two axes given decide how many curves each new device group gets.
  std::vector<TExistingAxisItem> axes(2);
  axes[0].SourceID = TAxisID::aidTx;
  axes[1].SourceID = TAxisID::aidSlider;
  TCurveGroups& groups = Ops.Current()->Devices.List[pad].CurveGroups;
  // The name is trimmed to "Fast".
  ASSERT_TRUE(Ops.NewDeviceCurveGroup(pad, QStringLiteral(" Fast "), axes).Ok);
  ASSERT_EQ(groups.List.Count(), 1);
  const TCurveGroup& fast = groups.List[0];
  EXPECT_EQ(fast.Name, QStringLiteral("Fast"));
  ASSERT_EQ(fast.Curves.Count(), 2) << "one curve per axis the device has";
  // The second curve takes its axis name from aidSlider.
  EXPECT_EQ(fast.Curves[1].Axis, QStringLiteral("Slider"));
  EXPECT_EQ(Ops.NewDeviceCurveGroup(pad, QStringLiteral("Fast"), axes).Lines,
            QStringList{QStringLiteral("Device curve group name already exists: Fast")});
  groups.List[0].Curves[1].Trim = 7;
  // "Calm" sorts before "Fast", so the copy lands at index 0 and carries Trim 7 on its second
  // curve.
  ASSERT_TRUE(Ops.DuplicateDeviceCurveGroup(pad, 0, QStringLiteral("Calm"), axes).Ok);
  EXPECT_EQ(groups.List.Key(0), QStringLiteral("Calm")) << "listed in name order";
  EXPECT_EQ(groups.List[0].Curves[1].Trim, 7);
  // "Fast" is now at index 1; renamed to "Agile", it sorts back to index 0.
  ASSERT_TRUE(Ops.RenameDeviceCurveGroup(pad, 1, QStringLiteral("Agile")).Ok);
  EXPECT_EQ(groups.List.Key(0), QStringLiteral("Agile"));
  EXPECT_TRUE(Ops.Current()->CurveGroups.List.IndexOf(QStringLiteral("Agile")) < 0) << "the 3D mouse's stay as they are";

  TSKWProfile onDisk(QStringLiteral("P"), false);
  onDisk.FullPath = Ops.Current()->FullPath;
  ASSERT_TRUE(onDisk.Load());
  // Device groups are stored as the device in brackets, a dot and the group name.
  EXPECT_TRUE(onDisk.AllCurveGroups().contains(QStringLiteral("[Pad].Agile"))) << "every change is saved";

  Ops.DeleteDeviceCurveGroup(pad, 0);
  Ops.DeleteDeviceCurveGroup(pad, 0);
  EXPECT_TRUE(groups.List.IsEmpty()) << "a device may be left without groups";
  // A device index out of range is ignored.
  Ops.DeleteDeviceCurveGroup(5, 0);  // no such device: nothing happens
}

TEST_F(ProfileOperationsTest, ATutorialOpensOnItsNotesAndAFailedSaveIsLogged) {
  AddProfileFile(QStringLiteral("Tutorial 1"));
  AddProfileFile(QStringLiteral("Tutoria"));
  Ops.LoadAtStartup(0);
  // Select returns true for "Tutorial 1" and false for "Tutoria", which only shares a prefix with
  // it.
  EXPECT_TRUE(Ops.Select(Ops.Store().IndexOf(QStringLiteral("Tutorial 1"))));
  EXPECT_FALSE(Ops.Select(Ops.Store().IndexOf(QStringLiteral("Tutoria"))));

  // A path inside folders that do not exist makes the next save fail.
  Ops.Current()->FullPath = Root.path() + QStringLiteral("/missing/folder/x.skwjson");
  Ops.SetNotes({QStringLiteral("note")});
  EXPECT_TRUE(Logged.last().startsWith(QStringLiteral("SYSTEM> **Unable to save profile: "))) << Logged.last().toStdString();
}

// An unreadable file returns a marker, so the comparison fails visibly instead of matching empty
// bytes.
QByteArray ReadFile(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST_F(ProfileOperationsTest, AProfileThatCannotBeReadWholeIsSetAsideAndToldOnce) {
  TSKWProfile rich(QStringLiteral("Broken"), false);
  // Forty macros make the JSON long enough that dropping its last 100 bytes leaves a cut-off
  // document.
  for (int i = 0; i < 40; ++i) rich.AddMacro(QStringLiteral("Macro %1").arg(i), true);
  const QByteArray good = WriteProfileJson(rich);
  struct TCase {
    const char* Name;
    QByteArray Text;
    const char* Error;
    int MacrosKept;
  };
  // Each case gives the file text, the error text expected after the file path in the notice, and
  // how many macros survive. In the last case the third macro's "enabled" is not a boolean, and
  // one macro is kept.
  const TCase cases[] = {
      {"truncated", good.left(good.size() - 100), ": line ", 0},
      {"unknown version", R"({"profile": {"version": "3", "targetapp": "X"}})", ": profile: version \"3\"", 0},
      {"a bad value after good ones", R"({"profile": {"version": "2", "macros": [{"count": 2}, {"enabled": true, "name": "A"}, {"enabled": 1}]}})",
       ": macros[2]: ", 1},
  };
  const QString file = Settings.ProfilesPath + QStringLiteral("Broken.skwjson");
  // The set-aside name is the file name, ".bad-" and the simulated clock's stamp.
  const QString aside = file + QStringLiteral(".bad-261212143055");
  std::vector<TOutcome> notices;
  Ops.FOnNotice = [&](const TOutcome& AOutcome) { notices.push_back(AOutcome); };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    notices.clear();
    // The previous case's set-aside copy is removed, so each case makes its own.
    QFile::remove(aside);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.Text);
    out.close();

    Ops.LoadAtStartup(0);
    // Exactly one notice per load, with three lines: the second starts with the path and where
    // reading stopped, the third names the set-aside file.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Caption, QStringLiteral("Unable to load profile"));
    ASSERT_EQ(notices[0].Lines.size(), 3);
    EXPECT_TRUE(notices[0].Lines[1].startsWith(file + QLatin1String(c.Error))) << notices[0].Lines[1].toStdString();
    EXPECT_TRUE(notices[0].Lines[2].contains(aside));
    EXPECT_TRUE(Logged.contains(QStringLiteral("SYSTEM> **Unable to load profile: ") + notices[0].Lines[1]));
    EXPECT_EQ(ReadFile(aside), c.Text) << "the bytes are kept";
    // Macros read before the error stay in the opened profile.
    EXPECT_EQ(Ops.Current()->Macros.List.Count(), c.MacrosKept) << "what could be read stays";

    // The profile goes on under its name in a whole file; loading it again tells nothing new.
    TSKWProfile again(QStringLiteral("Broken"), false);
    again.FullPath = file;
    EXPECT_TRUE(again.Load());
    Ops.Select(0);
    EXPECT_EQ(notices.size(), 1u);
  }
}

TEST_F(ProfileOperationsTest, AnUnreadProfileThatCannotBeSetAsideIsNeverSaved) {
  const QString file = Settings.ProfilesPath + QStringLiteral("Broken.skwjson");
  const QByteArray text(R"({"profile": {"version": "2", "targetapp": "App", "targetdelay": "soon"}})");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text);
  out.close();
  // With renames failing, the unreadable file cannot be set aside.
  Sim.Files->FailRenames = true;
  std::vector<TOutcome> notices;
  Ops.FOnNotice = [&](const TOutcome& AOutcome) { notices.push_back(AOutcome); };
  Ops.LoadAtStartup(0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].Lines.value(2), QStringLiteral("Its file is left unchanged; changes to this profile will not be saved."));
  EXPECT_EQ(Ops.Current()->TargetApp, QStringLiteral("App"));

  // Both saves are refused and logged, so the file keeps its bytes and no other file appears.
  Ops.SetNotes({QStringLiteral("a change")});
  Ops.Store().SaveCurrent();
  EXPECT_EQ(Logged.last(), QStringLiteral("SYSTEM> **Profile Broken is not saved: its file %1 could not be read whole and is kept unchanged.").arg(file));
  EXPECT_EQ(ReadFile(file), text);
  EXPECT_EQ(Files(Settings.ProfilesPath), QStringList{QStringLiteral("Broken.skwjson")});

  // A profile whose file is simply gone is no such case: it is written anew.
  ASSERT_TRUE(QFile::remove(file));
  notices.clear();
  Ops.Select(0);
  EXPECT_TRUE(notices.empty());
  Ops.SetNotes({QStringLiteral("new")});
  EXPECT_TRUE(QFile::exists(file));
}

TEST_F(ProfileOperationsTest, LegacyImportOfAFolder) {
  const QString folder = Root.path() + QStringLiteral("/legacy");
  QDir().mkpath(folder);
  // Characters 1 and 2 separate fields in the legacy text, as in "PROFILE", char 1, "Old" and the
  // trigger's three parts.
  const QChar f1(1), f2(2);
  QFile good(folder + QStringLiteral("/good.skw"));
  ASSERT_TRUE(good.open(QIODevice::WriteOnly));
  good.write((QStringLiteral("header\n") + QStringLiteral("PROFILE") + f1 + QStringLiteral("Old\n") + QStringLiteral("TRIGGER") +
              f1 + QStringLiteral("Fire") + f2 + QStringLiteral("DXWAREBUTTON_DOWN") + f2 + QStringLiteral("V3DK_MENU\n"))
                 .toUtf8());
  good.close();
  QFile bad(folder + QStringLiteral("/bad.skw"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // This file has no PROFILE line, and its trigger line holds only one field.
  bad.write("header\nTRIGGER\x01x\n");
  bad.close();

  // The name byte is not valid UTF-8, yet the import still produces a file named "Köln".
  QFile latin1(folder + QStringLiteral("/zlatin1.skw"));
  ASSERT_TRUE(latin1.open(QIODevice::WriteOnly));
  latin1.write("header\nPROFILE\x01K\xf6ln\n");  // "Köln" in a single-byte code page
  latin1.close();

  QStringList dialog;
  // The store path is set directly because LoadAtStartup was not called.
  Ops.Store().Path = Settings.ProfilesPath;
  Ops.ImportLegacyFolder(folder, [&](const QString& ALine) { dialog << ALine; });
  // Eight dialog lines: the file count first, lines for each file, and "Done." last.
  ASSERT_EQ(dialog.size(), 8);
  EXPECT_EQ(dialog[0], QStringLiteral("Found 3 .skw files."));
  EXPECT_EQ(dialog[2], QStringLiteral("** Error on Import ") + folder + QStringLiteral("/bad.skw"));
  EXPECT_EQ(dialog[4], QStringLiteral("Imported ") + folder + QStringLiteral("/good.skw successfully."));
  EXPECT_EQ(dialog[7], QStringLiteral("Done."));
  // Imported files get the base name, a longer stamp and the ".skwjson" extension, and bad.skw
  // writes nothing.
  EXPECT_EQ(Files(Settings.ProfilesPath),
            (QStringList{QStringLiteral("K\u00f6ln_261212143055000.skwjson"), QStringLiteral("Old_261212143055000.skwjson")}));
}

}  // namespace
