/*
 * Builds a large profile in memory for benchmarks to load, save or walk. A profile with one curve
 * group and one device gets a nested device curve group. Then each of the 1,000 macros gets its
 * triggers and script lines through the profile's own Add methods. Every script line and the TCPIP
 * trigger join their fields with F1. The caller owns the returned profile.
 */
#pragma once

// The profile heavy users keep: 1,000 macros of 10 script lines and 5
// triggers each, a 3D mouse curve group and a device.
#include "core/SKWProfile.h"

#include <memory>

namespace bench {

inline constexpr int MacroCount = 1000;
// Field separator placed between a command's name and its arguments.
inline const QChar F1(1);

inline std::unique_ptr<TSKWProfile> LargeProfile() {
  auto p = std::make_unique<TSKWProfile>(QStringLiteral("Large"), true);
  p->TargetApp = QStringLiteral("Flight Simulator");
  p->Notes = QStringList{QStringLiteral("A profile of the size heavy users keep."), QStringLiteral("Second line.")};
  p->CurveGroups.List.Add(QStringLiteral("Default"),
                          std::make_unique<TCurveGroup>(QStringLiteral("Default"), TCurveType::ctDxWare));
  // AddDevice returns the device's index, used next to reach it in Devices.List.
  const int device = p->AddDevice(QStringLiteral("Throttle Quadrant"));
  p->Devices.List[device].CurveGroups.List.Add(
      QStringLiteral("Taxi"), std::make_unique<TCurveGroup>(QStringLiteral("Taxi"), TCurveType::ctDevice));
  for (int m = 0; m < MacroCount; ++m) {
    const QString n = QString::number(m);
    // Names are zero-padded to four digits, e.g. m = 7 gives "Macro 0007". The flag is false for
    // every seventh macro (0, 7, 14, …), 143 of the 1,000.
    const int macro = p->AddMacro(QStringLiteral("Macro %1").arg(m, 4, 10, QLatin1Char('0')), m % 7 != 0);
    p->AddTrigger(macro, QStringLiteral("VOICE"), QStringLiteral("command number ") + n, true);
    // Buttons cycle B01 to B99: m = 150 gives 150 % 99 + 1 = 52, "B52".
    p->AddTrigger(macro, QStringLiteral("BUTTON_DOWN"), QStringLiteral("[Throttle Quadrant].B%1").arg(m % 99 + 1, 2, 10, QLatin1Char('0')), true);
    p->AddTrigger(macro, QStringLiteral("BUTTON_MULTI"), QStringLiteral("[DxWare].Fit+[Throttle Quadrant].B03"), false);
    // Two hex digits of m % 256: m = 300 gives 44, "01FF2c".
    p->AddTrigger(macro, QStringLiteral("UDP"), QStringLiteral("01FF%1").arg(m % 256, 2, 16, QLatin1Char('0')), true);
    p->AddTrigger(macro, QStringLiteral("TCPIP"), QStringList{"1", n, "Title " + n, "Description", "0", "16777215"}.join(F1), true);
    // Button down and button up name the same button, cycling B001 to B128.
    const QString lines[] = {
        QStringLiteral("COMMENT") + F1 + QStringLiteral("Macro ") + n,
        QStringLiteral("OUTPUT_JOY_BUTTON_DOWN") + F1 + QStringLiteral("B%1").arg(m % 128 + 1, 3, 10, QLatin1Char('0')),
        QStringLiteral("PAUSE") + F1 + QStringLiteral("100"),
        QStringLiteral("OUTPUT_JOY_BUTTON_UP") + F1 + QStringLiteral("B%1").arg(m % 128 + 1, 3, 10, QLatin1Char('0')),
        QStringLiteral("KEYBOARD_TEXT") + F1 + QStringLiteral("Hello {ENTER}") + F1 + QStringLiteral("50") + F1 + QStringLiteral("20"),
        QStringLiteral("REPEAT_START") + F1 + QStringLiteral("3"),
        QStringLiteral("MOUSE_MOVE_ABS") + F1 + QStringLiteral("100") + F1 + QStringLiteral("200") + F1 + QStringLiteral("2") + F1 + QStringLiteral("50") + F1 + QStringLiteral("0"),
        QStringLiteral("REPEAT_END"),
        QStringLiteral("SEND_UDP") + F1 + QStringLiteral("127.0.0.1") + F1 + QStringLiteral("9000") + F1 + QStringLiteral("0A0B0C"),
        QStringLiteral("AXIS_CURVE_GROUP") + F1 + QStringLiteral("[DxWare].Default"),
    };
    for (const QString& line : lines) p->AddScriptItem(macro, -1, line, true);
  }
  return p;
}

}  // namespace bench
