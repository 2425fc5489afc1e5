#pragma once

#include "core/ScriptCommand.h"

#include <QList>
#include <QString>

class QWidget;
class TEngine;

// The editor of each kind of script line: opens the dialog of a command kind,
// preset from an existing line when editing, and hands back what the user
// made of it. Main thread only.
class TScriptEditors final {
public:
  explicit TScriptEditors(TEngine& AEngine) : FEngine(AEngine) {}

  // Opens the editor of AKind over AOwner (preset from AExisting when
  // editing) and hands back what it produced: nothing when cancelled or
  // invalid, three records for a button or hat press with its release
  // (ADownUp). ASelfMacro is the macro the line goes to: a macro may not call
  // itself.
  QList<TCommandRecord> Run(QWidget* AOwner, TcmtCommandType AKind, const TCommandRecord* AExisting, bool ADownUp,
                            const QString& ASelfMacro);

private:
  // Each editor fills ARecord (its kind already set) and hands back the records.
  using TRecords = QList<TCommandRecord>;
  TRecords AskNumber(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting);
  TRecords AskComment(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting);
  TRecords AskFile(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting);
  TRecords AskProfile(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting);
  TRecords AskButton(QWidget* AOwner, const TCommandRecord* AExisting, bool ADown, bool ADownUp);
  TRecords AskHat(QWidget* AOwner, bool ADown, bool ADownUp);
  TRecords AskDriverText(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting);
  TRecords AskMouseMove(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting);
  TRecords AskSendUDP(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting);
  TRecords AskKeyboardText(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting);
  TRecords AskKey(QWidget* AOwner, TCommandRecord& ARecord);
  TRecords AskCurveGroup(QWidget* AOwner, TCommandRecord& ARecord, const TCommandRecord* AExisting);
  TRecords AskMacro(QWidget* AOwner, TCommandRecord& ARecord, const QString& ASelfMacro);

  TEngine& FEngine;
};
