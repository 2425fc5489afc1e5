/*
 * Works out which actions and controls of the main window are enabled, from a snapshot of list
 * counts, selections and active pages, and returns the result as a map from object name to flag. A
 * local lambda writes one flag for a whole group of names. The groups are written in order, and
 * QHash::insert replaces an existing entry, so a name listed in two groups would keep the later
 * flag. Each rule reads only the inputs struct, so the result depends on nothing else.
 */
#include "app/ActionRules.h"

QHash<QString, bool> EvaluateActionRules(const TActionInputs& A) {
  QHash<QString, bool> on;
  // Every name in the group gets the same flag; a name already in the map is overwritten rather
  // than duplicated.
  const auto set = [&on](std::initializer_list<const char*> ANames, bool AEnabled) {
    for (const char* name : ANames) on.insert(QLatin1String(name), AEnabled);
  };
  // The profile count gates almost every profile-level action. New and Import stay on so that an
  // empty program can still get its first profile.
  const bool hasProfile = A.ProfileCount > 0;
  const bool hasMacro = A.MacroCount > 0;
  // Binding a button or a hat is offered only when one of those two output entries is selected.
  const bool isButtonOrHat = A.OutputSelection == TAxisID::aidButton || A.OutputSelection == TAxisID::aidHat;
  // This relies on the order of TAxisID: any output whose enum value is at or below aidWheel
  // counts as an axis for the axis-binding actions.
  const bool isAxis = static_cast<int>(A.OutputSelection) <= static_cast<int>(TAxisID::aidWheel);

  set({"actProfileNew", "actProfileImport"}, true);
  set({"actProfileRename", "actProfileDuplicate", "actProfileDelete", "actProfileBackup", "actProfileExplore",
       "actProfileEditTarget", "actCurveGroupNew", "actMacroNew"},
      hasProfile);
  set({"actCurveGroupDuplicate", "actCurveGroupRename", "actCurveGroupDelete", "actCurvesEdit"}, A.DxCurveGroupCount > 0);
  set({"actInputDelete", "actDeviceCurveGroupNew", "actInputEdit", "actInputReconnectAll"}, A.DeviceCount > 0);
  set({"actDeviceCurveGroupDuplicate", "actDeviceCurveGroupRename", "actDeviceCurveGroupDelete", "actInputCurvesEdit"},
      A.DeviceCurveGroupCount > 0);
  set({"actOutputEditSource"}, A.OutputSelection != TAxisID::aidNone && !A.OutputTitle.contains(QStringLiteral("Macros:")));
  set({"actOutputBindButtonOrHat"}, isButtonOrHat);
  set({"actOutputBindAxisLeft", "actOutputBindAxisBoth", "actOutputBindAxisRight"}, isAxis);
  set({"actMacroRename", "actMacroDelete", "actMacroRun", "actMacroDuplicate", "actMacrosToggleEnableDisable"}, hasMacro);

  // Adding triggers needs both a macro to attach them to and the triggers page in front.
  const bool triggers = hasMacro && A.TriggersPageActive;
  set({"lvTriggers", "btnTriggerAdd", "actTriggerAddVoice", "actTriggerAdd3DxWareButtonKeyCombo",
       "actTriggerAddDxWareButtonDown", "actTriggerAddDxWareButtonUp", "actTriggerAddDxWareTap1", "actTriggerAddDxWareTap2", "actTriggerAddDxWareTap3",
       "actTriggerAddDxWareTap4", "actTriggerAddUDP", "actTriggerAddTCPIP", "mnuTrigger3DxWareTaps", "actTriggerSummaryExport"},
      triggers);
  // A selected trigger only counts while its page is active; this gate does not look at the macro
  // count.
  const bool triggerSelected = A.TriggerIndex >= 0 && A.TriggersPageActive;
  set({"actTriggerDelete", "actTriggersToggleEnabledDisabled"}, triggerSelected);
  set({"actTriggerEdit"}, triggerSelected && A.TriggerText != QStringLiteral("DXWARE_TAP"));

  set({"lvScript"}, hasMacro);
  const bool script = hasMacro && A.ScriptPageActive;
  set({"btnScriptAdd", "mnuScriptJoystick", "mnuScriptMouse", "mnuScriptSendInput", "mnuScriptExternal",
       "actScriptToggleEnabledDisabled", "actScriptAddButtonDownUp", "actScriptAddButtonDown", "actScriptAddButtonUp",
       "actScriptAddHatDownUp", "actScriptAddHatDown", "actScriptAddHatUp", "actScriptAddMouseMoveAbs",
       "actScriptAddMouseMoveRel", "actScriptAddKeyboardDrvText", "actScriptAddKeyDown", "actScriptAddKeyUp",
       "actScriptAddText", "actScriptAddRunFile", "actScriptAddSendUDP", "actScriptAddPlaySound", "actScriptAddPause",
       "actScriptAddComment", "actScriptAddCurveGroup", "actScriptAddRepeatStart", "actScriptAddRepeatEnd",
       "actScriptAddMacroSync", "actScriptAddMacroAsync", "actScriptAddProfile", "actScriptAddResetDrivers",
       "actScrptAddStopAllMacros"},
      script);
  // The index is checked against both ends of the script. For example, with ScriptCount 3,
  // ScriptIndex 2 enables Delete and Up, but not Down, because 2 < 2 is false. ScriptIndex 0 turns
  // Up off, and an index of 3 or -1 turns all four off.
  const bool lineSelected = A.ScriptIndex >= 0 && A.ScriptIndex < A.ScriptCount && A.ScriptPageActive;
  set({"actScriptDelete"}, lineSelected);
  set({"actScriptUp"}, lineSelected && A.ScriptIndex > 0);
  set({"actScriptDown"}, lineSelected && A.ScriptIndex < A.ScriptCount - 1);
  set({"actScriptEdit"}, lineSelected && A.MacroSelected && A.SelectedLineEditable);
  // Names never inserted are not in the map.
  return on;
}
