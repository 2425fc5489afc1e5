#pragma once

#include <QByteArray>

#include <cstdint>

// The feature reports of the two virtual mice. Button bits: 01h left,
// 02h right, 04h middle; every report states the buttons it wants held.
enum class TMouseCommand : std::uint8_t { mcReset = 1, mcMove = 2 };
constexpr int MouseAbsReportSize = 8;
constexpr int MouseRelReportSize = 6;
// Full scale of the absolute mouse on both axes (the whole virtual desktop).
constexpr int MouseAbsScale = 32768;

// Report ID 1, command, buttons, X and Y as 16-bit little-endian words
// (0..32768; the low 16 bits of anything else), padding.
QByteArray BuildMouseAbsReport(TMouseCommand ACommand, int AButtons, int AX, int AY);
// Report ID 1, command, buttons, dX and dY cut to their low 8 bits (read as
// signed steps: 200 is sent as C8h, -56), padding.
QByteArray BuildMouseRelReport(TMouseCommand ACommand, int AButtons, int ADX, int ADY);
// Command 1 with no buttons and zero coordinates.
QByteArray MouseAbsResetReport();
QByteArray MouseRelResetReport();
