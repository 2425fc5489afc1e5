// The devices' ends: the program closing with buttons and keys held, its owner killed while
// holding a key, and the udev rule that lets the seat's user open /dev/uinput. A device that goes
// away must take its held inputs with it; other programs must never see a key stuck down.
#include "tests/devices/DeviceTestSupport.h"

#include "drivers/DriverLinks.h"
#include "drivers/KeyboardReport.h"
#include "platform/QtMainThread.h"
#include "platform/linux/UinputHid.h"

#include <QCoreApplication>
#include <QObject>

#include <libevdev/libevdev.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

extern char** environ;

namespace swtest {
namespace {

struct TKeyEvent {
  unsigned Code;
  int Value;
  auto operator<=>(const TKeyEvent&) const = default;
};

std::string Describe(const std::vector<TKeyEvent>& AEvents) {
  std::string text;
  for (const auto& event : AEvents) {
    const char* name = libevdev_event_code_get_name(EV_KEY, event.Code);
    text += std::string(name ? name : "?") + "=" + std::to_string(event.Value) + " ";
  }
  return text;
}

// Reads an event node on a thread of its own with blocking reads from the start. evdev answers a
// reader that is not waiting in read() with ENODEV before anything still queued once the device
// is gone; a reader waiting in read() is handed each event as it is written. So this one is
// always waiting, and sees what a program holding the node open sees.
class TBlockingReader {
public:
  explicit TBlockingReader(const std::string& APath) {
    FFd = open(APath.c_str(), O_RDONLY | O_CLOEXEC);
    if (FFd < 0) {
      ADD_FAILURE() << "open(" << APath << "): " << std::strerror(errno);
      return;
    }
    FThread = std::thread([this] { Run(); });
  }
  ~TBlockingReader() {
    if (FThread.joinable()) {
      if (!WaitGone(0ms)) Stop();
      FThread.join();
    }
    if (FFd >= 0) close(FFd);
  }
  TBlockingReader(const TBlockingReader&) = delete;
  TBlockingReader& operator=(const TBlockingReader&) = delete;

