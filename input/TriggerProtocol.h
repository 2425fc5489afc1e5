#pragma once

// The pure side of the UDP and TCP/IP trigger servers: what a datagram's
// trigger data is, how a client's bytes become lines, and what each line of
// the TCP/IP protocol answers. No sockets here; every function is callable
// from any thread, and a TTriggerLineSplitter belongs to one client.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// The trigger data of a UDP datagram: two upper-case hexadecimal digits per
// byte, in payload order. Bytes 01 FF A3 give "01FFA3"; the text "AB" gives
// "4142"; an empty payload gives "".
QString UdpTriggerData(QByteArrayView APayload);

// The TCP/IP protocol's text is Windows-1252 both ways. Decoding maps every
// byte to one character (the five bytes the code page leaves free to the
// control characters of the same number). Encoding writes "?" for each
// character the code page cannot hold, one per character even when it takes
// two UTF-16 units.
QString DecodeWireText(QByteArrayView ABytes);
QByteArray EncodeWireText(QStringView AText);

// Cuts one client's byte stream into lines. A line ends at CR LF; every CR
// and LF at its end is then removed, so "A\r\r\n" reads as "A", while a CR or
// LF inside a line stays. A line may hold MaxLineLength characters before its
// CR LF; one more, even with its CR LF in the same chunk, exceeds the limit:
// the client is to be closed, and the splitter takes nothing more.
class TTriggerLineSplitter final {
public:
  static constexpr int MaxLineLength = 255;

  struct TFeed {
    QStringList Lines;               // the lines completed by this chunk, decoded, in order
    bool LineLimitExceeded = false;  // after Lines: close the client
  };

  TFeed Feed(QByteArrayView AChunk);
  bool LineLimitExceeded() const { return FLineLimitExceeded; }

private:
  QByteArray FPending;  // bytes of the line not yet ended
  bool FLineLimitExceeded = false;
};
