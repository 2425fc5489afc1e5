/*
 * Tests the Voice page and the Voice Configuration dialog over the simulated recogniser,
 * microphone and audio. The page must list the macro and system phrases, highlight the row for
 * each phrase heard, and keep its level meter in step while listening and at rest otherwise. The
 * dialog is filled from bwkTSettings, and OK writes back. A restart notice and shutdown follow
 * only for changes that make StoreVoiceConfig return true, which the last test checks on the
 * settings alone.
 */
#include "app/Engine.h"
#include "app/VoiceConfig.h"
#include "ui/MainWindow.h"
#include "ui/SelectButtons.h"
#include "ui/VoiceConfigDialog.h"
#include "ui/VoicePage.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"
#include "tests/fixtures/SimEngine.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace {

// The window over the simulated recogniser and microphone; a macro "Gear"
// with the voice trigger "Landing Gear".
class VoiceWindowTest : public TSimEngineTest {
protected:
  // StartWithVoiceMacro builds the macro with AVoice deciding whether voice is on; the ASSERT here
  // only ends this helper, so a caller goes on even when the engine is not running.
  void StartUp(bool AVoice) {
    Window = std::make_unique<TfrmMain>(Engine);  // creates the engine
    StartWithVoiceMacro(AVoice);
    ASSERT_EQ(Engine.State(), TEngineState::esRunning);
  }
  // Running macro tasks are ended first, then the window is destroyed.
  void TearDown() override {
    Engine.Macros().TerminateAllTasks();
    Window.reset();
  }

  QString Status() const { return Window->findChild<QLabel*>(QStringLiteral("lblVoiceStatus"))->text(); }
  TVoicePage* Page() const { return Window->findChild<TVoicePage*>(); }
  QStringList Listed() const {
    QStringList entries;
    for (int i = 0; i < Page()->lbVoiceCommands->count(); ++i) entries << Page()->lbVoiceCommands->item(i)->text();
    return entries;
  }
  // A current row that is not selected counts as no highlight and gives an empty string.
  QString Selected() const {
    const QListWidgetItem* item = Page()->lbVoiceCommands->currentItem();
    return item != nullptr && item->isSelected() ? item->text() : QString();
  }
  // RunPending lets the main thread handle what was heard before the caller checks the page.
  void Hear(const char* AText) {
    Sim.Voice->Hear(QLatin1String(AText), 90);
    MainThread.RunPending();
  }
  // Opens Input > "Voice..." and runs AStep on the dialog; the step closes it.
  bool WithDialog(std::function<void(TfrmVoiceConfig*)> AStep) {
    // Shared so that the handler, stored and possibly copied by WhenOpen, sets the same flag this
    // function reads after the action returns.
    auto opened = std::make_shared<bool>(false);
    WhenOpen<TfrmVoiceConfig>([opened, AStep = std::move(AStep)](TfrmVoiceConfig* ADialog) {
      *opened = true;
      AStep(ADialog);
    });
    Window->Action(QStringLiteral("actInputVoice"))->trigger();
    // False when the action opened no dialog, so ASSERT_TRUE(WithDialog(...)) fails instead of
    // silently skipping the step's checks.
    return *opened;
  }

  std::unique_ptr<TfrmMain> Window;
};

