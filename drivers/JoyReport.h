#pragma once

#include "platform/VirtualReports.h"

#include <QByteArray>
#include <QString>

// The virtual joystick's feature report and its read-back as the window shows it.

QByteArray BuildJoyReport(TJoyCommand ACommand, const TDriverDataJoy& AState);
// The reset report: centred axes, centred hat, nothing pressed.
QByteArray JoyResetReport();

// What the Output/Joystick page shows of a read-back: the pressed buttons as
// "B001+B017" (empty when none) and the hat as "H000".."H315" (empty when
// centred or unknown).
QString PressedButtonsText(const TDriverDataJoy& AState);
QString HatText(const TDriverDataJoy& AState);
