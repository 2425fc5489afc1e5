#pragma once

// The texts shown for triggers: readable key names in pressed-button strings,
// the one-line description of a trigger, and the lines of the trigger summary
// export file. Pure functions; callable from any thread.

#include "core/KeyedList.h"
#include "core/SKWProfile.h"

#include <QString>
#include <QStringList>

// Replaces the 3D mouse key identifiers of a pressed-button string by their
// readable names: "[DxWare].V3DK_FIT+[Pad].B02" gives "[DxWare].Fit+[Pad].B02".
// For each "+"-part with a readable name (the text after "[DxWare]." for a 3D
// mouse part, the whole part otherwise) every occurrence of it in the whole
// text, regardless of letter case, is replaced by that name. So a shorter
// identifier also hits the longer ones that begin with it: V3DK_MENU+
// V3DK_MENU_1 gives Menu+Menu_1. HID names pass unchanged.
QString MakeKeysReadable(const QString& AText);

// The description of a trigger: "Press the "[DxWare].Fit" button.", "Say "gear
// down"", "Tap controller puck 2 times." ...; "--" for a source it does not
// know. Sources compare exactly, with letter case.
QString GetTriggerDescription(const QString& ASource, const QString& AData);

// One line of the trigger summary export: the macro name, a comma and the
// trigger's description with every comma replaced by " - ".
QString TriggerSummaryExportLine(const TTriggerSummaryItem& AItem);
// The lines of the export file, one per summary row in order, no header.
QStringList TriggerSummaryExportLines(const TKeyedList<TTriggerSummaryItem>& ASummary);
