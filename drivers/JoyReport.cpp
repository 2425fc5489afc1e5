/*
 * Builds the joystick's feature reports and the texts shown for a read-back.
 */
#include "drivers/JoyReport.h"

#include "core/ScriptCommand.h"

#include <QStringList>

QByteArray BuildJoyReport(TJoyCommand ACommand, const TDriverDataJoy& AState) {
  QByteArray report;
  report.reserve(JoyReportSize);
  // Layout: report id, command byte, the packed state, then one zero byte.
  report.append(static_cast<char>(JoyReportId));
  report.append(static_cast<char>(ACommand));
  report.append(AState.Pack());
  report.append('\0');  // padding the driver does not read
  return report;
}

QByteArray JoyResetReport() {
  TDriverDataJoy neutral;
  // Only the axes are set to centre; the buttons and hat keep the default-constructed values.
  neutral.Axes.fill(TDriverDataJoy::AxisCentre);
  return BuildJoyReport(TJoyCommand::jcReset, neutral);
}

QString PressedButtonsText(const TDriverDataJoy& AState) {
  QStringList pressed;
  for (int n = 1; n <= TDriverDataJoy::ButtonCount; ++n)
    if (AState.ButtonPressed(n)) pressed << QString::asprintf("B%.3d", n);
  return pressed.join(QLatin1Char('+'));
}

QString HatText(const TDriverDataJoy& AState) { return HatPositionName(AState.Hat); }
