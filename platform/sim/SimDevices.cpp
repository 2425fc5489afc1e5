#include "platform/sim/SimDevices.h"

TResult<void> TSimSpaceMouse::Open() {
  if (!FailWith.isEmpty()) return TError{TErrorCode::ecUnavailable, FailWith};
  Note(QStringLiteral("3dmouse: start"));
  return {};
}

TResult<void> TSimTriggerListeners::ListenUdp(const QString& AAddress, int APort) {
  if (!FailWith.isEmpty()) return TError{TErrorCode::ecUnavailable, FailWith};
  Note(QStringLiteral("udp: listen %1:%2").arg(AAddress).arg(APort));
  return {};
}

TResult<void> TSimTriggerListeners::ListenTcp(const QString& AAddress, int APort) {
  if (!FailWith.isEmpty()) return TError{TErrorCode::ecUnavailable, FailWith};
  Note(QStringLiteral("tcp: listen %1:%2").arg(AAddress).arg(APort));
  return {};
}
