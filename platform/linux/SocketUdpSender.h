#pragma once

#include "platform/UdpSender.h"

// Sends each datagram through a socket of its own (resolve, connect, send,
// close), so any thread may call and no event loop is needed. Host names are
// resolved on the calling thread and may block it while the resolver works.
class TSocketUdpSender final : public IUdpSender {
public:
  TServiceResult SendDatagram(const QString& AAddress, int APort, const QByteArray& AData) override;
};
