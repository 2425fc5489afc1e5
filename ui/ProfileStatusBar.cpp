/*
 * Shows a status bar with a check box that switches profile targeting in the engine, labels for
 * the current profile's target delay and application, and permanent labels on the right for voice
 * and trigger-server state. Refresh reads the current profile and the settings from TEngine.
 * ShowVoiceStatus and ShowTriggerServers read the engine's voice status, its servers and its run
 * state. A double click on the bar or on either target label runs the actProfileEditTarget action.
 */
#include "ui/ProfileStatusBar.h"

#include "app/Engine.h"
#include "app/ServerStatusText.h"
#include "app/VoicePhrases.h"
#include "ui/ActionRegistry.h"
#include "ui/DoubleClickRunsAction.h"

#include <QCheckBox>
#include <QLabel>

TProfileStatusBar::TProfileStatusBar(TEngine& AEngine, TActionRegistry& AActions, QWidget* AParent)
    : QStatusBar(AParent), FEngine(AEngine) {
  setObjectName(QStringLiteral("sbMain"));
  cbProfileTargeting = new QCheckBox(QStringLiteral("Enable Profile Targeting"), this);
  cbProfileTargeting->setObjectName(QStringLiteral("cbProfileTargeting"));
  // User toggles go straight to the engine. Refresh blocks this signal while it syncs the box from
  // the settings, so loading a profile does not write the setting back.
  connect(cbProfileTargeting, &QCheckBox::toggled, this,
          [this](bool AChecked) { FEngine.SetProfileTargetsEnabled(AChecked); });
  sbTargetDelay = new QLabel(this);
  sbTargetDelay->setObjectName(QStringLiteral("sbTargetDelay"));
  sbTargetDelay->setMinimumWidth(70);
  sbTargetApp = new QLabel(this);
  sbTargetApp->setObjectName(QStringLiteral("sbTargetApp"));
  addWidget(cbProfileTargeting);
  addWidget(sbTargetDelay);
  addWidget(sbTargetApp, 1);
  lblVoiceStatus = new QLabel(this);
  lblVoiceStatus->setObjectName(QStringLiteral("lblVoiceStatus"));
  lblVoiceStatus->setToolTip(QStringLiteral("Voice recognition: Input > \"Voice...\" configures it; the log says why "
                                            "there is no microphone."));
  // Keeps a double click on the voice label from reaching the status bar, whose own double click
  // edits the target.
  lblVoiceStatus->setAttribute(Qt::WA_NoMousePropagation);
  lblVoiceStatus->setContentsMargins(0, 0, 12, 0);  // apart from the servers' panel
  addPermanentWidget(lblVoiceStatus);
  ShowVoiceStatus();
  lblTriggerServers = new QLabel(this);
  lblTriggerServers->setObjectName(QStringLiteral("lblTriggerServers"));
  lblTriggerServers->setToolTip(QStringLiteral("The trigger servers: Trigger > External configures them."));
  // Its double click is not the target's.
  lblTriggerServers->setAttribute(Qt::WA_NoMousePropagation);
  addPermanentWidget(lblTriggerServers);
  ShowTriggerServers();
  for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(sbTargetApp), static_cast<QWidget*>(sbTargetDelay)})
    new TDoubleClickRunsAction(widget, AActions.Action(QStringLiteral("actProfileEditTarget")));
}

void TProfileStatusBar::Refresh() {
  // With no current profile the delay label is emptied, and the target label shows the same text
  // as a profile whose TargetApp is empty.
  const TSKWProfile* profile = FEngine.Profiles().Current();
  if (profile != nullptr) {
    // A TargetDelay of 250 shows as "250 ms".
    sbTargetDelay->setText(QString::number(profile->TargetDelay) + QStringLiteral(" ms"));
    sbTargetApp->setText(profile->TargetApp.isEmpty() ? QStringLiteral("No Profile Target Defined") : profile->TargetApp);
  } else {
    sbTargetDelay->clear();
    sbTargetApp->setText(QStringLiteral("No Profile Target Defined"));
  }
  const QSignalBlocker block(cbProfileTargeting);
  cbProfileTargeting->setChecked(FEngine.Settings().ProfileTargetsEnabled);
}

void TProfileStatusBar::ShowTriggerServers() {
  const ITriggerServers* servers = FEngine.Servers();
  lblTriggerServers->setVisible(servers != nullptr);
  if (servers == nullptr) return;
  // Wanted from the start-up timer's step on, which starts them; not while closing.
  const bool started = FEngine.State() == TEngineState::esShown || FEngine.State() == TEngineState::esRunning;
  const bwkTSettings& settings = FEngine.Settings();
  lblTriggerServers->setText(TriggerServersText(servers->Status(), started && settings.UDPServerEnabled,
                                                started && settings.TCPIPServerEnabled));
}

void TProfileStatusBar::ShowVoiceStatus() { lblVoiceStatus->setText(VoiceStatusText(FEngine.VoiceStatus())); }
