#pragma once

// The import of legacy ".skw" profile files, written by old versions of the
// program: a header line, then one record per line, each a record type, the
// character #1 and fields separated by the character #2. Pure functions over
// the file's text; callable from any thread. Reading the file, saving the new
// profile and reporting belong to the caller.

#include "core/SKWProfile.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

// The name of an imported profile: AName with each of  " * , / : ; < > ? \ |
// replaced by "_", then "_" and ANow as YYMMDDHHNNSSZZZ (two-digit year,
// month, day, hour, minutes, seconds, milliseconds): "Game_260314093005123".
QString LegacyProfileName(const QString& AName, const QDateTime& ANow);

// The trigger a legacy TRIGGER record (source, data) becomes; always enabled.
// The old 3D mouse button sources become "BUTTON_DOWN", "BUTTON_UP" and
// "BUTTON_MULTI" with the data as "[DxWare]." + readable key name; other
// sources keep their word. In the data every "|" becomes #1.
TTrigger ConvertLegacyTrigger(const QString& ASource, const QString& AData);

// The script lines (all enabled) a legacy SCRIPTS command becomes; none when
// the command is dropped. "|" becomes #1, then the conversions apply one after
// the other, each to the result of the one before.
std::vector<TScriptItem> ConvertLegacyScriptCommand(const QString& ACommand);

// Builds a new profile from the text of one legacy file, taken at local time
// ANow: named after its PROFILE record (LegacyProfileName), 3D mouse axes
// bound to the outputs, notes "Imported.", curve groups from the AXIS records,
// macros with their triggers and script lines from the TRIGGER and SCRIPTS
// records. BUTTON records are checked and otherwise ignored; unknown record
// types are ignored. Lines end in CR LF or LF; the first line is a header;
// empty lines are skipped. FullPath is left empty.
//
// Fails (ecFormat, the message names the line) when the first record is not
// PROFILE, when a second PROFILE record follows, when a record lacks a field
// that is read, when an AXIS record names an axis its curve group lacks, or
// when a number is malformed (a BUTTON record's field 0 must be an integer; a
// control point must be a finite number in single precision). Never throws.
TResult<std::unique_ptr<TSKWProfile>> ImportLegacyProfile(const QString& AText, const QDateTime& ANow);
