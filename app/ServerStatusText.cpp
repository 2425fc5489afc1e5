/*
 * Builds the status bar text for the trigger servers from each one's online flag, wanted flag and
 * endpoint, UDP first and TCP/IP second, joined by " | ", with the TCP/IP client count added only
 * while it is online.
 */
#include "app/ServerStatusText.h"

namespace {

// "address:port"; an IPv6 address in brackets, as a URL writes it.
QString Endpoint(const QString& AAddress, int APort) {
  const QString host = AAddress.contains(QLatin1Char(':')) ? QLatin1Char('[') + AAddress + QLatin1Char(']') : AAddress;
  return host + QLatin1Char(':') + QString::number(APort);
}

QString ServerText(const QString& AName, bool AOnline, bool AWanted, const QString& AAddress, int APort) {
  // Online takes precedence over wanted; a server neither online nor wanted shows no endpoint.
  if (AOnline) return AName + QLatin1Char(' ') + Endpoint(AAddress, APort);
  if (AWanted) return AName + QLatin1Char(' ') + Endpoint(AAddress, APort) + QStringLiteral(" not listening");
  return AName + QStringLiteral(" off");
}

}  // namespace

QString TriggerServersText(const TTriggerServerStatus& AStatus, bool AUdpWanted, bool ATcpWanted) {
  QString tcp = ServerText(QStringLiteral("TCP/IP"), AStatus.TcpOnline, ATcpWanted, AStatus.TcpAddress, AStatus.TcpPort);
  if (AStatus.TcpOnline)
    tcp += AStatus.TcpClients == 1 ? QStringLiteral(" (1 client)") : QStringLiteral(" (%1 clients)").arg(AStatus.TcpClients);
  return ServerText(QStringLiteral("UDP"), AStatus.UdpOnline, AUdpWanted, AStatus.UdpAddress, AStatus.UdpPort) +
         QStringLiteral(" | ") + tcp;
}
