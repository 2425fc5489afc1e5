#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class TEngine;

// Input > "Voice": the microphone's level while voice is on, the commands
// voice listens for (the one just heard highlighted) and "Copy to Clipboard".
class TVoicePage final : public QWidget {
  Q_OBJECT
public:
  static constexpr int LevelIntervalMs = 50;  // at most 20 meter updates a second

  TVoicePage(QWidget* AParent, TEngine& AEngine);
  ~TVoicePage() override;

  // The list anew (after every phrase list load).
  void SetCommands(const QStringList& ACommands);
  // The entry equal to APhrase (letter case ignored) becomes selected; none
  // when there is no such entry.
  void Highlight(const QString& APhrase);
  // A level of 0..100; updates closer together than LevelIntervalMs show the latest at the interval's end.
  void SetLevel(int ALevel);
  // Voice went off or on: the meter rests at 0 while nothing listens.
  void VoiceStatusChanged();

  QProgressBar* gaVoiceLevel;
  QListWidget* lbVoiceCommands;
  QPushButton* btnCopyToClipboard;

private:
  void ShowLevel();
  void CopyToClipboard();

  TEngine& FEngine;
  QTimer* FLevelTimer;
  QElapsedTimer FLastLevel;
  int FPendingLevel = 0;
};
