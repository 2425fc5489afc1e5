#include "input/InputSubsystems.h"

#include "core/Settings.h"
#include "platform/InputDevices.h"

void TJoystickInput::CloseAll() {
  if (FDevices != nullptr) FDevices->CloseAll();
}

void TDxWareInput::Start() {
  if (FMouse == nullptr || FRunning) return;
  FMouse->Open();
  FRunning = true;
}

void TDxWareInput::Stop() {
  // Start-up stops it too when the setting is off; closing what is not open is harmless.
  if (FMouse != nullptr) FMouse->Close();
  FRunning = false;
}

void TVoiceInput::TurnOff() {
  if (FRecognizer != nullptr) FRecognizer->Stop();
}

void TTriggerServers::Start(const bwkTSettings& ASettings) {
  if (ASettings.UDPServerEnabled) StartUdp(ASettings.UDPServerAddress, ASettings.UDPServerPort);
  if (ASettings.TCPIPServerEnabled) StartTcp(ASettings.TCPIPServerAddress, ASettings.TCPIPServerPort);
}

void TTriggerServers::StartUdp(const QString& AAddress, int APort) {
  if (FListeners != nullptr) FListeners->ListenUdp(AAddress, APort);
}

void TTriggerServers::StartTcp(const QString& AAddress, const QString& APort) {
  if (FListeners != nullptr) FListeners->ListenTcp(AAddress, APort.toInt());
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
