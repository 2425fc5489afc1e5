/*
 * Creates real input devices and reads them back for device tests. The fixture skips or fails
 * before any device is made. Devices come from libevdev over uinput, or from a HID joystick
 * written to /dev/uhid. A test usually creates a device, waits in FindInputDevice for its nodes
 * under /sys/class/input, and reads them through TEvdevReader, ReadJoydevLayout or UdevProperties.
 * Waits poll against a steady_clock deadline, and errors are reported through gtest, so the
 * helpers return nothing instead of throwing.
 */
#include "tests/devices/DeviceTestSupport.h"

#include <QCoreApplication>

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/joystick.h>
#include <linux/uhid.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

// Passed to posix_spawnp so the child gets this process's environment.
extern char** environ;

namespace swtest {
namespace fs = std::filesystem;

namespace {

// True only for exactly "1". An unset variable, "true" or "0" all count as off.
bool EnvIsOne(const char* AName) {
  const char* value = std::getenv(AName);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// The first line of a sysfs attribute without its newline, or an empty string when the file cannot
// be read.
std::string ReadLine(const fs::path& APath) {
  std::ifstream in(APath);
  std::string line;
  std::getline(in, line);
  return line;
}

} // namespace

std::optional<std::string> DeviceTestsRefusal() {
  // Either variable set to 1 allows the tests, and nullopt means there is no refusal.
  if (EnvIsOne("STICKWEAVE_IN_VM") || EnvIsOne("STICKWEAVE_DEVICE_TESTS_ON_HOST")) return std::nullopt;
  return "device tests create real input devices and run only inside the throwaway VM "
         "(scripts/vm/run.sh --udev -- device_tests); set STICKWEAVE_DEVICE_TESTS_ON_HOST=1 "
         "to run them on this machine anyway";
}

void TDeviceTest::SetUp() {
  // The environment check runs first, so a host that did not opt in skips without touching
  // /dev/uinput.
  if (auto refusal = DeviceTestsRefusal()) GTEST_SKIP() << *refusal;
  if (access("/dev/uinput", W_OK) != 0) {
    const std::string reason = std::string("/dev/uinput is not writable: ") + std::strerror(errno);
    // Inside the VM the device is expected to exist, so a missing one fails instead of skipping.
    if (EnvIsOne("STICKWEAVE_IN_VM")) FAIL() << reason;
    GTEST_SKIP() << reason;
  }
}

std::optional<std::string> TDeviceTest::UdevRefusal() {
  // The existence of udevd's control socket is taken as a sign that udevd is running.
  if (fs::exists("/run/udev/control")) return std::nullopt;
  return "systemd-udevd is not running (start the VM with scripts/vm/run.sh --udev)";
}

std::optional<TInputNodes> FindInputDevice(const std::string& AName, std::chrono::milliseconds ATimeout) {
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  std::vector<TInputNodes> found;
  // A do-while loop, so even a zero timeout scans once.
  do {
    found.clear();
    std::error_code error;
    // Errors from the directory iterators go into error and end iteration quietly. A vanished
    // entry just means no match on that pass.
    for (const auto& entry : fs::directory_iterator("/sys/class/input", error)) {
      const std::string base = entry.path().filename();
      // /sys/class/input also lists event, js and other handler entries, so only inputN entries
      // are kept. Their name attribute must equal AName exactly.
      if (base.rfind("input", 0) != 0 || ReadLine(entry.path() / "name") != AName) continue;
      TInputNodes nodes{entry.path(), {}, {}};
      for (const auto& child : fs::directory_iterator(entry.path(), error)) {
        const std::string childName = child.path().filename();
        if (childName.rfind("event", 0) == 0) nodes.Event = "/dev/input/" + childName;
        if (childName.rfind("js", 0) == 0) nodes.Joystick = "/dev/input/" + childName;
      }
      // The handlers' nodes follow the device itself: wait for the event node.
      if (!nodes.Event.empty() && fs::exists(nodes.Event)) found.push_back(nodes);
    }
    // Several matches are not returned. Polling continues in case a stale device with the same
    // name disappears. The last scan's count goes into the failure message.
    if (found.size() == 1) return found.front();
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < deadline);
  ADD_FAILURE() << found.size() << " input devices named \"" << AName << "\" (expected one)";
  return std::nullopt;
}

// FDescription is owned here, created by libevdev_new and freed in the destructor.
TUinputDevice::TUinputDevice(const std::string& AName) : FName(AName), FDescription(libevdev_new()) {
  libevdev_set_name(FDescription, AName.c_str());
  libevdev_set_id_bustype(FDescription, BUS_VIRTUAL);
}

TUinputDevice::~TUinputDevice() {
  // The kernel device is destroyed before its description is freed.
  if (FDevice != nullptr) libevdev_uinput_destroy(FDevice);
  libevdev_free(FDescription);
}

void TUinputDevice::EnableKey(unsigned ACode) {
  libevdev_enable_event_code(FDescription, EV_KEY, ACode, nullptr);
}

void TUinputDevice::EnableAbs(unsigned ACode, int AMinimum, int AMaximum) {
  // Only minimum and maximum are set. Value, fuzz, flat and resolution stay zero.
  input_absinfo info{};
  info.minimum = AMinimum;
  info.maximum = AMaximum;
  libevdev_enable_event_code(FDescription, EV_ABS, ACode, &info);
}

std::optional<std::string> TUinputDevice::Create() {
  // With LIBEVDEV_UINPUT_OPEN_MANAGED, libevdev opens /dev/uinput itself. A failure comes back as
  // a negative errno, which is negated for strerror.
  const int result = libevdev_uinput_create_from_device(FDescription, LIBEVDEV_UINPUT_OPEN_MANAGED, &FDevice);
  if (result == 0) return std::nullopt;
  // Cleared so the destructor and Emit treat the device as absent.
  FDevice = nullptr;
  return "libevdev_uinput_create_from_device(" + FName + "): " + std::strerror(-result);
}

void TUinputDevice::Emit(unsigned AType, unsigned ACode, int AValue) {
  // ASSERT in a void helper returns from Emit only. The calling test goes on unless it checks
  // HasFatalFailure.
  ASSERT_NE(FDevice, nullptr) << "Emit before Create";
  ASSERT_EQ(libevdev_uinput_write_event(FDevice, AType, ACode, AValue), 0);
  ASSERT_EQ(libevdev_uinput_write_event(FDevice, EV_SYN, SYN_REPORT, 0), 0);
}

void TUinputDevice::EmitFrame(std::initializer_list<std::array<int, 3>> AEvents) {
  ASSERT_NE(FDevice, nullptr) << "Emit before Create";
  for (const auto& [type, code, value] : AEvents)
    ASSERT_EQ(libevdev_uinput_write_event(FDevice, unsigned(type), unsigned(code), value), 0);
  ASSERT_EQ(libevdev_uinput_write_event(FDevice, EV_SYN, SYN_REPORT, 0), 0);
}

namespace {

// The report descriptor of TUhidJoystick.
constexpr std::uint8_t UhidJoystickDescriptor[] = {
    0x05, 0x01,        // Usage Page (Generic Desktop)
    0x09, 0x04,        // Usage (Joystick)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x7F,  //   Logical Maximum (32767)
    0x75, 0x10,        //   Report Size (16)
    0x95, 0x09,        //   Report Count (9)
    0x09, 0x30, 0x09, 0x31, 0x09, 0x32,  // Usage (X), (Y), (Z)
    0x09, 0x33, 0x09, 0x34, 0x09, 0x35,  // Usage (Rx), (Ry), (Rz)
    0x09, 0x36, 0x09, 0x37, 0x09, 0x38,  // Usage (Slider), (Dial), (Wheel)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x09, 0x39,        //   Usage (Hat switch)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x07,        //   Logical Maximum (7)
    0x35, 0x00,        //   Physical Minimum (0)
    0x46, 0x3B, 0x01,  //   Physical Maximum (315)
    0x65, 0x14,        //   Unit (degrees)
    0x75, 0x04,        //   Report Size (4)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x42,        //   Input (Data, Variable, Absolute, Null State)
    0x65, 0x00,        //   Unit (none)
    0x81, 0x03,        //   Input (Constant): 4 bits of padding
    0x05, 0x09,        //   Usage Page (Button)
    0x19, 0x01,        //   Usage Minimum (1)
    0x29, 0x20,        //   Usage Maximum (32)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x01,        //   Logical Maximum (1)
    0x75, 0x01,        //   Report Size (1)
    0x95, 0x20,        //   Report Count (32)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0xC0,              // End Collection
};

// A short write counts as a failure just like -1.
bool WriteUhid(int AFd, const uhid_event& AEvent) {
  return write(AFd, &AEvent, sizeof AEvent) == ssize_t(sizeof AEvent);
}

} // namespace

TUhidJoystick::~TUhidJoystick() {
  // Nothing to destroy when Create never opened /dev/uhid or failed.
  if (FFd < 0) return;
  uhid_event event{};
  event.type = UHID_DESTROY;
  // UHID_DESTROY goes out before close, and its result is ignored.
  WriteUhid(FFd, event);
  close(FFd);
}

std::optional<std::string> TUhidJoystick::Create() {
  FFd = open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (FFd < 0) return std::string("open(/dev/uhid): ") + std::strerror(errno);
  uhid_event event{};
  event.type = UHID_CREATE2;
  // snprintf truncates a long name to the field and always terminates it.
  std::snprintf(reinterpret_cast<char*>(event.u.create2.name), sizeof event.u.create2.name, "%s", FName.c_str());
  // rd_size and the copy both use the descriptor's size, so the two always agree.
  event.u.create2.rd_size = sizeof UhidJoystickDescriptor;
  event.u.create2.bus = BUS_USB;
  event.u.create2.vendor = 0x1209;
  event.u.create2.product = 0x5357;
  std::memcpy(event.u.create2.rd_data, UhidJoystickDescriptor, sizeof UhidJoystickDescriptor);
  // On failure the fd is closed and reset, so the destructor will not send UHID_DESTROY.
  if (!WriteUhid(FFd, event)) {
    const std::string error = std::string("write(/dev/uhid, UHID_CREATE2): ") + std::strerror(errno);
    close(FFd);
    FFd = -1;
    return error;
  }
  return std::nullopt;
}

void TUhidJoystick::Send() {
  ASSERT_GE(FFd, 0) << "Send before Create";
  uhid_event event{};
  event.type = UHID_INPUT2;
  std::uint8_t* data = event.u.input2.data;
  // The report follows the descriptor. Nine 16-bit axes take bytes 0..17, low byte first; for
  // example, Axes[0] = 0x1234 gives 0x34, 0x12. The 4-bit hat and 4 bits of padding take byte 18,
  // and 32 button bits take bytes 19..22, so 23 bytes in all.
  for (std::size_t i = 0; i < Axes.size(); ++i) {
    data[2 * i] = std::uint8_t(Axes[i] & 0xFF);
    data[2 * i + 1] = std::uint8_t(Axes[i] >> 8);
  }
  // Only the low four bits are sent. The default 8 is the null (centred) state, and a value of 16
  // would arrive as 0.
  data[18] = std::uint8_t(Hat & 0x0F);
  // Button bit 0 lands in bit 0 of byte 19, and bit 31 in the top bit of byte 22.
  for (int i = 0; i < 4; ++i) data[19 + i] = std::uint8_t(Buttons >> (8 * i));
  event.u.input2.size = 23;
  ASSERT_TRUE(WriteUhid(FFd, event)) << "write(/dev/uhid, UHID_INPUT2): " << std::strerror(errno);
}

TEvdevReader::TEvdevReader(const std::string& APath) {
  // O_NONBLOCK lets Next tell "no event yet" (-EAGAIN) apart and wait with poll instead of
  // blocking.
  FFd = open(APath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (FFd < 0) {
    ADD_FAILURE() << "open(" << APath << "): " << std::strerror(errno);
    return;
  }
  // On failure IsOpen is false and Next returns nothing at once. The fd stays open until the
  // destructor.
  if (const int result = libevdev_new_from_fd(FFd, &FDevice); result != 0) {
    ADD_FAILURE() << "libevdev_new_from_fd(" << APath << "): " << std::strerror(-result);
    FDevice = nullptr;
  }
}

TEvdevReader::~TEvdevReader() {
  if (FDevice != nullptr) libevdev_free(FDevice);
  if (FFd >= 0) close(FFd);
}

std::optional<input_event> TEvdevReader::Next(std::chrono::milliseconds ATimeout) {
  if (FDevice == nullptr) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  for (;;) {
    input_event event{};
    const int result = libevdev_next_event(FDevice, LIBEVDEV_READ_FLAG_NORMAL, &event);
    if (result == LIBEVDEV_READ_STATUS_SUCCESS) {
      // Frame boundaries are skipped, so callers see only the data events.
      if (event.type != EV_SYN) return event;
      continue;
    }
    // -EAGAIN means the queue is empty. Any other result ends the read with a failure.
    if (result != -EAGAIN) {
      ADD_FAILURE() << "libevdev_next_event: " << std::strerror(-result);
      return std::nullopt;
    }
    // The remaining time is recomputed on each pass. Poll's result is ignored because the next
    // loop iteration reads and checks again.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd descriptor{FFd, POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(left.count()));
  }
}

std::optional<TJoydevLayout> ReadJoydevLayout(const std::string& AJoystickNode) {
  const int fd = open(AJoystickNode.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ADD_FAILURE() << "open(" << AJoystickNode << "): " << std::strerror(errno);
    return std::nullopt;
  }
  std::uint8_t axes = 0, buttons = 0;
  std::array<std::uint8_t, ABS_CNT> axisMap{};
  // Sized so the button-map ioctl has room for every code from BTN_MISC to KEY_MAX.
  std::array<std::uint16_t, KEY_MAX - BTN_MISC + 1> buttonMap{};
  // The && chain stops at the first failing ioctl, so errno describes that call.
  const bool read = ioctl(fd, JSIOCGAXES, &axes) == 0 && ioctl(fd, JSIOCGBUTTONS, &buttons) == 0 &&
                    ioctl(fd, JSIOCGAXMAP, axisMap.data()) >= 0 && ioctl(fd, JSIOCGBTNMAP, buttonMap.data()) >= 0;
  // errno is saved before close, which could change it.
  const int error = errno;
  close(fd);
  if (!read) {
    ADD_FAILURE() << "joydev ioctl on " << AJoystickNode << ": " << std::strerror(error);
    return std::nullopt;
  }
  // Only the first axes and buttons entries of each map are meaningful and kept.
  return TJoydevLayout{{axisMap.begin(), axisMap.begin() + axes}, {buttonMap.begin(), buttonMap.begin() + buttons}};
}

bool StepUntil(const std::function<void()>& AStep, const std::function<bool()>& ADone,
               std::chrono::milliseconds ATimeout) {
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  // AStep always runs at least once, and the deadline is checked after ADone. The last pass may
  // therefore end slightly past ATimeout.
  for (;;) {
    AStep();
    if (ADone()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
}

bool ProcessEventsUntil(const std::function<bool()>& ADone, std::chrono::milliseconds ATimeout) {
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  // When ADone already holds, the function returns true without processing any events.
  while (!ADone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TCommandResult RunCommand(const std::vector<std::string>& AArguments) {
  TCommandResult result;
  int pipeFds[2];
  // When the pipe or the spawn fails, Status stays -1 and Output stays empty.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout is redirected, and stderr goes to the test's own stderr.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<char*> argv;
  // argv points into AArguments' strings, which outlive the spawn.
  for (const auto& argument : AArguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that read sees end-of-file once the child exits.
  close(pipeFds[1]);
  if (spawned == 0) {
    char buffer[4096];
    ssize_t count;
    // Reads until end-of-file, retrying after EINTR. Any other read error stops the loop with
    // whatever output has arrived.
    while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)) {
      if (count > 0) result.Output.append(buffer, static_cast<size_t>(count));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, so SIGKILL (9) gives 137.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(pipeFds[0]);
  return result;
}

std::vector<std::string> UdevProperties(const std::string& ANode) {
  // udev handles new devices asynchronously: wait until its queue is empty, then ask.
  EXPECT_EQ(RunCommand({"udevadm", "settle", "--timeout=20"}).Status, 0) << "udevadm settle";
  const TCommandResult info = RunCommand({"udevadm", "info", "--query=property", "--name=" + ANode});
  EXPECT_EQ(info.Status, 0) << "udevadm info " << ANode;
  std::vector<std::string> properties;
  size_t start = 0;
  // Splits the output on '\n' and drops empty lines; a last line without a newline is kept. For
  // example, "A=1\n\nB=2" gives two entries.
  while (start < info.Output.size()) {
    size_t end = info.Output.find('\n', start);
    if (end == std::string::npos) end = info.Output.size();
    if (end > start) properties.push_back(info.Output.substr(start, end - start));
    start = end + 1;
  }
  return properties;
}

} // namespace swtest
