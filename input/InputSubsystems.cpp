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
  if (FListeners == nullptr) return;
  if (ASettings.UDPServerEnabled) FListeners->ListenUdp(ASettings.UDPServerAddress, ASettings.UDPServerPort);
  if (ASettings.TCPIPServerEnabled)
    FListeners->ListenTcp(ASettings.TCPIPServerAddress, ASettings.TCPIPServerPort.toInt());
}

void TTriggerServers::StopUdp() {
  if (FListeners != nullptr) FListeners->CloseUdp();
}

void TTriggerServers::StopAll() {
  if (FListeners == nullptr) return;
  FListeners->CloseUdp();
  FListeners->CloseTcp();
}
