#pragma once
// Helpers for tests that create real input devices (uinput, uhid) and read them back through
// evdev, joydev and udev. They run inside the throwaway VM (scripts/vm/run.sh), which boots
// Debian's kernel with those devices; see TDeviceTest for when they refuse to run.

#include <gtest/gtest.h>
#include <linux/input.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

struct libevdev;
struct libevdev_uinput;

namespace swtest {

using namespace std::chrono_literals;

// Why device tests must not run here, or nothing. They create devices that would press buttons
// and move pointers on the desktop of whoever runs them, so they run only inside the VM
// (STICKWEAVE_IN_VM=1, set by scripts/vm/run.sh) unless STICKWEAVE_DEVICE_TESTS_ON_HOST=1.
std::optional<std::string> DeviceTestsRefusal();

// Base fixture: skips every test with the reason above, and on a host whose kernel has no
// writable /dev/uinput. Inside the VM a missing /dev/uinput is a failure, not a skip.
class TDeviceTest : public ::testing::Test {
protected:
  void SetUp() override;
  // For tests that read udev's view: skips unless systemd-udevd runs (scripts/vm/run.sh --udev).
  static std::optional<std::string> UdevRefusal();
};

// The device nodes of one input device, found by its name in /sys/class/input.
struct TInputNodes {
  std::string SysPath;  // /sys/class/input/inputN
  std::string Event;    // /dev/input/eventM, empty when there is none
  std::string Joystick; // /dev/input/jsK, empty when joydev did not take the device
};

// Waits up to ATimeout for exactly one input device named AName and returns its nodes; fails
// the test (and returns nothing) when none or several appear.
std::optional<TInputNodes> FindInputDevice(const std::string& AName,
                                           std::chrono::milliseconds ATimeout = 2000ms);

// A uinput device described with libevdev; destroyed with the object.
class TUinputDevice {
public:
  explicit TUinputDevice(const std::string& AName);
  ~TUinputDevice();
  TUinputDevice(const TUinputDevice&) = delete;
  TUinputDevice& operator=(const TUinputDevice&) = delete;

  void EnableKey(unsigned ACode);
  void EnableAbs(unsigned ACode, int AMinimum, int AMaximum);
  // Creates the kernel device; an error message, or nothing on success.
  std::optional<std::string> Create();
  // One event followed by SYN_REPORT. The kernel drops an ABS event whose value did not change.
  void Emit(unsigned AType, unsigned ACode, int AValue);
  // Several events (type, code, value) as one frame: one SYN_REPORT after them all.
  void EmitFrame(std::initializer_list<std::array<int, 3>> AEvents);
  const std::string& Name() const { return FName; }

private:
  std::string FName;
  libevdev* FDescription;
  libevdev_uinput* FDevice = nullptr;
};

// A joystick made through /dev/uhid, mapped by the kernel's own HID drivers (hid-generic,
// hid-input): nine 16-bit axes X, Y, Z, Rx, Ry, Rz, Slider, Dial, Wheel (0..32767), a hat
// switch (0..7 from up, clockwise; 8 is its null state, centred) and 32 buttons, all in one
// input report without a report id. Destroyed with the object.
class TUhidJoystick {
public:
  explicit TUhidJoystick(const std::string& AName) : FName(AName) {}
  ~TUhidJoystick();
  TUhidJoystick(const TUhidJoystick&) = delete;
  TUhidJoystick& operator=(const TUhidJoystick&) = delete;

  // Creates the kernel device; an error message, or nothing on success. Its input device
  // follows a moment later (FindInputDevice).
  std::optional<std::string> Create();
  // Sends the report of Axes, Hat and Buttons (bit n: button n + 1).
  void Send();
  const std::string& Name() const { return FName; }

  std::array<std::uint16_t, 9> Axes{};
  int Hat = 8;
  std::uint32_t Buttons = 0;

private:
  std::string FName;
  int FFd = -1;
};

// An event node opened with libevdev for reading.
class TEvdevReader {
public:
  explicit TEvdevReader(const std::string& APath);
  ~TEvdevReader();
  TEvdevReader(const TEvdevReader&) = delete;
  TEvdevReader& operator=(const TEvdevReader&) = delete;

  bool IsOpen() const { return FDevice != nullptr; }
  libevdev* Device() const { return FDevice; }
  // The next event other than EV_SYN, or nothing after ATimeout.
  std::optional<input_event> Next(std::chrono::milliseconds ATimeout = 1000ms);

private:
  int FFd = -1;
  libevdev* FDevice = nullptr;
};

// What joydev makes of a device: its axis and button codes in joydev's numbering, from the
// counts and maps that the js node reports. Fails the test (and returns nothing) on an error.
struct TJoydevLayout {
  std::vector<unsigned> Axes;
  std::vector<unsigned> Buttons;
};
std::optional<TJoydevLayout> ReadJoydevLayout(const std::string& AJoystickNode);

// Runs AStep, then checks ADone, about every millisecond until ADone holds or ATimeout passes;
// whether it holds. For a test that plays the main thread: AStep runs what was posted to it.
bool StepUntil(const std::function<void()>& AStep, const std::function<bool()>& ADone,
               std::chrono::milliseconds ATimeout);

// Runs the Qt event loop until ADone holds or ATimeout passes; whether it holds.
bool ProcessEventsUntil(const std::function<bool()>& ADone, std::chrono::milliseconds ATimeout = 3000ms);

// udev's properties of a device node once udev has handled every queued event ("NAME=VALUE").
std::vector<std::string> UdevProperties(const std::string& ANode);

// Runs a command and returns its standard output and exit status.
struct TCommandResult {
  int Status = -1;
  std::string Output;
};
TCommandResult RunCommand(const std::vector<std::string>& AArguments);

} // namespace swtest
