#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

class IMainThread;

// The ways to the physical input the input subsystems (input/) read: game
// controllers and the 3D mouse (speech: platform/Voice.h). Each grows with
// its subsystem; what is here is what the engine's start-up and shutdown use.
// Main thread only.

// One axis of a game controller as connected: whether the device reports it
// and its symmetric range -Max..Max (Max >= 0).
struct TJoystickAxisRange {
  bool Exists = false;
  std::int32_t Max = 0;
};

// The nine axes in the order Tx, Ty, Tz, Rx, Ry, Rz, Slider, Dial, Wheel.
inline constexpr int JoystickAxisCount = 9;
// A reading of the nine axes, each within its range (0 for an axis the
// device does not have).
using TJoystickValues = std::array<std::int32_t, JoystickAxisCount>;

// A connected controller: its product name (its key everywhere) and axes.
struct TJoystickDescription {
  QString Product;
  std::array<TJoystickAxisRange, JoystickAxisCount> Axes;
};

// The buttons and the hat of a controller as one frame left them.
struct TJoystickButtons {
  static constexpr int ButtonCount = 128;
  std::bitset<ButtonCount> Held;  // bit n: button n + 1 (B01 .. B128)
  int Hat = -1;                   // 0..7 from up, clockwise; -1 centred
  bool operator==(const TJoystickButtons&) const = default;
};

// What a connected controller reports; all run on the main thread, in the
// order the device reported them.
struct TJoystickSink {
  std::function<void(const QString& AProduct, const TJoystickValues& AValues)> OnValues;
  // The buttons or the hat changed; never folded, and every earlier value is delivered first.
  std::function<void(const QString& AProduct, const TJoystickButtons& AButtons)> OnButtons;
  std::function<void(const QString& AProduct)> OnUnplugged;  // the device went away; nothing follows
  // A target that is not open, or whose device went away, can be read again
  // (plugged back in, or in for the first time): a Connect naming it now
  // opens it. Back-ends that cannot tell never call it.
  std::function<void(const QString& AProduct)> OnAppeared;
  // A present target could not be opened: the call, the node and the
  // system's reason. Called from within Connect, or for a target that
  // appeared but stayed unreadable.
  std::function<void(const TError& AError)> OnError;
};

// The physical game controllers.
class IJoystickDevices {
public:
  virtual ~IJoystickDevices() = default;
  // Opens every present controller whose product name is in ATargets
  // (letter case ignored; at most one per product name, the first found)
  // and returns their descriptions. Their readings reach ASink through
  // AMainThread, axis readings folded (a newer one replaces an undelivered
  // one). Already open ones stay as they are and are not listed again,
  // except one whose device went away: it is closed (nothing it read is
  // delivered afterwards; its OnUnplugged, if not delivered yet, is called
  // from within Connect instead) and its product opened afresh. The targets
  // add up until CloseAll; the sink of the last call hears of them.
  virtual std::vector<TJoystickDescription> Connect(const QStringList& ATargets, IMainThread& AMainThread,
                                                    TJoystickSink ASink) = 0;
  // Closes every open controller and forgets the targets; nothing open is
  // fine. Nothing it read or saw appear is delivered afterwards.
  virtual void CloseAll() = 0;
  // The product names of the devices present that the user may add: ones
  // this user can read, the program's own virtual devices left out; with
  // AFilterLikelyJoysticks only game controllers, and none whose name
  // contains "Mouse", "Bridge" or "Keyboard". Sorted, each once.
  virtual QStringList ListCandidates(bool AFilterLikelyJoysticks) const = 0;
};

// True when a device named AProduct may be a game controller by its name.
bool IsLikelyJoystickName(const QString& AProduct);

// A motion of the 3D mouse: Tx, Ty, Tz, Rx, Ry, Rz as the program names
// them (up, Ty, is the puck's lift, whatever axis order the device reports).
using TSpaceMouseValues = std::array<std::int32_t, 6>;

// The 3D mouse and its daemon as found on opening. The daemon and the
// library stand where the 3DxWare driver and input library once stood, so
// they carry the same fields: a name, a date-like detail and three numbers.
struct TSpaceMouseInfo {
  QString Name;                 // the device's name, as the daemon reports it
  int Buttons = 0, Axes = 0;    // 0 when the daemon does not say
  unsigned UsbVendor = 0, UsbProduct = 0;  // 0:0 for a serial device or when unknown
  int Type = -1;                // the daemon's device type; -1 unknown
  QString DriverVersion, DriverDate, LibraryVersion, LibraryDate;
  int DriverMajor = 0, DriverMinor = 0, DriverBuild = 0;
  int LibraryMajor = 0, LibraryMinor = 0, LibraryBuild = 0;
};

// What the open 3D mouse reports; all run on the main thread, in order.
struct TSpaceMouseSink {
  std::function<void(const TSpaceMouseValues& AValues)> OnMotion;
  std::function<void()> OnZero;  // the puck came back to rest
  // Button AButton (from 0) went down or up; never folded.
  std::function<void(int AButton, bool ADown)> OnButton;
  // The daemon went away (AWhy says how); the connection is retried until
  // OnRestored or Close. Nothing else arrives in between.
  std::function<void(const QString& AWhy)> OnLost;
  std::function<void(const TSpaceMouseInfo& AInfo)> OnRestored;
};

// The 3D mouse daemon's connection.
class ISpaceMouse {
public:
  virtual ~ISpaceMouse() = default;
  // Its motions reach ASink through AMainThread, folded (a newer one
  // replaces an undelivered one); a rest is never folded away. Why it
  // failed, in the order the checks run:
  // - ecUnavailable: no daemon answers on its socket;
  // - ecNotFound: the client library is not installed;
  // - ecInvalid: the library cannot be loaded or lacks a function;
  // - ecFailed: the daemon refused the connection.
  virtual TResult<TSpaceMouseInfo> Open(IMainThread& AMainThread, TSpaceMouseSink ASink) = 0;
  // Closes the connection; not open is fine.
  virtual void Close() = 0;
  // The device's light off and, 200 ms later, back as it was. The light is
  // the daemon's setting, shared by every client. Nothing while closed.
  virtual void FlashLed() = 0;
};