TEST_F(VoiceWindowTest, ThePageListsHighlightsAndCopiesTheCommands) {
  StartUp(true);
  EXPECT_EQ(Status(), QStringLiteral("Voice: Listening"));
  // Header rows split the macro phrases from the system ones, and the macro trigger "Landing Gear"
  // is listed in lower case.
  EXPECT_EQ(Listed(), (QStringList{"-- MACRO ------------------------", "landing gear",
                                   "-- SYSTEM ------------------------", "Bind Button", "Bind Axis Left",
                                   "Bind Axis Both", "Bind Axis Right", "Reset drivers", "Capture Mouse"}));
  Hear("landing gear");
  EXPECT_EQ(Selected(), QStringLiteral("landing gear"));
  Hear("reset drivers");
  // Heard in lower case, the highlight still lands on "Reset drivers".
  EXPECT_EQ(Selected(), QStringLiteral("Reset drivers")) << "found ignoring case";

  Page()->btnCopyToClipboard->click();
  // Every row, the last one included, ends with a newline on the clipboard.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Listed().join(QLatin1Char('\n')) + QLatin1Char('\n'));

  // Muted: the panel says so, and nothing heard moves the highlight.
  Engine.SetVoiceMuted(true);
  EXPECT_EQ(Status(), QStringLiteral("Voice: Muted"));
  Hear("landing gear");
  // The highlight stays where it was before the mute.
  EXPECT_EQ(Selected(), QStringLiteral("Reset drivers"));
  Engine.SetVoiceMuted(false);

  // With a prefix the list still shows the phrases without it.
  Engine.Settings().VoicePrefix = QStringLiteral("Computer");
  // ReapplyVoice applies the new prefix, and a phrase is then recognised only after it.
  Engine.ReapplyVoice();
  EXPECT_TRUE(Listed().contains(QStringLiteral("landing gear")));
  Hear("computer landing gear");
  EXPECT_EQ(Selected(), QStringLiteral("landing gear"));
}

TEST_F(VoiceWindowTest, TheMeterShowsLevelsAtMostTwentyTimesASecondWhileListening) {
  StartUp(true);
  QProgressBar* meter = Page()->gaVoiceLevel;
  // A single level outside a burst shows at once.
  Sim.Voice->Level(40);
  MainThread.RunPending();
  EXPECT_EQ(meter->value(), 40);
  // A burst: at most one update an interval, and the last value shows in the end.
  int changes = 0;
  QObject::connect(meter, &QProgressBar::valueChanged, [&] { ++changes; });
  QElapsedTimer burst;
  burst.start();
  // Fifty levels are fed with no RunPending between them.
  for (int level = 41; level <= 90; ++level) Sim.Voice->Level(level);
  MainThread.RunPending();
  EXPECT_TRUE(WaitUntil([&] { return meter->value() == 90; }, 2000));
  // At most one change per interval plus one: with a 50 ms interval and 120 ms elapsed, 120 / 50 +
  // 1 gives 3 by integer division.
  EXPECT_LE(changes, burst.elapsed() / TVoicePage::LevelIntervalMs + 1);

  // The microphone goes away: one error line, the meter rests, the panel says why.
  ASSERT_TRUE(Sim.Audio->Fail(TError{TErrorCode::ecUnavailable, QStringLiteral("Microphone X was disconnected.")}));
  MainThread.RunPending();
  // After the failure the meter rests at 0.
  EXPECT_EQ(meter->value(), 0);
  EXPECT_EQ(Status(), QStringLiteral("Voice: No microphone"));
}

TEST_F(VoiceWindowTest, VoiceOffShowsOffAndARestingMeter) {
  StartUp(false);
  EXPECT_EQ(Status(), QStringLiteral("Voice: Off"));
  Sim.Voice->Level(70);  // not listening: ignored
  MainThread.RunPending();
  EXPECT_EQ(Page()->gaVoiceLevel->value(), 0);
}

