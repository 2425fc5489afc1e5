/*
 * Drives the main window's profile features through its actions, widgets and modal boxes, on a
 * simulated platform rooted in a temporary folder. The fixture starts the engine the way the
 * application does: create, build the window, mark it shown, then run the start-up timer by hand
 * so a default profile exists before any test step. Modal answers (TypeIntoInputBox,
 * AnswerMessage, WhenOpen) are always armed before the action that opens the box, because the box
 * blocks until it is answered. The free-standing tests build their own engine to check how a
 * broken profile file is reported, and how the profile selection dialog enables OK.
 */
#include "app/Engine.h"
#include "platform/sim/SimPlatform.h"
#include "ui/InputStringDialog.h"
#include "ui/MainWindow.h"
#include "ui/ProfileDialogs.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Members are built in declaration order: Root supplies the folder to Sim, and Sim and MainThread
// are then handed to Engine. The window is released in the destructor before those members go.
class ProfileWindowTest : public ::testing::Test {
protected:
  ProfileWindowTest() {
    // The order matters: the window is built on a created engine, and the start-up timer only runs
    // after Shown.
    Engine.Create();
    Window = std::make_unique<TfrmMain>(Engine);
    Engine.Shown();
    Engine.tmrStartupTimerTimer();  // no profile yet: the default is created
  }
  ~ProfileWindowTest() override { Window.reset(); }

  // The box is looked up by object name on every call, so it gives null if the window has no such
  // child.
  QComboBox* Profiles() const { return Window->findChild<QComboBox*>(QStringLiteral("cbProfiles")); }
  QStringList ProfileNames() const {
    QStringList names;
    for (int i = 0; i < Profiles()->count(); ++i) names << Profiles()->itemText(i);
    return names;
  }
  // Triggering runs the action's slot at once, including any modal box it opens, which the armed
  // answers close.
  void Trigger(const char* AName) { Window->Action(QLatin1String(AName))->trigger(); }

  QTemporaryDir Root;
  TSimPlatform Sim{Root.path()};
  TManualMainThread MainThread;
  TEngine Engine{Sim.Platform, MainThread};
  std::unique_ptr<TfrmMain> Window;
};

TEST_F(ProfileWindowTest, CreateRenameDuplicateAndDeleteThroughTheActions) {
  EXPECT_EQ(ProfileNames(), QStringList{QStringLiteral("Default")});
  EXPECT_TRUE(Window->Action(QStringLiteral("actProfileRename"))->isEnabled());

  TypeIntoInputBox(QStringLiteral("Race: 2/3"));  // ':' and '/' are not name characters and are dropped
  Trigger("actProfileNew");
  EXPECT_EQ(ProfileNames(), (QStringList{"Default", "Race 23"}));
  EXPECT_EQ(Profiles()->currentText(), QStringLiteral("Race 23"));

  // Two answers are queued for the rename: "DEFAULT" for the input box, then Ok for the clash
  // message. The names match when case is ignored.
  AnswerMessage(QStringLiteral("Ok"));
  TypeIntoInputBox(QStringLiteral("DEFAULT"));
  Trigger("actProfileRename");
  EXPECT_EQ(ProfileNames(), (QStringList{"Default", "Race 23"})) << "a clash changes nothing";
  EXPECT_TRUE(Engine.LogLines().Lines().contains(QStringLiteral("SCRIPT> **Profile name already exists")));

  // Duplicating "Race 23" yields "Race 23_1", which becomes current.
  Trigger("actProfileDuplicate");
  EXPECT_EQ(Profiles()->currentText(), QStringLiteral("Race 23_1"));

  // Three confirmed deletes remove "Race 23_1", "Race 23" and "Default". Removing the last one
  // creates a fresh Default with one curve group.
  for (int i = 0; i < 3; ++i) {
    AnswerMessage(QStringLiteral("Yes"));
    Trigger("actProfileDelete");
  }
  EXPECT_EQ(ProfileNames(), QStringList{QStringLiteral("Default")}) << "the last delete leaves a new default";
  EXPECT_EQ(Engine.Profiles().Current()->CurveGroups.List.Count(), 1);
}

TEST_F(ProfileWindowTest, DoubleClickOnTheProfileBoxRenamesASingleClickDropsDown) {
  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  // Through the window, as a real mouse: an open drop-down list would take the second click.
  const QPoint box = Profiles()->mapTo(Window.get(), Profiles()->rect().center());
  // Armed before the double-click, so the rename box opening from it is answered at once.
  TypeIntoInputBox(QStringLiteral("Renamed"));
  QTest::mouseDClick(Window->windowHandle(), Qt::LeftButton, {}, box);
  EXPECT_EQ(ProfileNames(), QStringList{QStringLiteral("Renamed")});
  // After a double-click the drop-down list must be closed again.
  EXPECT_FALSE(Profiles()->view()->isVisible());

  QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, box);
  // The popup appears asynchronously, so the test waits for it for up to three seconds.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Profiles()->view()->isVisible(); }, 3000)) << "a click still drops down";
  Profiles()->hidePopup();
}

