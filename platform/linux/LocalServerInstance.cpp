/*
 * Claims a single-instance name by listening on an abstract-namespace local socket, where an
 * address already in use means another instance holds the name.
 */
#include "platform/linux/LocalServerInstance.h"

#include <QLocalServer>

TLocalServerInstance::TLocalServerInstance() = default;
TLocalServerInstance::~TLocalServerInstance() = default;

TInstanceResult TLocalServerInstance::Acquire(const QString& AName) {
  // A fresh server on each call replaces any earlier one.
  FServer = std::make_unique<QLocalServer>();
  FServer->setSocketOptions(QLocalServer::AbstractNamespaceOption);
  if (FServer->listen(AName)) return TInstanceResult::irAcquired;
  const auto error = FServer->serverError();
  FError = FServer->errorString();
  // On failure only the error text is kept, and the server is dropped.
  FServer.reset();
  return error == QAbstractSocket::AddressInUseError ? TInstanceResult::irAlreadyRunning : TInstanceResult::irError;
}
