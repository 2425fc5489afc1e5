/*
 * Wires named actions from the registry to handlers that add, edit, toggle and delete triggers of
 * the selected macro. Each add handler checks that a macro is selected, asks for the trigger's
 * data through a dialog when its kind needs one, and passes the source and data to Add. Add hands
 * them to the engine's scripts and then calls the refresh callback with the position to select.
 * EditSelected chooses the dialog from the trigger's source, and the capture kinds share one table
 * used for both wiring and editing.
 */
#include "ui/TriggerActions.h"

#include "app/Engine.h"
#include "core/TriggerText.h"
#include "ui/ActionRegistry.h"
#include "ui/InputStringDialog.h"
#include "ui/SelectButtons.h"
#include "ui/SimpleMessage.h"
#include "ui/TCPIPTriggerDialog.h"

#include <QTreeWidget>

namespace {

// Ties an action name to the button-capture mode and to the source text stored in the trigger, so
// adding and editing agree on each kind.
struct TCaptureKind {
  const char* Action;
  TButtonSelectType Mode;
  const char* Source;
};

const TCaptureKind CaptureKinds[] = {
    {"actTriggerAddDxWareButtonDown", TButtonSelectType::stDown, "BUTTON_DOWN"},
    {"actTriggerAddDxWareButtonUp", TButtonSelectType::stUp, "BUTTON_UP"},
    {"actTriggerAdd3DxWareButtonKeyCombo", TButtonSelectType::stMulti, "BUTTON_MULTI"},
};

}  // namespace

TTriggerActions::TTriggerActions(TEngine& AEngine, TActionRegistry& AActions, QTreeWidget* ATriggers,
                                 TCopiedColors& ACopiedColors, std::function<int()> ASelectedMacro,
                                 std::function<void(int)> ARefresh)
    : QObject(ATriggers), FEngine(AEngine), lvTriggers(ATriggers), FCopiedColors(ACopiedColors),
      FSelectedMacro(std::move(ASelectedMacro)), FRefresh(std::move(ARefresh)) {
  AActions.Wire(QStringLiteral("actTriggerAddVoice"), this, [this] { AddVoice(); });
  for (const TCaptureKind& kind : CaptureKinds)
    AActions.Wire(QLatin1String(kind.Action), this, [this, kind] { AddCaptured(kind.Mode, QLatin1String(kind.Source)); });
  // Four actions, Tap1 to Tap4, add DXWARE_TAP with the tap count as its data, with no dialog.
  for (int taps = 1; taps <= 4; ++taps)
    AActions.Wire(QStringLiteral("actTriggerAddDxWareTap%1").arg(taps), this,
                  [this, taps] { Add(QStringLiteral("DXWARE_TAP"), QString::number(taps)); });
  AActions.Wire(QStringLiteral("actTriggerAddUDP"), this, [this] { AddUdp(); });
  AActions.Wire(QStringLiteral("actTriggerAddTCPIP"), this, [this] { AddTcpip(); });
  // Twelve actions, one per axis and sign: "Rx" with positive gives actTriggersDigRxPos with data
  // "+RX".
  for (const char* axis : {"Rx", "Ry", "Rz", "Tx", "Ty", "Tz"})
    for (const bool positive : {false, true}) {
      const QString name = QStringLiteral("actTriggersDig%1%2").arg(QLatin1String(axis), positive ? "Pos" : "Neg");
      const QString data = (positive ? QStringLiteral("+") : QStringLiteral("-")) + QString::fromLatin1(axis).toUpper();
      AActions.Wire(name, this, [this, data] { Add(QStringLiteral("DIGITAL"), data); });
    }
  AActions.Wire(QStringLiteral("actTriggerEdit"), this, [this] { EditSelected(); });
  AActions.Wire(QStringLiteral("actTriggersToggleEnabledDisabled"), this, [this] { ToggleSelected(); });
  AActions.Wire(QStringLiteral("actTriggerDelete"), this, [this] { DeleteSelected(); });
}

QWidget* TTriggerActions::Window() const { return lvTriggers->window(); }