  bool IsOpen() const { return FFd >= 0; }
  // Key state at the time of the call (EVIOCGKEY), including keys held before the node opened.
  bool KeyHeld(unsigned ACode) const {
    std::array<unsigned char, KEY_MAX / 8 + 1> bits{};
    if (ioctl(FFd, EVIOCGKEY(sizeof bits), bits.data()) < 0) return false;
    return (bits[ACode / 8] >> (ACode % 8) & 1) != 0;
  }
  // Waits until the thread sleeps in read(); false when it does not within ATimeout.
  bool WaitBlocked(std::chrono::milliseconds ATimeout = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + ATimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (const pid_t tid = FTid.load(); tid != 0) {
        // The first field is the number of the system call the thread is blocked in.
        std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
        std::string number;
        if (in >> number && number == std::to_string(SYS_read)) return true;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // Key events (repeats left out) until ADone holds on them, or ATimeout.
  bool WaitFor(const std::function<bool(const std::vector<TKeyEvent>&)>& ADone,
               std::chrono::milliseconds ATimeout = 5000ms) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, ATimeout, [&] { return ADone(FEvents) || FEnded; }) && ADone(FEvents);
  }
  // Whether the device went away (ENODEV) within ATimeout.
  bool WaitGone(std::chrono::milliseconds ATimeout = 5000ms) {
    std::unique_lock lock(FLock);
    FChanged.wait_for(lock, ATimeout, [&] { return FEnded; });
    return FGone;
  }
  std::vector<TKeyEvent> Events() {
    std::lock_guard lock(FLock);
    return FEvents;
  }
  // The events the kernel made itself as the device went away, not its owner.
  std::vector<TKeyEvent> KernelMade() {
    std::lock_guard lock(FLock);
    return FKernelMade;
  }
  std::string Error() {
    std::lock_guard lock(FLock);
    return FError;
  }

private:
  void Run() {
    FTid = static_cast<pid_t>(syscall(SYS_gettid));
    std::array<input_event, 64> buffer{};
    for (;;) {
      const ssize_t count = read(FFd, buffer.data(), sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      std::lock_guard lock(FLock);
      if (count <= 0) {
        FGone = count < 0 && errno == ENODEV && !FStopped;
        if (!FGone) FError = FStopped ? "stopped by the test" : std::strerror(errno);
        FEnded = true;
        FChanged.notify_all();
        return;
      }
      for (ssize_t i = 0; i < count / static_cast<ssize_t>(sizeof(input_event)); ++i) {
        const input_event& event = buffer[static_cast<std::size_t>(i)];
        if (event.type == EV_KEY && event.value != 2) FEvents.push_back({event.code, event.value});
        if (event.type == EV_SYN && event.code == SYN_REPORT) {
          // The kernel ends the frame of its own releases with value 1.
          if (event.value == 1) FKernelMade.insert(FKernelMade.end(), FEvents.begin() + FFrameStart, FEvents.end());
          FFrameStart = FEvents.size();
        }
      }
      FChanged.notify_all();
    }
  }
  // Ends a read that would wait for ever: the revoked descriptor answers ENODEV.
  void Stop() {
    {
      std::lock_guard lock(FLock);
      FStopped = true;
    }
    ioctl(FFd, EVIOCREVOKE, nullptr);
  }

  int FFd = -1;
  std::atomic<pid_t> FTid{0};
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<TKeyEvent> FEvents;
  std::vector<TKeyEvent> FKernelMade;  // the releases the kernel made as the device went
  std::size_t FFrameStart = 0;
  bool FEnded = false, FGone = false, FStopped = false;
  std::string FError;
  std::thread FThread;
};

bool Contains(const std::vector<TKeyEvent>& AEvents, TKeyEvent AEvent) {
  return std::find(AEvents.begin(), AEvents.end(), AEvent) != AEvents.end();
}

// A target window that is always in front already.
class TInFrontTargeting final : public IWindowTargeting {
public:
  TTargetResult ActivateTarget(const QString&, int, std::stop_token, TOwnWindowRule) override {
    return TTargetResult::trInFront;
  }
  QString ForegroundTitle() override { return QStringLiteral("Game"); }
  QString UnavailableReason() override { return {}; }
};

class TLifecycleTest : public TDeviceTest {
protected:
  QObject FContext;
  TQtMainThread FMainThread{&FContext};
  TQtTimerFactory FTimers;
};

TEST_F(TLifecycleTest, ClosingReleasesEverythingHeldBeforeTheDevicesGo) {
  TUinputHidDevices devices(QStringLiteral("/dev/uinput"));
  QStringList log;
  TDriverLinks links(&devices, FMainThread, FTimers, nullptr, std::make_shared<TInFrontTargeting>(),
                     [&](TLogType, const QString& ALine) { log << ALine; }, [] { return false; });
  links.Start();
  ASSERT_TRUE(links.Keyboard().Connected()) << log.join('\n').toStdString();

  struct TWatched {
    const QString& Product;
    TKeyEvent Held;
  };
  const TWatched watched[] = {
      {HidProductJoystick, {BTN_TRIGGER + 4, 1}},  // button 5
      {HidProductMouseAbs, {BTN_LEFT, 1}},
      {HidProductKeyboard, {KEY_A, 1}},
  };
  std::vector<std::unique_ptr<TBlockingReader>> readers;
  for (const auto& device : watched) {
    const auto nodes = FindInputDevice(device.Product.toStdString());
    ASSERT_TRUE(nodes) << device.Product.toStdString();
    readers.push_back(std::make_unique<TBlockingReader>(nodes->Event));
    ASSERT_TRUE(readers.back()->IsOpen());
    ASSERT_TRUE(readers.back()->WaitBlocked()) << device.Product.toStdString();
  }

  links.SetJoyButton(5, true);
  links.SendMouseAbs(1, 1000, 2000);
  TKeyCode press;
  press.Movement = TButtonMovement::bmPress;
  press.Key = QStringLiteral("a");
  // Key actions go out only to a target that is in front.
  press.TargetAppEnabled = true;
  press.TargetApp = QStringLiteral("Game");
  links.Keyboard().SendKeyCode(press);
  for (std::size_t i = 0; i < readers.size(); ++i) {
    SCOPED_TRACE(watched[i].Product.toStdString());
    const TKeyEvent held = watched[i].Held;
    EXPECT_TRUE(ProcessEventsUntil([&] { return Contains(readers[i]->Events(), held); }, 5000ms))
        << Describe(readers[i]->Events());
  }
  // Each reader is back in read() with the input still held.
  for (std::size_t i = 0; i < readers.size(); ++i) {
    ASSERT_TRUE(readers[i]->WaitBlocked());
    EXPECT_TRUE(readers[i]->KeyHeld(watched[i].Held.Code)) << watched[i].Product.toStdString();
  }

  links.ResetAndRelease();
  for (std::size_t i = 0; i < readers.size(); ++i) {
    SCOPED_TRACE(watched[i].Product.toStdString());
    EXPECT_TRUE(readers[i]->WaitGone()) << "still there 5 s after the close: " << readers[i]->Error();
    const auto events = readers[i]->Events();
    const auto pressed = std::find(events.begin(), events.end(), watched[i].Held);
    const TKeyEvent released{watched[i].Held.Code, 0};
    EXPECT_NE(std::find(pressed, events.end(), released), events.end()) << Describe(events);
    // From the links' reset, not left to the kernel as the device went.
    EXPECT_FALSE(Contains(readers[i]->KernelMade(), released)) << Describe(readers[i]->KernelMade());
  }
}

TEST_F(TLifecycleTest, TextBecomesKeyEventsWithShiftAroundTheCapital) {
  TUinputHidDevices devices(QStringLiteral("/dev/uinput"));
  QStringList log;
  TKeyboardDriver keyboard(&devices, FMainThread, FTimers, std::make_shared<TInFrontTargeting>(),
                           [&](const QString& ALine) { log << ALine; });
  keyboard.Connect();
  ASSERT_TRUE(keyboard.Connected()) << log.join('\n').toStdString();
  const auto nodes = FindInputDevice(HidProductKeyboard.toStdString());
  ASSERT_TRUE(nodes);
  TBlockingReader reader(nodes->Event);
  ASSERT_TRUE(reader.IsOpen());
  ASSERT_TRUE(reader.WaitBlocked());

  keyboard.SendText(QStringLiteral("Hi"), TKeyboardLanguage::klEnglish, true, QStringLiteral("Game"), 5, 5, 0);
  const std::vector<TKeyEvent> expected{{KEY_LEFTSHIFT, 1}, {KEY_H, 1}, {KEY_H, 0},
                                        {KEY_LEFTSHIFT, 0}, {KEY_I, 1}, {KEY_I, 0}};
  EXPECT_TRUE(ProcessEventsUntil([&] { return reader.Events().size() >= expected.size(); }, 5000ms))
      << Describe(reader.Events());
  EXPECT_EQ(reader.Events(), expected) << Describe(reader.Events()) << "\n" << log.join('\n').toStdString();
}

TEST_F(TLifecycleTest, PackagedUdevRuleGivesUinputToTheSeatUser) {
  if (auto refusal = UdevRefusal()) GTEST_SKIP() << *refusal;
  const auto tags = [] {
    std::vector<std::string> found;
    for (const auto& property : UdevProperties("/dev/uinput"))
      if (property.rfind("TAGS=", 0) == 0 || property.rfind("CURRENT_TAGS=", 0) == 0) found.push_back(property);
    return found;
  };
  const auto tagged = [](const std::vector<std::string>& AProperties, const std::string& AName) {
    return std::any_of(AProperties.begin(), AProperties.end(), [&](const std::string& AProperty) {
      return AProperty.rfind(AName + "=", 0) == 0 && AProperty.find(":uaccess:") != std::string::npos;
    });
  };
  const auto retrigger = [] {
    EXPECT_EQ(RunCommand({"udevadm", "control", "--reload"}).Status, 0);
    EXPECT_EQ(RunCommand({"udevadm", "trigger", "--action=add", "/sys/class/misc/uinput"}).Status, 0);
  };
  const auto before = tags();
  ASSERT_FALSE(tagged(before, "TAGS") || tagged(before, "CURRENT_TAGS")) << "tagged without the rule";

  const std::filesystem::path installed = "/etc/udev/rules.d/70-stickweave-uinput.rules";
  std::error_code error;
  std::filesystem::create_directories(installed.parent_path(), error);
  ASSERT_TRUE(std::filesystem::copy_file(STICKWEAVE_UINPUT_RULES, installed,
                                         std::filesystem::copy_options::overwrite_existing, error))
      << error.message();
  retrigger();
  const auto after = tags();
  std::filesystem::remove(installed, error);
  retrigger();
  std::string text;
  for (const auto& property : after) text += property + " ";
  EXPECT_TRUE(tagged(after, "TAGS")) << text;
  EXPECT_TRUE(tagged(after, "CURRENT_TAGS")) << text;
}

// A child that owns the four devices: holds KEY_A on the keyboard with no timeout, starts
// "sleep 5" as a RUN_FILE command would, writes "ready <pid of sleep>" and waits to be killed.
// Writes "error <reason>" instead when it cannot. Uses nothing of the test framework.
[[noreturn]] void RunDeviceOwner(int AReadyFd) {
  const auto say = [AReadyFd](const std::string& ALine) {
    const std::string line = ALine + "\n";
    (void)!write(AReadyFd, line.data(), line.size());
  };
  TUinputHidDevices devices(QStringLiteral("/dev/uinput"));
  const THidEnumeration found = devices.Enumerate();
  const auto keyboard = std::find_if(found.Devices.begin(), found.Devices.end(),
                                     [](const THidDeviceInfo& AInfo) { return AInfo.Product == HidProductKeyboard; });
  if (keyboard == found.Devices.end()) {
    say("error no keyboard");
    _exit(1);
  }
  auto device = devices.CheckOut(keyboard->Path, {}, {});
  if (!device) {
    say("error " + device.Error().Message.toStdString());
    _exit(1);
  }
  QByteArray report = BuildKeyboardReport(TKeyboardCommand::kcKeyState, 0, {*KeyUsage(QStringLiteral("a"))});
  report[2] = report[3] = report[4] = report[5] = 0;  // no timeout: held until the device goes
  if (const TResult<void> sent = device.Value()->SetFeature(report); !sent) {
    say("error " + sent.Error().Message.toStdString());
    _exit(1);
  }
  char sleepName[] = "sleep", five[] = "5";
  char* argv[] = {sleepName, five, nullptr};
  pid_t sleeper = -1;
  if (posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ) != 0) {
    say("error cannot start sleep");
    _exit(1);
  }
  say("ready " + std::to_string(sleeper));
  for (;;) pause();
}

// The first line from AFd within ATimeout; empty when none came.
std::string ReadLineFrom(int AFd, std::chrono::milliseconds ATimeout) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + ATimeout;
  while (line.empty() || line.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd descriptor{AFd, POLLIN, 0};
    if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) != 1) return {};
    char c = 0;
    if (read(AFd, &c, 1) != 1) return {};
    line += c;
  }
  line.pop_back();
  return line;
}

