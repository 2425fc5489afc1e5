/*
 * Builds the voice configuration dialog from the stored settings on two tab pages and reads every
 * field back in Config; it also shows the restart notice box. The constructor reads the
 * configuration once and passes it to both page builders, which create the fields as public
 * members. The mute toggle is set only through a button-capture dialog or cleared by its button.
 * Nothing is stored here: the caller reads Config and keeps what it needs.
 */
#include "ui/VoiceConfigDialog.h"

#include "app/Engine.h"
#include "ui/DialogParts.h"
#include "ui/SelectButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The three helpers create a control under AParent with the given object name, tooltip and initial
// state.
QLineEdit* NewEdit(QWidget* AParent, const char* AName, const QString& AText, const QString& AHint) {
  auto* edit = new QLineEdit(AText, AParent);
  edit->setObjectName(QLatin1String(AName));
  edit->setToolTip(AHint);
  return edit;
}

QCheckBox* NewCheck(QWidget* AParent, const char* AName, const char* ACaption, bool AChecked, const QString& AHint) {
  auto* box = new QCheckBox(QLatin1String(ACaption), AParent);
  box->setObjectName(QLatin1String(AName));
  box->setChecked(AChecked);
  box->setToolTip(AHint);
  return box;
}

QPushButton* NewButton(QWidget* AParent, const char* AName, const char* ACaption) {
  auto* button = new QPushButton(QLatin1String(ACaption), AParent);
  button->setObjectName(QLatin1String(AName));
  // Not auto-default, so these buttons never become the dialog's default button, which is the one
  // Enter presses.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TfrmVoiceConfig::TfrmVoiceConfig(QWidget* AParent, TEngine& AEngine) : QDialog(AParent), FEngine(AEngine) {
  setObjectName(QStringLiteral("frmVoiceConfig"));
  setWindowTitle(QStringLiteral("Voice Configuration"));
  // Read once; the fields start from this copy.
  const TVoiceConfig config = VoiceConfigOf(FEngine.Settings());

  pcVoice = new QTabWidget(this);
  pcVoice->setObjectName(QStringLiteral("pcVoice"));
  pcVoice->addTab(BuildSettings(config), QStringLiteral("Settings"));
  pcVoice->addTab(BuildCommands(config), QStringLiteral("Commands"));

  lblFooter = new QLabel(QStringLiteral("Changes may require Stickweave restart."), this);
  lblFooter->setObjectName(QStringLiteral("lblFooter"));
  const TOkCancel okCancel(this);
  btnOk = okCancel.Ok;
  btnCancel = okCancel.Cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcVoice);
  auto* footer = new QHBoxLayout;
  footer->addWidget(lblFooter, 1);
  footer->addWidget(btnOk);
  footer->addWidget(btnCancel);
  layout->addLayout(footer);
  setMinimumWidth(480);
}

