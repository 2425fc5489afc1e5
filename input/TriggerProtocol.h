#pragma once

// The pure side of the UDP and TCP/IP trigger servers: what a datagram's
// trigger data is, how a client's bytes become lines, and what each line of
// the TCP/IP protocol answers. No sockets here; every function is callable
// from any thread, and a TTriggerLineSplitter belongs to one client.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The trigger data of a UDP datagram: two upper-case hexadecimal digits per
// byte, in payload order. Bytes 01 FF A3 give "01FFA3"; the text "AB" gives
// "4142"; an empty payload gives "".
QString UdpTriggerData(QByteArrayView APayload);
