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

#include <optional>

#include "core/KeyedList.h"
#include "core/SKWProfile.h"

class QHostAddress;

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

using TTriggerSummary = TKeyedList<TTriggerSummaryItem>;

// The entries of the remote's button list for device ADevice: one per
// summary row whose source is exactly "TCPIP" and whose data field 0 is
// ADevice in decimal ("01" is not 1), enabled or not, each
//   Title #2 Desc #2 BackColor #2 TextColor #2 MacroID #3
// with the row index as MacroID. Sorted as text by the order field written
// "%.3d" (1 when it is no number); rows of the same order keep summary order.
// Characters below 32 in the fields become blanks so that they cannot break
// the remote's fields, entries or lines.
QString MacroListEntries(const TTriggerSummary& ASummary, int ADevice);

// The remote devices' lists as MacroListEntries builds them, kept until
// Clear: a server clears it whenever the summary changes (it tells its
// clients so at the same moment), which spares rebuilding every reply.
class TMacroListCache final {
public:
  struct TList {
    QString Entries;   // as MacroListEntries
    QByteArray Reply;  // "MACRO_LIST" #1 + entries + CR LF, Windows-1252
  };
  static constexpr int DeviceCount = 3;
  const TList& List(const TTriggerSummary& ASummary, int ADevice);  // ADevice 1..3
  void Clear();

private:
  std::optional<TList> FLists[DeviceCount];
  // What the lists were built from; another summary builds them anew.
  const TTriggerSummary* FSummary = nullptr;
  int FRowCount = -1;
};

// What the server does with one received line (trailing CR and LF already
// removed). Requests compare with letter case. With ACache the lists come
// from it.
struct TTriggerLineAction {
  QStringList Log;            // log lines (category ltSystem), in order
  QByteArray Reply;           // bytes to send the client; empty: no reply
  std::optional<int> RunRow;  // start the macro of this trigger summary row
};
// "GET_MACRO_LIST_1" to "_3" answer "MACRO_LIST" #1 + entries + CR LF in
// Windows-1252. A line whose first nine characters are "RUN_MACRO" names a
// summary row in its second #1 field: digits only, within the summary; the
// row's source and enabled flags are not checked. Anything else is only logged.
TTriggerLineAction HandleTriggerLine(const QString& ALine, const TTriggerSummary& ASummary,
                                     TMacroListCache* ACache = nullptr);

// A client's address as the log shows it: dotted IPv4, also for an IPv4
// address mapped into IPv6 (::ffff:1.2.3.4 reads 1.2.3.4); otherwise the
// IPv6 text.
QString PeerAddressText(const QHostAddress& AAddress);