QWidget* TfrmVoiceConfig::BuildSettings(const TVoiceConfig& AConfig) {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("tsSettings"));
  // The lists of microphones and languages come from the engine's voice component.
  bwkTSAPI54& voice = FEngine.VoiceComponent();

  cbMics = new QComboBox(page);
  cbMics->setObjectName(QStringLiteral("cbMics"));
  cbMics->addItems(voice.Microphones());
  cbMics->setToolTip(QStringLiteral("The input voice listens to. None listed: no sound server or no microphone."));
  // The stored one, else the first.
  cbMics->setCurrentIndex(qMax(0, cbMics->findText(AConfig.Microphone, Qt::MatchFixedString | Qt::MatchCaseSensitive)));

  cbLanguages = new QComboBox(page);
  cbLanguages->setObjectName(QStringLiteral("cbLanguages"));
  for (const bwkTSAPI54Language& language : voice.Languages())
    cbLanguages->addItem(VoiceLanguageKey(language), language.ID);
  // An ID that is not installed gives -1: no item, the placeholder shows, and Config returns -1.
  cbLanguages->setCurrentIndex(cbLanguages->findData(AConfig.Language));
  cbLanguages->setPlaceholderText(QStringLiteral("(none chosen: the first installed)"));
  cbLanguages->setToolTip(QStringLiteral("The language of the installed speech models. None chosen: the first."));

  seThreshold = new QSpinBox(page);
  seThreshold->setObjectName(QStringLiteral("seThreshold"));
  seThreshold->setRange(1, 99);
  // A stored threshold outside 1..99 starts at the nearer end.
  seThreshold->setValue(qBound(1, AConfig.Threshold, 99));
  seThreshold->setToolTip(QStringLiteral("How sure the recogniser must be before a phrase counts, 1 to 99. Higher "
                                         "refuses more of what was not said; lower accepts more of what was."));
  btnThresholdDefault = NewButton(page, "btnThresholdDefault", "Set to Default");
  // Runs only while the dialog lives, since it is connected with this as context.
  connect(btnThresholdDefault, &QPushButton::clicked, this, [this] { seThreshold->setValue(DefaultThreshold); });
  auto* threshold = new QHBoxLayout;
  threshold->addWidget(seThreshold);
  threshold->addWidget(btnThresholdDefault);
  threshold->addStretch();

  cbVoiceEnabled = NewCheck(page, "cbVoiceEnabled", "Enable", AConfig.Enabled,
                            QStringLiteral("Listen to the microphone for the profile's voice triggers."));
  cbVoiceBeepOnSuccess = NewCheck(page, "cbVoiceBeepOnSuccess", "Beep on Success", AConfig.BeepOnSuccess,
                                  QStringLiteral("Beep when a phrase was recognised and acted on."));
  cbVoiceDisableSetupCommands =
      NewCheck(page, "cbVoiceDisableSetupCommands", "Disable Setup Commands", AConfig.DisableSetupCommands,
               QStringLiteral("Do not listen for the four binding phrases of the Commands page."));
  cbVoiceTest = NewCheck(page, "cbVoiceTest", "Test Mode (Macro's will not fire)", AConfig.TestOnly,
                         QStringLiteral("Recognised triggers beep and are highlighted, but start no macro."));
  edtVoicePrefix = NewEdit(page, "edtVoicePrefix", AConfig.Prefix,
                           QStringLiteral("A word every phrase must begin with, such as \"computer\". Empty: none."));

  edtMute = NewEdit(page, "edtMute", AConfig.MuteToggle,
                    QStringLiteral("The controller buttons that mute and unmute voice."));
  // Read-only, so only Set... and Clear change it.
  edtMute->setReadOnly(true);
  btnMuteSet = NewButton(page, "btnMuteSet", "Set...");
  btnMuteClear = NewButton(page, "btnMuteClear", "Clear");
  connect(btnMuteSet, &QPushButton::clicked, this, &TfrmVoiceConfig::CaptureMute);
  connect(btnMuteClear, &QPushButton::clicked, edtMute, &QLineEdit::clear);
  auto* mute = new QHBoxLayout;
  mute->addWidget(edtMute, 1);
  mute->addWidget(btnMuteSet);
  mute->addWidget(btnMuteClear);

  auto* form = new QFormLayout(page);
  form->addRow(QStringLiteral("Microphone"), cbMics);
  form->addRow(QStringLiteral("Language"), cbLanguages);
  form->addRow(QStringLiteral("Threshold"), threshold);
  // Empty labels keep the check boxes in the field column, lined up under the other controls.
  form->addRow(QString(), cbVoiceEnabled);
  form->addRow(QString(), cbVoiceBeepOnSuccess);
  form->addRow(QString(), cbVoiceDisableSetupCommands);
  form->addRow(QString(), cbVoiceTest);
  form->addRow(QStringLiteral("Prefix"), edtVoicePrefix);
  form->addRow(QStringLiteral("Mute"), mute);
  return page;
}