TEST_F(VoiceWindowTest, TheDialogIsFilledFromTheSettings) {
  StartUp(false);
  bwkTSettings& s = Engine.Settings();
  s.VoiceMic = QStringLiteral("no such microphone");
  // The language is shown as its name with the number in brackets.
  s.VoiceLanguage = 1033;
  s.VoiceThreshold = 85;
  s.VoiceBeepOnSuccess = true;
  s.VoicePrefix = QStringLiteral("computer");
  s.VoiceMuteToggle = QStringLiteral("[Pad].B05");
  s.BindSelectedOutputAxisBoth = QStringLiteral("sweep both");
  ASSERT_TRUE(WithDialog([](TfrmVoiceConfig* ADialog) {
    EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Voice Configuration"));
    EXPECT_EQ(ADialog->pcVoice->tabText(0), QStringLiteral("Settings"));
    EXPECT_EQ(ADialog->pcVoice->tabText(1), QStringLiteral("Commands"));
    EXPECT_EQ(ADialog->lblFooter->text(), QStringLiteral("Changes may require Stickweave restart."));
    // The stored microphone is not offered, so the first one is chosen.
    EXPECT_EQ(ADialog->cbMics->currentText(), TSimPlatform::SimMicrophone()) << "not found: the first";
    EXPECT_EQ(ADialog->cbLanguages->currentText(), QStringLiteral("English (United States) [1033]"));
    EXPECT_EQ(ADialog->seThreshold->value(), 85);
    EXPECT_EQ(ADialog->seThreshold->minimum(), 1);
    EXPECT_EQ(ADialog->seThreshold->maximum(), 99);
    // The default button sets 70, but Escape below keeps the stored 85.
    ADialog->btnThresholdDefault->click();
    EXPECT_EQ(ADialog->seThreshold->value(), 70);
    EXPECT_TRUE(ADialog->cbVoiceBeepOnSuccess->isChecked());
    EXPECT_EQ(ADialog->cbVoiceTest->text(), QStringLiteral("Test Mode (Macro's will not fire)"));
    EXPECT_EQ(ADialog->edtVoicePrefix->text(), QStringLiteral("computer"));
    EXPECT_TRUE(ADialog->edtMute->isReadOnly());
    EXPECT_EQ(ADialog->edtMute->text(), QStringLiteral("[Pad].B05"));
    EXPECT_EQ(ADialog->edtBindAxisLeftAndRight->text(), QStringLiteral("sweep both"));
    EXPECT_EQ(ADialog->edtMouseCoords->text(), QStringLiteral("Capture Mouse"));
    QTest::keyClick(ADialog, Qt::Key_Escape);
  }));
  EXPECT_EQ(s.VoiceThreshold, 85) << "Escape changes nothing";

  // With language -1 no entry is chosen, and Config reports -1 too.
  s.VoiceLanguage = -1;
  ASSERT_TRUE(WithDialog([](TfrmVoiceConfig* ADialog) {
    EXPECT_EQ(ADialog->cbLanguages->currentIndex(), -1) << "none chosen";
    EXPECT_EQ(ADialog->Config().Language, -1);
    ADialog->btnCancel->click();
  }));
}

TEST_F(VoiceWindowTest, OkStoresAndOnlyARestartChangeClosesTheProgram) {
  StartUp(false);
  // Threshold, flags and phrases only: stored, no notice, the program goes on.
  ASSERT_TRUE(WithDialog([](TfrmVoiceConfig* ADialog) {
    ADialog->seThreshold->setValue(55);
    ADialog->cbVoiceTest->setChecked(true);
    ADialog->edtBindButton->setText(QStringLiteral(" press it "));
    ADialog->edtBindAxisLeft->setText(QStringLiteral(" sweep left "));
    // "Set..." takes the buttons the capture dialog got; "Clear" would empty them.
    WhenOpen<TfrmSelectButtons>([](TfrmSelectButtons* ACapture) {
      EXPECT_EQ(ACapture->windowTitle(), QStringLiteral("Voice Mute Toggle"));
      EXPECT_EQ(ACapture->Mode(), TButtonSelectType::stVoiceMute);
      // Add sets the combination directly instead of feeding buttons.
      ACapture->Add(QStringLiteral("[Pad].B01+[Pad].B02"));
      ACapture->btnOk->click();
    });
    // The capture dialog answer was queued before Set opens it.
    ADialog->btnMuteSet->click();
    EXPECT_EQ(ADialog->edtMute->text(), QStringLiteral("[Pad].B01+[Pad].B02"));
    ADialog->btnOk->click();
  }));
  const bwkTSettings& s = Engine.Settings();
  EXPECT_EQ(s.VoiceThreshold, 55);
  EXPECT_TRUE(s.VoiceTestOnly);
  EXPECT_EQ(s.BindSelectedOutputButton, QStringLiteral(" press it ")) << "as typed";
  EXPECT_EQ(s.BindSelectedOutputAxisLeft, QStringLiteral("sweep left")) << "trimmed";
  EXPECT_EQ(s.VoiceMuteToggle, QStringLiteral("[Pad].B01+[Pad].B02"));
  // None of these changes shows the restart notice, so no close is attempted.
  EXPECT_FALSE(Engine.CloseAttempted());

  ASSERT_TRUE(WithDialog([](TfrmVoiceConfig* ADialog) {
    ADialog->btnMuteClear->click();
    EXPECT_TRUE(ADialog->edtMute->text().isEmpty());
    ADialog->edtVoicePrefix->setText(QStringLiteral("  computer "));
    // Queued inside the step because the notice opens while OK is handled.
    WhenOpen<QMessageBox>([](QMessageBox* ABox) {
      // Records title, text and informative text, as LastMessage compares them.
      LastMessage() = ABox->windowTitle() + QLatin1Char('|') + ABox->text() + QLatin1Char('\n') + ABox->informativeText();
      ABox->accept();
    });
    ADialog->btnOk->click();
  }));
  EXPECT_EQ(LastMessage(), QStringLiteral("Notice|Notice\nApp restart required due to changes in voice setup.\n"
                                          "Click Ok to shutdown Stickweave.\nYou will then need to restart "
                                          "Stickweave."));
  // The prefix is stored trimmed.
  EXPECT_EQ(s.VoicePrefix, QStringLiteral("computer"));
  EXPECT_TRUE(s.VoiceMuteToggle.isEmpty());
  EXPECT_TRUE(Engine.CloseAttempted()) << "the program shuts down";
}

