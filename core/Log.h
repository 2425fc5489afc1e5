#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

struct bwkTSettings;

// Log categories; the ordinals 0 to 5 are fixed.
enum class TLogType { ltHID, ltVoice, lt3DxWare, ltSystem, ltScript, ltDevice };

// "DRIVER", "VOICE", "3DXWARE", "SYSTEM", "SCRIPT", "DEVICES"; "UNK" otherwise.
QString LogLabel(TLogType AType);
// The filter setting of AType (LogShowHID ... LogShowDevice).
bool& LogFilter(bwkTSettings& ASettings, TLogType AType);
bool IsLogShown(const bwkTSettings& ASettings, TLogType AType);
// The line as shown: label, "> " and the text with every #1 as " | ".
QString FormatLogLine(TLogType AType, QString AText);

// How subsystems log (the profile store's callback type among them).
using bwkOnProfileLogEvent = std::function<void(TLogType, const QString&)>;

// The lines of the log area: at most MaxLines, the oldest dropped first.
class TLogLines {
public:
  static constexpr int MaxLines = 501;
  void Append(QString ALine);
  void Clear() { FLines.clear(); }
  int Count() const { return static_cast<int>(FLines.size()); }
  QStringList Lines() const;

private:
  std::deque<QString> FLines;
};