QWidget* TfrmVoiceConfig::BuildCommands(const TVoiceConfig& AConfig) {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("tsCommands"));
  // Shared first part of the four bind tooltips.
  const QString bindHint = QStringLiteral("Said while an entry of the joystick output view is selected: ");
  edtBindButton = NewEdit(page, "edtBindButton", AConfig.BindButton, bindHint + QStringLiteral("presses that button or hat."));
  edtBindAxisLeft = NewEdit(page, "edtBindAxisLeft", AConfig.BindAxisLeft, bindHint + QStringLiteral("sweeps that axis to one end."));
  edtBindAxisLeftAndRight = NewEdit(page, "edtBindAxisLeftAndRight", AConfig.BindAxisBoth,
                                    bindHint + QStringLiteral("sweeps that axis both ways."));
  edtBindAxisRight = NewEdit(page, "edtBindAxisRight", AConfig.BindAxisRight,
                             bindHint + QStringLiteral("sweeps that axis to the other end."));
  edtMouseCoords = NewEdit(page, "edtMouseCoords", AConfig.MouseCoords,
                           QStringLiteral("Writes the mouse position to the absolute mouse's log."));
  auto* form = new QFormLayout(page);
  form->addRow(QStringLiteral("Bind Button"), edtBindButton);
  form->addRow(QStringLiteral("Bind Axis Left"), edtBindAxisLeft);
  form->addRow(QStringLiteral("Bind Axis Both"), edtBindAxisLeftAndRight);
  form->addRow(QStringLiteral("Bind Axis Right"), edtBindAxisRight);
  form->addRow(QStringLiteral("Capture Mouse"), edtMouseCoords);
  auto* note = new QLabel(QStringLiteral("The phrase that resets the drivers is set in the driver dialog."), page);
  note->setWordWrap(true);
  // A row of its own spanning both columns.
  form->addRow(note);
  return page;
}

// Opens the capture dialog with the current buttons; a cancel or an empty result keeps the old
// text, so clearing is done only with Clear.
void TfrmVoiceConfig::CaptureMute() {
  TfrmSelectButtons dialog(this, TButtonSelectType::stVoiceMute, &FEngine.Dispatch());
  dialog.setWindowTitle(QStringLiteral("Voice Mute Toggle"));
  dialog.Add(edtMute->text());
  if (dialog.exec() == QDialog::Accepted && !dialog.Button().isEmpty()) edtMute->setText(dialog.Button());
}

// Reads every field as it is now, whether or not Ok closed the dialog.
TVoiceConfig TfrmVoiceConfig::Config() const {
  TVoiceConfig c;
  c.Enabled = cbVoiceEnabled->isChecked();
  c.BeepOnSuccess = cbVoiceBeepOnSuccess->isChecked();
  c.DisableSetupCommands = cbVoiceDisableSetupCommands->isChecked();
  c.TestOnly = cbVoiceTest->isChecked();
  c.Prefix = edtVoicePrefix->text();
  c.MuteToggle = edtMute->text();
  c.BindButton = edtBindButton->text();
  c.BindAxisLeft = edtBindAxisLeft->text();
  c.BindAxisBoth = edtBindAxisLeftAndRight->text();
  c.BindAxisRight = edtBindAxisRight->text();
  c.MouseCoords = edtMouseCoords->text();
  // No item selected gives an empty microphone name rather than the combo box's text.
  c.Microphone = cbMics->currentIndex() >= 0 ? cbMics->currentText() : QString();
  // The ID stored as item data, or -1 when no language is chosen.
  c.Language = cbLanguages->currentIndex() >= 0 ? cbLanguages->currentData().toInt() : -1;
  c.Threshold = seThreshold->value();
  return c;
}

void ShowVoiceRestartNotice(QWidget* AParent) {
  // "Notice" heads the three lines, as the title of the box too.
  QMessageBox box(QMessageBox::Information, QStringLiteral("Notice"), QStringLiteral("Notice"), QMessageBox::NoButton,
                  AParent);
  box.setInformativeText(QStringLiteral("App restart required due to changes in voice setup.\n"
                                        "Click Ok to shutdown Stickweave.\n"
                                        "You will then need to restart Stickweave."));
  box.setObjectName(QStringLiteral("dlgVoiceRestartNotice"));
  // Targets the message box's informative label by its object name.
  box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: 360px; }"));  // a line each
  box.addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
  box.exec();
}
