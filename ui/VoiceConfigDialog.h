#pragma once

#include "app/VoiceConfig.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TEngine;

// "Voice Configuration": the microphone, language, threshold, flags, prefix
// and mute toggle ("Settings"), and the setup commands' phrases
// ("Commands"). Filled from the settings; Config gives the fields once "Ok"
// closed it (storing them is the caller's). Main thread only.
class TfrmVoiceConfig final : public QDialog {
  Q_OBJECT
public:
  static constexpr int DefaultThreshold = 70;

  TfrmVoiceConfig(QWidget* AParent, TEngine& AEngine);
  TVoiceConfig Config() const;

  QTabWidget* pcVoice;
  QComboBox* cbMics;
  QComboBox* cbLanguages;
  QSpinBox* seThreshold;
  QPushButton* btnThresholdDefault;
  QCheckBox* cbVoiceEnabled;
  QCheckBox* cbVoiceBeepOnSuccess;
  QCheckBox* cbVoiceDisableSetupCommands;
  QCheckBox* cbVoiceTest;
  QLineEdit* edtVoicePrefix;
  QLineEdit* edtMute;
  QPushButton* btnMuteSet;
  QPushButton* btnMuteClear;
  QLineEdit* edtBindButton;
  QLineEdit* edtBindAxisLeft;
  QLineEdit* edtBindAxisLeftAndRight;
  QLineEdit* edtBindAxisRight;
  QLineEdit* edtMouseCoords;
  QLabel* lblFooter;
  QPushButton* btnOk;
  QPushButton* btnCancel;

private:
  QWidget* BuildSettings(const TVoiceConfig& AConfig);
  QWidget* BuildCommands(const TVoiceConfig& AConfig);
  void CaptureMute();

  TEngine& FEngine;
};

// The box shown when a stored change needs a restart: "Notice" and its four lines.
void ShowVoiceRestartNotice(QWidget* AParent);