// Whether APid runs (not a zombie) and, if so, whether it holds /dev/uinput open.
struct TProcessView {
  bool Running = false;
  bool HoldsUinput = false;
};
TProcessView ViewProcess(pid_t APid) {
  TProcessView view;
  std::ifstream stat("/proc/" + std::to_string(APid) + "/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), {});
  const auto close = content.rfind(')');
  view.Running = close != std::string::npos && close + 2 < content.size() && content[close + 2] != 'Z';
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(APid) + "/fd", error))
    if (std::filesystem::read_symlink(entry.path(), error) == "/dev/uinput") view.HoldsUinput = true;
  return view;
}

TEST_F(TLifecycleTest, KillingTheOwnerReleasesItsKeysThoughAProgramItStartedRuns) {
  // The owner's children come back to this process when it dies, to be seen and reaped here.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    const pid_t owner = fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
      close(ready[0]);
      RunDeviceOwner(ready[1]);
    }
    close(ready[1]);
    const std::string line = ReadLineFrom(ready[0], 10000ms);
    close(ready[0]);
    pid_t sleeper = -1;
    if (line.rfind("ready ", 0) == 0) sleeper = static_cast<pid_t>(std::stol(line.substr(6)));
    if (sleeper <= 0) {
      kill(owner, SIGKILL);
      waitpid(owner, nullptr, 0);
      FAIL() << "the owner said \"" << line << "\"";
    }

    const auto nodes = FindInputDevice(HidProductKeyboard.toStdString());
    TBlockingReader* reader = nullptr;
    std::unique_ptr<TBlockingReader> holder;
    if (nodes) {
      holder = std::make_unique<TBlockingReader>(nodes->Event);
      reader = holder.get();
    }
    if (reader != nullptr && reader->IsOpen()) {
      EXPECT_TRUE(reader->KeyHeld(KEY_A)) << "KEY_A is not down before the kill";
      EXPECT_TRUE(reader->WaitBlocked());
      EXPECT_FALSE(ViewProcess(sleeper).HoldsUinput) << "the started program inherited /dev/uinput";
    }

    ASSERT_EQ(kill(owner, SIGKILL), 0);
    int status = 0;
    EXPECT_EQ(waitpid(owner, &status, 0), owner);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    if (reader != nullptr) {
      EXPECT_TRUE(reader->WaitGone()) << "the keyboard outlived its owner: " << reader->Error();
      const auto events = reader->Events();
      EXPECT_EQ(events, (std::vector<TKeyEvent>{{KEY_A, 0}})) << Describe(events);
      EXPECT_EQ(reader->KernelMade(), events) << "released by the owner, who was killed";
    }
    EXPECT_TRUE(ViewProcess(sleeper).Running) << "sleep 5 ended before the check";
    kill(sleeper, SIGKILL);
    EXPECT_EQ(waitpid(sleeper, nullptr, 0), sleeper);
    holder.reset();
    // The other three devices went with the owner too: nothing is left for the next round.
    for (const QString* product : {&HidProductJoystick, &HidProductMouseAbs, &HidProductMouseRel, &HidProductKeyboard}) {
      bool gone = false;
      for (int wait = 0; wait < 500 && !gone; ++wait) {
        gone = true;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/sys/class/input", error)) {
          std::ifstream name(entry.path() / "name");
          std::string text;
          if (std::getline(name, text) && text == product->toStdString()) gone = false;
        }
        if (!gone) std::this_thread::sleep_for(10ms);
      }
      EXPECT_TRUE(gone) << product->toStdString();
    }
    if (HasFailure()) break;
  }
}

} // namespace
} // namespace swtest
