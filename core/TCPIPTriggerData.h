#pragma once

// The data of a "TCPIP" trigger: how its button looks on the remote app and
// which remote device shows it. Six fields joined by the character #1:
// device, order, title, description, button colour, text colour. Pure
// functions; callable from any thread.

#include <QString>

// A colour as the trigger data holds it (red in the low byte, 0x00BBGGRR)
// from the usual 0x00RRGGBB, and back: the same swap both ways. Bits above
// the low 24 are dropped.
constexpr int SwapRedAndBlue(int AColor) {
  return ((AColor & 0xFF) << 16) | (AColor & 0xFF00) | ((AColor >> 16) & 0xFF);
}

struct TTCPIPTriggerData {
  static constexpr int MaxTextLength = 256;
  static constexpr int Black = 0;
  static constexpr int White = 16777215;

  int Device = 1;  // remote device 1..3
  int Order = 1;   // place in the remote's grid, 1..99
  QString Title = QStringLiteral("Title");
  QString Desc = QStringLiteral("Description");
  int ButtonColor = Black;  // 0x00BBGGRR
  int TextColor = White;

  // The fields of AData. Device and order read as 1 and the colours as
  // black and white when their field is missing or no decimal number (a
  // colour also when it is outside 0..16777215); a missing title or
  // description reads as empty.
  static TTCPIPTriggerData Parse(const QString& AData);
  // The six fields joined by #1. Control characters are left out of the
  // title and the description (#1 to #3 separate the remote's fields and
  // entries, CR and LF end its lines), which keep at most 256 characters.
  QString Compose() const;
  // AText without control characters, at most 256 characters long.
  static QString CleanText(const QString& AText);
};