TEST_F(ProfileWindowTest, CurveGroupsNotesAndTarget) {
  auto* groups = Window->findChild<QTreeWidget*>(QStringLiteral("lvDxCurveGroups"));
  ASSERT_EQ(groups->topLevelItemCount(), 1);
  TypeIntoInputBox(QStringLiteral("Approach"));
  Trigger("actCurveGroupNew");
  ASSERT_EQ(groups->topLevelItemCount(), 2);
  EXPECT_EQ(groups->topLevelItem(0)->text(0), QStringLiteral("Approach"));
  EXPECT_EQ(groups->currentItem()->text(0), QStringLiteral("Approach"));
  // The new group's curves fill lvDxCurves, six rows.
  EXPECT_EQ(Window->findChild<QTreeWidget*>(QStringLiteral("lvDxCurves"))->topLevelItemCount(), 6);
  AnswerMessage(QStringLiteral("Yes"));
  Trigger("actCurveGroupDelete");
  EXPECT_EQ(groups->topLevelItemCount(), 1);

  auto* notes = Window->findChild<QPlainTextEdit*>(QStringLiteral("memNotes"));
  notes->setPlainText(QStringLiteral("line 1\nline 2"));
  QFocusEvent leave(QEvent::FocusOut);  // leaving the field stores the notes
  QApplication::sendEvent(notes, &leave);
  EXPECT_EQ(Engine.Profiles().Current()->Notes, (QStringList{"line 1", "line 2"}));

  // The simulated desktop reports these titles, which the target dialog lists.
  Sim.Desktop->Titles = {QStringLiteral("Game Window"), QStringLiteral("Editor")};
  // The handler runs when the dialog opens inside the triggered action. It picks the first title
  // and a 150 ms delay, then accepts.
  WhenOpen<TfrmProfileTarget>([](TfrmProfileTarget* ADialog) {
    EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Editing Profile Target for: Default"));
    EXPECT_EQ(ADialog->lbWindows->count(), 0) << "the titles are listed a second after opening";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ADialog->lbWindows->count() == 2; }, 3000));
    ADialog->lbWindows->setCurrentRow(0);
    ADialog->seDelay->setValue(150);
    ADialog->accept();
  });
  Trigger("actProfileEditTarget");
  EXPECT_EQ(Engine.Profiles().Current()->TargetApp, QStringLiteral("Game Window"));
  // The status bar shows the target title, and the delay with an " ms" suffix.
  EXPECT_EQ(Window->findChild<QLabel*>(QStringLiteral("sbTargetApp"))->text(), QStringLiteral("Game Window"));
  EXPECT_EQ(Window->findChild<QLabel*>(QStringLiteral("sbTargetDelay"))->text(), QStringLiteral("150 ms"));
}

TEST_F(ProfileWindowTest, ChoosingATutorialKeepsTheNotesFirstAndOpensOnItsNotes) {
  TypeIntoInputBox(QStringLiteral("Tutorial 1"));
  Trigger("actProfileNew");
  emit Profiles()->activated(ProfileNames().indexOf(QStringLiteral("Default")));
  const QString defaultFile = Engine.Profiles().Current()->FullPath;
  // Text set without a focus-out. Switching profiles must still write it to Default's file, which
  // is read back from disk below.
  Window->findChild<QPlainTextEdit*>(QStringLiteral("memNotes"))->setPlainText(QStringLiteral("typed, not yet left"));
  auto* pages = Window->findChild<QTabWidget*>(QStringLiteral("pcMain"));
  // The first page is made current, so that a move to the notes page can be seen.
  pages->setCurrentIndex(0);

  emit Profiles()->activated(ProfileNames().indexOf(QStringLiteral("Tutorial 1")));
  EXPECT_EQ(Engine.Profiles().Current()->Name, QStringLiteral("Tutorial 1"));
  EXPECT_EQ(pages->currentWidget(), Window->findChild<QTabWidget*>(QStringLiteral("pcNotes")));
  TSKWProfile saved(QStringLiteral("Default"), false);
  saved.FullPath = defaultFile;
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.Notes, QStringList{QStringLiteral("typed, not yet left")});
}