int TTriggerActions::SelectedTrigger() const {
  const QTreeWidgetItem* item = lvTriggers->currentItem();
  // The position among top-level items, or -1 when nothing is current or the item is not
  // top-level.
  return item != nullptr ? lvTriggers->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

std::optional<QString> TTriggerActions::AskVoice(const QString& AOld) const {
  QString text = AOld;
  // A cancelled dialog and an empty text both give nothing, so no trigger with empty data is
  // added.
  if (!bwkTDialogInputString::Show(Window(), {QStringLiteral("Voice"), QStringLiteral("Enter spoken word or phrase")}, text,
                                   false, false, QString(), 64) ||
      text.isEmpty())
    return std::nullopt;
  return text;
}

std::optional<QString> TTriggerActions::AskUdp(const QString& AOld) const {
  QString text = AOld;
  // As with the voice phrase, cancel or empty text gives nothing.
  if (!bwkTDialogInputString::Show(Window(), {QStringLiteral("UDP"), QStringLiteral("Enter Data String in hex bytes (ex. 01FFA3")},
                                   text, false, false, QStringLiteral("0123456789ABCDEFabcdef"), 64) ||
      text.isEmpty())
    return std::nullopt;
  return text;
}

std::optional<QString> TTriggerActions::AskTcpip(const TTCPIPTriggerData& AOld) const {
  TfrmTCPIPTrigger dialog(Window(), FCopiedColors, AOld);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Only an accepted dialog gives data: its fields composed into the trigger's text.
  return dialog.Data().Compose();
}

std::optional<QString> TTriggerActions::Capture(TButtonSelectType AMode) const {
  TfrmSelectButtons dialog(Window(), AMode, &FEngine.Dispatch());
  dialog.Add(QString());  // an empty field before it shows
  // An empty capture counts as cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.Button().isEmpty()) return std::nullopt;
  return dialog.Button();
}

void TTriggerActions::Add(const QString& ASource, const QString& AData) {
  const int macro = FSelectedMacro();
  if (macro < 0) return;
  // Counted before adding: with 3 triggers the refresh selects position 2, the former last; with
  // none it selects 0, the new one.
  const int count = lvTriggers->topLevelItemCount();
  FEngine.Scripts().AddTrigger(macro, ASource, AData);
  // The item that was last before the addition stays selected (the new one in an empty list).
  FRefresh(qMax(0, count - 1));
}

void TTriggerActions::AddVoice() {
  // Checked before the dialog so none opens without a macro; Add checks again.
  if (FSelectedMacro() < 0) return;
  if (const std::optional<QString> phrase = AskVoice(QString())) Add(QStringLiteral("VOICE"), *phrase);
}

void TTriggerActions::AddCaptured(TButtonSelectType AMode, const QString& ASource) {
  if (FSelectedMacro() < 0) return;
  if (const std::optional<QString> buttons = Capture(AMode)) Add(ASource, *buttons);
}

void TTriggerActions::AddUdp() {
  if (FSelectedMacro() < 0) return;
  if (const std::optional<QString> data = AskUdp(QString())) Add(QStringLiteral("UDP"), *data);
}

void TTriggerActions::AddTcpip() {
  if (FSelectedMacro() < 0) return;
  // The presets: order 1, device 1, "Title" and "Description" in white on black.
  if (const std::optional<QString> data = AskTcpip(TTCPIPTriggerData())) Add(QStringLiteral("TCPIP"), *data);
}

void TTriggerActions::EditSelected() {
  const int macro = FSelectedMacro();
  const int index = SelectedTrigger();
  const TSKWProfile* profile = FEngine.Profiles().Current();
  if (profile == nullptr || macro < 0 || index < 0) return;
  // Indexed without a range check, so macro and index must be valid positions in the current
  // profile.
  const TTrigger trigger = profile->Macros.List[macro].Triggers.List[index];
  std::optional<QString> data;
  if (trigger.Source == QLatin1String("VOICE")) {
    data = AskVoice(trigger.Data);
  } else if (trigger.Source == QLatin1String("UDP")) {
    data = AskUdp(trigger.Data);
  } else if (trigger.Source == QLatin1String("TCPIP")) {
    data = AskTcpip(TTCPIPTriggerData::Parse(trigger.Data));
  } else {
    // Sources with no match here, such as DIGITAL or DXWARE_TAP, leave data empty, so editing them
    // does nothing.
    for (const TCaptureKind& kind : CaptureKinds)
      if (trigger.Source == QLatin1String(kind.Source)) data = Capture(kind.Mode);
  }
  if (!data) return;  // no editor for its kind, or cancelled
  // The source is kept and only the data is replaced; the edited trigger stays selected.
  FEngine.Scripts().EditTrigger(macro, index, trigger.Source, *data);
  FRefresh(index);
}

void TTriggerActions::ToggleSelected() {
  const int macro = FSelectedMacro();
  const int index = SelectedTrigger();
  if (macro < 0 || index < 0) return;
  FEngine.Scripts().ToggleTrigger(macro, index);
  // Read back after the toggle, so the check box shows the engine's state rather than the one it
  // had.
  const TTrigger& trigger = FEngine.Profiles().Current()->Macros.List[macro].Triggers.List[index];
  lvTriggers->topLevelItem(index)->setCheckState(0, trigger.Enabled ? Qt::Checked : Qt::Unchecked);
}

void TTriggerActions::DeleteSelected() {
  const int macro = FSelectedMacro();
  const int index = SelectedTrigger();
  const TSKWProfile* profile = FEngine.Profiles().Current();
  if (profile == nullptr || macro < 0 || index < 0) return;
  const TTrigger& trigger = profile->Macros.List[macro].Triggers.List[index];
  // The question shows the trigger's description; answering no leaves it in place.
  if (!bwkTDialogSimpleMessage::Ask(Window(), QStringLiteral("Delete Trigger"),
                                    QStringLiteral("Are you sure you want to delete the selected trigger?"),
                                    GetTriggerDescription(trigger.Source, trigger.Data)))
    return;
  FEngine.Scripts().DeleteTrigger(macro, index);
  // The trigger before the deleted one is selected; deleting position 0 selects the new first.
  FRefresh(qMax(0, index - 1));
}
