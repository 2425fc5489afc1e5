#pragma once

#include "platform/VirtualReports.h"

#include <QByteArray>

// The feature reports of the two virtual mice.

// Report ID 1, command, buttons, X and Y as 16-bit little-endian words
// (0..32768; the low 16 bits of anything else), padding.
QByteArray BuildMouseAbsReport(TMouseCommand ACommand, int AButtons, int AX, int AY);
// Report ID 1, command, buttons, dX and dY cut to their low 8 bits (read as
// signed steps: 200 is sent as C8h, -56), padding.
QByteArray BuildMouseRelReport(TMouseCommand ACommand, int AButtons, int ADX, int ADY);
// Command 1 with no buttons and zero coordinates.
QByteArray MouseAbsResetReport();
QByteArray MouseRelResetReport();
