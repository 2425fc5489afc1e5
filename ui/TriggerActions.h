#pragma once

#include "core/ButtonMovement.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTreeWidget;
class QWidget;
class TActionRegistry;
class TEngine;
struct TCopiedColors;
struct TTCPIPTriggerData;

// The trigger actions on the macro selected in the macro list: adding each
// kind, editing, toggling and deleting the selected trigger; the trigger
// list follows every change. Main thread only.
class TTriggerActions final : public QObject {
public:
  // ASelectedMacro gives the macro's position (-1: none); ARefresh lists
  // its triggers anew with the one at the given position selected.
  // ACopiedColors keeps the TCP/IP trigger dialog's copied colours.
  TTriggerActions(TEngine& AEngine, TActionRegistry& AActions, QTreeWidget* ATriggers, TCopiedColors& ACopiedColors,
                  std::function<int()> ASelectedMacro, std::function<void(int)> ARefresh);

  void AddVoice();
  void AddCaptured(TButtonSelectType AMode, const QString& ASource);
  void AddUdp();
  void AddTcpip();
  // Adds (ASource, AData) to the selected macro, no dialog.
  void Add(const QString& ASource, const QString& AData);
  void EditSelected();
  void ToggleSelected();
  void DeleteSelected();

private:
  int SelectedTrigger() const;
  // The dialogs: the text typed, or nothing when cancelled.
  std::optional<QString> AskVoice(const QString& AOld) const;
  std::optional<QString> AskUdp(const QString& AOld) const;
  std::optional<QString> AskTcpip(const TTCPIPTriggerData& AOld) const;
  std::optional<QString> Capture(TButtonSelectType AMode) const;
  QWidget* Window() const;

  TEngine& FEngine;
  QTreeWidget* lvTriggers;
  TCopiedColors& FCopiedColors;
  std::function<int()> FSelectedMacro;
  std::function<void(int)> FRefresh;
};
