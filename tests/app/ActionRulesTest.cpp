/*
 * Checks EvaluateActionRules against a table of input states. Each case names actions that must
 * come out enabled and actions that must come out disabled. Each state starts from defaults and
 * sets only what its case needs.
 */
#include "app/ActionRules.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionRules, Table) {
  struct TCase {
    const char* Name;
    TActionInputs Inputs;
    QStringList Enabled;
    QStringList Disabled;
  };
  TActionInputs none;
  TActionInputs scriptPage;
  scriptPage.ProfileCount = 1;
  scriptPage.MacroCount = 2;
  scriptPage.MacroSelected = true;
  scriptPage.ScriptPageActive = true;
  scriptPage.ScriptCount = 3;
  scriptPage.ScriptIndex = 0;
  // Selecting the third of three lines, an editable one, flips the expectations: up and edit
  // enabled, down disabled.
  TActionInputs lastLine = scriptPage;
  lastLine.ScriptIndex = 2;
  lastLine.SelectedLineEditable = true;
  TActionInputs tap;
  tap.MacroCount = 1;
  tap.TriggersPageActive = true;
  tap.TriggerIndex = 0;
  tap.TriggerText = QStringLiteral("DXWARE_TAP");
  TActionInputs button;
  button.OutputSelection = TAxisID::aidButton;
  button.OutputTitle = QStringLiteral("Macros: [M]");
  TActionInputs axis;
  axis.OutputSelection = TAxisID::aidSlider;
  axis.DxCurveGroupCount = 1;

  const TCase cases[] = {
      {"nothing at all", none, {"actProfileNew", "actProfileImport"},
       {"actProfileRename", "actMacroNew", "actCurveGroupRename", "lvTriggers", "lvScript", "btnScriptAdd",
        "actScriptAddPause", "actTriggerAddVoice", "actOutputEditSource", "actTriggerSummaryExport"}},
      {"script page", scriptPage, {"actProfileRename", "actMacroNew", "actMacroRun", "btnScriptAdd", "actScriptAddPause", "actScriptDown", "actScriptDelete", "lvScript"},
       {"actTriggerAddVoice", "lvTriggers", "actScriptUp", "actScriptEdit", "actTriggerSummaryExport", "mnuTrigger3DxWareTaps"}},
      {"last script line", lastLine, {"actScriptUp", "actScriptEdit"}, {"actScriptDown"}},
      {"tap trigger", tap, {"actTriggerDelete", "actTriggersToggleEnabledDisabled", "actTriggerAddDxWareTap1", "actTriggerSummaryExport"},
       {"actTriggerEdit", "btnScriptAdd"}},
      {"output button with macros", button, {"actOutputBindButtonOrHat"},
       {"actOutputBindAxisLeft", "actOutputBindAxisBoth", "actOutputBindAxisRight", "actOutputEditSource"}},
      {"output axis", axis, {"actOutputBindAxisBoth", "actOutputEditSource", "actCurveGroupDelete"}, {"actOutputBindButtonOrHat", "actInputDelete"}},
  };
  for (const auto& c : cases) {
    // Each failure message names the case it came from.
    SCOPED_TRACE(c.Name);
    const auto states = EvaluateActionRules(c.Inputs);
    // Defaulting to false makes an action missing from the map fail as not enabled.
    for (const QString& name : c.Enabled) EXPECT_TRUE(states.value(name, false)) << name.toStdString();
    // Defaulting to true makes a missing action fail here as well, so every listed name must
    // appear in the result.
    for (const QString& name : c.Disabled) EXPECT_FALSE(states.value(name, true)) << name.toStdString();
  }
}

}  // namespace
