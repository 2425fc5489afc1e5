#pragma once

// Rules of the script editors that need no window: what a dialog's fields
// become in a command line, and what an editor refuses. Pure functions.

#include <QString>
#include <QStringList>

// The address field of a SEND_UDP line for the address typed in the dialog
// (trimmed first). Each ":" becomes the field separator #1, except in an
// address with more than one ":" (an IPv6 literal such as "::1" or
// "fe80::1%eth0"): that one is written unchanged, because splitting it would
// leave the line with a wrong address, port and payload.
QString SendUdpAddressForLine(const QString& AAddress);
// What the dialog shows for a stored address: every #1 as ":".
QString SendUdpAddressForDialog(const QString& AStoredAddress);
// The payload text as typed: upper case, only "0".."9" and "A".."F" kept.
QString SendUdpDataFilter(const QString& AText);

// The key names the "Keyboard Text" dialog offers: every brace key name but
// NUMPAD8 and NUMPAD9, sorted as text ignoring letter case.
QStringList KeyboardTextSpecialNames();

// Why a MACRO_SYNC or MACRO_ASYNC line naming ATarget cannot be added to the
// macro ASelf ("You cannot add a macro to itself."); empty when it can.
QString MacroReferenceError(const QString& ASelf, const QString& ATarget);