// Which changes need the restart; the rest wait for the next phrase list.
TEST(VoiceConfig, ARestartIsNeededForTheInputLanguageFlagsAndPrefixOnly) {
  // Every case starts from a copy of these defaults, so no change carries into the next case.
  bwkTSettings base;
  base.SetDefaults();
  const std::pair<const char*, std::function<void(TVoiceConfig&)>> cases[] = {
      {"microphone", [](TVoiceConfig& c) { c.Microphone = QStringLiteral("USB"); }},
      {"enabled", [](TVoiceConfig& c) { c.Enabled = !c.Enabled; }},
      {"disable setup", [](TVoiceConfig& c) { c.DisableSetupCommands = !c.DisableSetupCommands; }},
      {"language", [](TVoiceConfig& c) { c.Language = 1031; }},
      {"prefix", [](TVoiceConfig& c) { c.Prefix = QStringLiteral("computer"); }},
  };
  for (const auto& [name, change] : cases) {
    bwkTSettings settings = base;
    // VoiceConfigOf reads the settings into a config that StoreVoiceConfig writes back; its result
    // tells whether the change needs the restart.
    TVoiceConfig config = VoiceConfigOf(settings);
    change(config);
    EXPECT_TRUE(StoreVoiceConfig(settings, config)) << name;
  }
  // These changes are stored but StoreVoiceConfig returns false for them.
  const std::pair<const char*, std::function<void(TVoiceConfig&)>> waiting[] = {
      {"threshold", [](TVoiceConfig& c) { c.Threshold = 90; }},
      {"beep", [](TVoiceConfig& c) { c.BeepOnSuccess = !c.BeepOnSuccess; }},
      {"test mode", [](TVoiceConfig& c) { c.TestOnly = !c.TestOnly; }},
      {"mute toggle", [](TVoiceConfig& c) { c.MuteToggle = QStringLiteral("[Pad].B01"); }},
      {"phrases", [](TVoiceConfig& c) { c.BindAxisRight = QStringLiteral("right"); }},
      {"prefix blanks only", [](TVoiceConfig& c) { c.Prefix = c.Prefix + QStringLiteral("  "); }},
  };
  for (const auto& [name, change] : waiting) {
    bwkTSettings settings = base;
    TVoiceConfig config = VoiceConfigOf(settings);
    change(config);
    EXPECT_FALSE(StoreVoiceConfig(settings, config)) << name;
  }
}

}  // namespace
