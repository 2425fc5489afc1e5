#pragma once

#include <QStatusBar>

class QCheckBox;
class QLabel;
class TActionRegistry;
class TEngine;

// The status bar: "Enable Profile Targeting", and the current profile's
// target delay and target application (a double click edits the target);
// on the right voice's and the trigger servers' state.
class TProfileStatusBar final : public QStatusBar {
  Q_OBJECT
public:
  TProfileStatusBar(TEngine& AEngine, TActionRegistry& AActions, QWidget* AParent);

  // Shows the current profile's target and the targeting setting.
  void Refresh();
  // Shows the trigger servers' state; hidden when the program has none.
  void ShowTriggerServers();
  // "Voice: Off", "Voice: Listening", "Voice: Muted" or "Voice: No microphone".
  void ShowVoiceStatus();

private:
  TEngine& FEngine;
  QCheckBox* cbProfileTargeting;
  QLabel* sbTargetDelay;
  QLabel* sbTargetApp;
  QLabel* lblVoiceStatus;
  QLabel* lblTriggerServers;
};
