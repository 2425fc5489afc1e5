#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

// The ways to the physical input the input subsystems (input/) read: game
// controllers, the 3D mouse, speech and the trigger sockets. Each grows with
// its subsystem; what is here is what the engine's start-up and shutdown use.
// Main thread only.

// The physical game controllers.
class IJoystickDevices {
public:
  virtual ~IJoystickDevices() = default;
  // Closes every open controller; nothing open is fine.
  virtual void CloseAll() = 0;
};

// The 3D mouse daemon's connection.
class ISpaceMouse {
public:
  virtual ~ISpaceMouse() = default;
  virtual TResult<void> Open() = 0;
  // Closes the connection; not open is fine.
  virtual void Close() = 0;
};

// Speech recognition of the trigger phrases.
class ISpeechRecognizer {
public:
  virtual ~ISpeechRecognizer() = default;
  // Stops listening; not listening is fine.
  virtual void Stop() = 0;
};

// The listening sockets of the UDP and TCP/IP trigger servers.
class ITriggerListeners {
public:
  virtual ~ITriggerListeners() = default;
  virtual TResult<void> ListenUdp(const QString& AAddress, int APort) = 0;
  virtual TResult<void> ListenTcp(const QString& AAddress, int APort) = 0;
  // Closing one that does not listen is fine.
  virtual void CloseUdp() = 0;
  virtual void CloseTcp() = 0;
};
