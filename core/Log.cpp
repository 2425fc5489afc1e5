/*
 * Maps each log category to its label and to the settings flag that shows or hides it, formats a
 * line for display, and keeps the bounded list of lines in the log area. IsLogShown reads the same
 * flags that LogFilter hands out for editing.
 */
#include "core/Log.h"

#include "core/Settings.h"

QString LogLabel(TLogType AType) {
  using enum TLogType;
  switch (AType) {
    case ltHID: return QStringLiteral("DRIVER");
    case ltVoice: return QStringLiteral("VOICE");
    case lt3DxWare: return QStringLiteral("3DXWARE");
    case ltSystem: return QStringLiteral("SYSTEM");
    case ltScript: return QStringLiteral("SCRIPT");
    case ltDevice: return QStringLiteral("DEVICES");
  }
  // Reached only by a value outside the six enumerators.
  return QStringLiteral("UNK");
}

bool& LogFilter(bwkTSettings& ASettings, TLogType AType) {
  using enum TLogType;
  switch (AType) {
    case ltHID: return ASettings.LogShowHID;
    case ltVoice: return ASettings.LogShowVoice;
    case lt3DxWare: return ASettings.LogShow3DxWare;
    case ltSystem: return ASettings.LogShowSystem;
    case ltScript: return ASettings.LogShowScript;
    case ltDevice: return ASettings.LogShowDevice;
  }
  // A value outside the six enumerators falls back to the system filter. IsLogShown never gets
  // here with one, because it answers true first.
  return ASettings.LogShowSystem;
}

bool IsLogShown(const bwkTSettings& ASettings, TLogType AType) {
  // An unknown category has no filter of its own and is always shown.
  if (static_cast<int>(AType) < 0 || static_cast<int>(AType) > 5) return true;
  // The cast only lets the shared switch in LogFilter be reused; the flag is read, not written.
  return LogFilter(const_cast<bwkTSettings&>(ASettings), AType);
}

QString FormatLogLine(TLogType AType, QString AText) {
  // In commands #1 separates fields, so "PAUSE" #1 "200" is shown as "SCRIPT> PAUSE | 200".
  AText.replace(QChar(1), QStringLiteral(" | "));
  return LogLabel(AType) + QStringLiteral("> ") + AText;
}

void TLogLines::Append(QString ALine) {
  // More than 500 lines held: the first goes, so there are never more than 501.
  if (FLines.size() > MaxLines - 1) FLines.pop_front();
  FLines.push_back(std::move(ALine));
}

// Copied oldest first, the order in which they were appended.
QStringList TLogLines::Lines() const { return QStringList(FLines.begin(), FLines.end()); }