// A profile the box loads takes over the devices.
TEST_F(ProfileWindowTest, AProfileChosenInTheBoxConnectsItsDevices) {
  TJoystickDescription pad{QStringLiteral("Pad"), {}};
  // Declares a simulated joystick named "Pad" with one axis entry set.
  pad.Axes[0] = {true, 100};
  Sim.Joysticks->Declare(pad);
  TypeIntoInputBox(QStringLiteral("Sticks"));
  Trigger("actProfileNew");
  Engine.Profiles().Current()->AddDevice(QStringLiteral("Pad"));
  // Saved to disk, so choosing the profile in the box later reads its device list back.
  ASSERT_TRUE(Engine.Profiles().Store().SaveCurrent());
  // Counts the log lines that report a connect.
  auto connects = [&] { return Engine.LogLines().Lines().filter(QStringLiteral("Connnecting")).size(); };

  emit Profiles()->activated(ProfileNames().indexOf(QStringLiteral("Default")));
  EXPECT_TRUE(Engine.Joysticks().Products().isEmpty());
  emit Profiles()->activated(ProfileNames().indexOf(QStringLiteral("Sticks")));
  EXPECT_EQ(Engine.Joysticks().Products(), QStringList{QStringLiteral("Pad")});

  EXPECT_EQ(connects(), 4) << "start-up, the new profile, then each one chosen";
}

TEST_F(ProfileWindowTest, DoubleClickOnTheStatusBarEditsTheTarget) {
  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  // Each status bar part is double-clicked in turn, and SCOPED_TRACE names the one that fails.
  for (const char* name : {"sbMain", "sbTargetApp", "sbTargetDelay"}) {
    SCOPED_TRACE(name);
    bool opened = false;
    // Re-armed on each pass. Rejecting leaves the target unchanged.
    WhenOpen<TfrmProfileTarget>([&opened](TfrmProfileTarget* ADialog) {
      opened = true;
      ADialog->reject();
    });
    QTest::mouseDClick(Window->findChild<QWidget*>(QLatin1String(name)), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(opened);
  }
}

TEST_F(ProfileWindowTest, AFailedBackupAtShutdownIsToldBeforeTheWindowGoes) {
  // Every file copy fails, so the shutdown backup fails; its error box gets Ok.
  Sim.Files->FailCopies = true;
  // Cleared so the check below sees only the shutdown message.
  LastMessage().clear();
  AnswerMessage(QStringLiteral("Ok"));
  EXPECT_FALSE(Window->close()) << "the first close shuts down and waits";
  EXPECT_EQ(LastMessage(), QStringLiteral("Error|Backup Failed.  See log file for more info."));
}

TEST(ProfileLoadNotice, AProfileThatCannotBeReadWholeIsToldInABoxOnce) {
  QTemporaryDir root;
  TSimPlatform sim(root.path());
  const QString folder = root.path() + QStringLiteral("/Documents/Stickweave/Profiles/");
  QDir().mkpath(folder);
  QFile broken(folder + QStringLiteral("Broken.skwjson"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // A value is missing after "targetapp", so the file cannot be parsed.
  broken.write(R"({"profile": {"version": "2", "targetapp": }})");
  broken.close();
  TManualMainThread mainThread;
  TEngine engine(sim.Platform, mainThread);
  TfrmMain window(engine);  // its creation loads the profile; the box waits for the window
  // No box while the window is hidden.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  LastMessage().clear();
  AnswerMessage(QStringLiteral("Ok"));
  window.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !LastMessage().isEmpty(); }, 3000));
  // LastMessage holds the title and the text joined by '|'.
  EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Unable to load profile|The profile Broken could not be read whole:\n") + folder +
                                       QStringLiteral("Broken.skwjson: line 1, column 43: syntax error")))
      << LastMessage().toStdString();
  // The unreadable file is kept under a ".bad-" suffixed name next to the original.
  EXPECT_TRUE(LastMessage().contains(QStringLiteral("kept unchanged as ") + folder + QStringLiteral("Broken.skwjson.bad-261212143055")));
  // Moving the simulated timers by the start-up delay runs the start-up, which shows the current
  // profile again.
  sim.Timers->Advance(TEngine::StartupDelay);
  EXPECT_EQ(engine.State(), TEngineState::esRunning);
  // Gives any second box time to open before checking that none did.
  QTest::qWait(100);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "told once, not again when the start-up shows the profile";
}

TEST(SelectProfile, OkOnlyForAnotherProfile) {
  // The current profile "B" is preselected, and OK stays off until another row is chosen. An
  // unknown current name falls back to the first row.
  TfrmSelectProfile dialog(nullptr, {QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("B"));
  EXPECT_EQ(dialog.Selected(), QStringLiteral("B"));
  EXPECT_FALSE(dialog.btnOk->isEnabled());
  dialog.lbProfiles->setCurrentRow(0);
  EXPECT_TRUE(dialog.btnOk->isEnabled());
  TfrmSelectProfile unknown(nullptr, {QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("Z"));
  EXPECT_EQ(unknown.Selected(), QStringLiteral("A"));
}

}  // namespace
