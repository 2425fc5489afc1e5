#pragma once

#include "core/SKWProfile.h"
#include "platform/Result.h"

#include <QByteArray>

// The profile file: UTF-8 with byte-order mark, two-space indented JSON with
// CR LF line breaks, members in a fixed order, lists as counted arrays.

// The whole file for AProfile, byte for byte.
QByteArray WriteProfileJson(const TSKWProfile& AProfile);

// Reads AData into AProfile, a new and empty profile. Version 1 documents are
// upgraded. A document without a profile object, or with a version other
// than 1 and 2, is an error. On an error, what was read before it stays in
// AProfile; the message says where: "line 4, column 5: ..." for a syntax
// error, "macros[3]: macro name: a string was expected" for a value.
TResult<bool> ReadProfileJson(const QByteArray& AData, TSKWProfile& AProfile);

// Files larger than this are refused unread.
constexpr qint64 MaxProfileFileSize = 64 * 1024 * 1024;

// The conversions of version 1 documents.
TTrigger ConvertV1Trigger(const TTrigger& ATrigger);
// The line(s) one version 1 script line becomes (none when it is dropped).
std::vector<TScriptItem> ConvertV1ScriptLine(const TScriptItem& AItem);
// "[" + trimmed key + "_DN]" for a non-empty key; empty stays empty.
QString ConvertV1DigitalKey(const QString& AKey);
// The shortest text that reads back as the same single-precision value.
QByteArray FormatControlPoint(float AValue);
