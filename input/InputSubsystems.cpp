#include "input/InputSubsystems.h"

#include "core/Settings.h"
#include "platform/InputDevices.h"

void TJoystickInput::CloseAll() {
  if (FDevices != nullptr) FDevices->CloseAll();
}

TResult<void> TDxWareInput::Start() {
  if (FMouse == nullptr || FRunning) return {};
  TResult<void> opened = FMouse->Open();
  FRunning = opened.Ok();
  return opened;
}

void TDxWareInput::Stop() {
  // Start-up stops it too when the setting is off; closing what is not open is harmless.
  if (FMouse != nullptr) FMouse->Close();
  FRunning = false;
}

void TVoiceInput::TurnOff() {
  if (FRecognizer != nullptr) FRecognizer->Stop();
}

std::vector<TError> TTriggerServers::Start(const bwkTSettings& ASettings) {
  std::vector<TError> errors;
  if (ASettings.UDPServerEnabled)
    if (TResult<void> started = StartUdp(ASettings.UDPServerAddress, ASettings.UDPServerPort); !started)
      errors.push_back(started.Error());
  if (ASettings.TCPIPServerEnabled)
    if (TResult<void> started = StartTcp(ASettings.TCPIPServerAddress, ASettings.TCPIPServerPort); !started)
      errors.push_back(started.Error());
  return errors;
}

TResult<void> TTriggerServers::StartUdp(const QString& AAddress, int APort) {
  if (FListeners == nullptr) return {};
  return FListeners->ListenUdp(AAddress, APort);
}

TResult<void> TTriggerServers::StartTcp(const QString& AAddress, const QString& APort) {
  if (FListeners == nullptr) return {};
  bool number = false;
  const int port = APort.trimmed().toInt(&number);
  if (!number || port < 1 || port > 65535)
    return TError{TErrorCode::ecInvalid, QStringLiteral("TCP/IP server port is not a port number: ") + APort};
  return FListeners->ListenTcp(AAddress, port);
}

void TTriggerServers::StopUdp() {
  if (FListeners != nullptr) FListeners->CloseUdp();
}

void TTriggerServers::StopTcp() {
  if (FListeners != nullptr) FListeners->CloseTcp();
}

void TTriggerServers::StopAll() {
  StopUdp();
  StopTcp();
}
