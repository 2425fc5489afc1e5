/*
 * Shows the microphone level and the list of voice commands, selecting the command last heard. The
 * constructor installs three callbacks on the engine that feed SetCommands, SetLevel and
 * Highlight. The destructor clears them, so the engine is not left holding callbacks into a
 * destroyed page. Level reports are throttled to at most one shown per LevelIntervalMs: only the
 * latest value is kept, and a timer shows it when the interval ends. VoiceStatusChanged zeroes the
 * meter and drops a pending level when voice is neither listening nor muted.
 */
#include "ui/VoicePage.h"

#include "app/Engine.h"
#include "app/VoicePhrases.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TVoicePage::TVoicePage(QWidget* AParent, TEngine& AEngine) : QWidget(AParent), FEngine(AEngine) {
  auto* layout = new QVBoxLayout(this);
  auto* levelLabel = new QLabel(QStringLiteral("Microphone Level"), this);
  gaVoiceLevel = new QProgressBar(this);
  gaVoiceLevel->setObjectName(QStringLiteral("gaVoiceLevel"));
  gaVoiceLevel->setRange(0, 100);
  gaVoiceLevel->setTextVisible(false);
  gaVoiceLevel->setMaximumHeight(10);
  gaVoiceLevel->setValue(0);
  gaVoiceLevel->setToolTip(QStringLiteral("The microphone's level while voice recognition is on."));
  levelLabel->setBuddy(gaVoiceLevel);
  layout->addWidget(levelLabel);
  layout->addWidget(gaVoiceLevel);

  auto* commandsLabel = new QLabel(QStringLiteral("Voice Commands"), this);
  lbVoiceCommands = new QListWidget(this);
  lbVoiceCommands->setObjectName(QStringLiteral("lbVoiceCommands"));
  lbVoiceCommands->setSelectionMode(QAbstractItemView::SingleSelection);
  lbVoiceCommands->setToolTip(
      QStringLiteral("What voice listens for (each with the prefix, when one is set). The command last heard is "
                     "selected."));
  commandsLabel->setBuddy(lbVoiceCommands);
  layout->addWidget(commandsLabel);
  layout->addWidget(lbVoiceCommands, 1);

  btnCopyToClipboard = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
  btnCopyToClipboard->setObjectName(QStringLiteral("btnCopyToClipboard"));
  btnCopyToClipboard->setToolTip(QStringLiteral("Copies the voice commands, one line each."));
  connect(btnCopyToClipboard, &QPushButton::clicked, this, &TVoicePage::CopyToClipboard);
  layout->addWidget(btnCopyToClipboard, 0, Qt::AlignRight);

  FLevelTimer = new QTimer(this);
  FLevelTimer->setSingleShot(true);
  connect(FLevelTimer, &QTimer::timeout, this, &TVoicePage::ShowLevel);

  // The callbacks capture this, which is why the destructor must reset them.
  FEngine.FOnVoiceCommands = [this](const QStringList& ACommands) { SetCommands(ACommands); };
  FEngine.FOnVoiceLevel = [this](int ALevel) { SetLevel(ALevel); };
  FEngine.VoiceCommands().FOnHighlight = [this](const QString& APhrase) { Highlight(APhrase); };
}

TVoicePage::~TVoicePage() {
  FEngine.FOnVoiceCommands = nullptr;
  FEngine.FOnVoiceLevel = nullptr;
  FEngine.VoiceCommands().FOnHighlight = nullptr;
}

void TVoicePage::SetCommands(const QStringList& ACommands) {
  lbVoiceCommands->clear();
  lbVoiceCommands->addItems(ACommands);
}

void TVoicePage::Highlight(const QString& APhrase) {
  QStringList commands;
  // The phrase is looked up among the texts currently listed.
  for (int i = 0; i < lbVoiceCommands->count(); ++i) commands << lbVoiceCommands->item(i)->text();
  const int at = VoiceCommandIndex(commands, APhrase);
  // Not found clears both the selection and the current row, so no earlier command stays
  // highlighted.
  if (at < 0) {
    lbVoiceCommands->clearSelection();
    lbVoiceCommands->setCurrentRow(-1);
    return;
  }
  lbVoiceCommands->setCurrentRow(at);
  lbVoiceCommands->scrollToItem(lbVoiceCommands->item(at));
}

void TVoicePage::SetLevel(int ALevel) {
  // Only the latest value is kept; any earlier pending one is overwritten.
  FPendingLevel = qBound(0, ALevel, 100);
  if (FLevelTimer->isActive()) return;  // shown when the interval ends
  // Shown less than an interval ago: the timer waits out the rest of the interval, then ShowLevel
  // shows the pending value.
  if (FLastLevel.isValid() && FLastLevel.elapsed() < LevelIntervalMs) {
    FLevelTimer->start(int(LevelIntervalMs - FLastLevel.elapsed()));
    return;
  }
  ShowLevel();
}

void TVoicePage::ShowLevel() {
  // The clock restarts at every shown level, timer-driven or direct.
  FLastLevel.start();
  // A report still on its way when voice went off does not light the meter again.
  const bool listening = FEngine.VoiceStatus() == TVoiceStatus::vsListening ||
                         FEngine.VoiceStatus() == TVoiceStatus::vsMuted;
  gaVoiceLevel->setValue(listening ? FPendingLevel : 0);
}

void TVoicePage::VoiceStatusChanged() {
  const TVoiceStatus status = FEngine.VoiceStatus();
  // Listening or muted keeps the meter; any other status stops a pending update and zeroes it.
  if (status == TVoiceStatus::vsListening || status == TVoiceStatus::vsMuted) return;
  FLevelTimer->stop();
  gaVoiceLevel->setValue(0);
}

void TVoicePage::CopyToClipboard() {
  QString text;
  // Each command ends with a newline, the last one too; an empty list puts an empty text on the
  // clipboard.
  for (int i = 0; i < lbVoiceCommands->count(); ++i) text += lbVoiceCommands->item(i)->text() + QLatin1Char('\n');
  QGuiApplication::clipboard()->setText(text);
}
