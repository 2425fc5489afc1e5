#pragma once

#include "core/AxisCommon.h"

#include <QHash>
#include <QString>

// What the enabling rules of the main window's actions look at: the current
// contents of its lists and its active pages.
struct TActionInputs {
  int ProfileCount = 0;
  int DxCurveGroupCount = 0;
  int DeviceCount = 0;
  int DeviceCurveGroupCount = 0;
  TAxisID OutputSelection = TAxisID::aidNone;  // the selected output display entry
  QString OutputTitle;
  int MacroCount = 0;
  bool MacroSelected = false;
  bool TriggersPageActive = false;
  bool ScriptPageActive = false;
  int TriggerIndex = -1;  // selected trigger; -1 none
  QString TriggerText;    // its source
  int ScriptIndex = -1;   // selected script line; -1 none
  int ScriptCount = 0;
  bool SelectedLineEditable = false;  // the line parses and its kind has an editor
};

// Enabled state of every rule-governed action and control, by object name.
// Actions not named here are always enabled. A pure function: nothing is
// remembered between evaluations.
QHash<QString, bool> EvaluateActionRules(const TActionInputs& AInputs);
