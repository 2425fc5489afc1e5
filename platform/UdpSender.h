#pragma once

#include "platform/ServiceResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The payload of a SEND_UDP line: its hexadecimal text read two characters
// at a time from the start, each pair one byte; a pair that is not two hex
// digits gives 0, and a final single character is dropped. Pure; any thread.
QByteArray DecodeHexPairs(QByteArrayView AHex);

// Sends the datagrams of the script command SEND_UDP. Any thread; each call
// uses a socket of its own.
class IUdpSender {
public:
  virtual ~IUdpSender() = default;
  // Sends AData as one datagram to AAddress (a host name or address; blanks
  // around it are removed) and APort (1 to 65535). ecInvalid for an empty
  // address or a port out of range; ecFailed when resolving, connecting or
  // sending fails.
  virtual TServiceResult SendDatagram(const QString& AAddress, int APort, const QByteArray& AData) = 0;
};
