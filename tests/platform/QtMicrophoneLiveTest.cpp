#include "platform/linux/QtMicrophone.h"

#include "tests/fixtures/EventWait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A private Pulse server whose only input is a FIFO the test writes into. A
// process of its own: Qt Multimedia picks its sound server once per process.
TEST(TQtMicrophoneLive, DeliversWhatTheInputRecordsInOrderOffTheMainThread) {
  if (QStandardPaths::findExecutable("pulseaudio").isEmpty()) GTEST_SKIP() << "needs pulseaudio (package pulseaudio)";
  QTemporaryDir dir;
  const QString socket = dir.filePath("native"), fifo = dir.filePath("fifo");
  QProcess server;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"}) environment.insert(name, dir.path());
  environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  server.setProcessEnvironment(environment);
  server.setStandardOutputFile(QProcess::nullDevice());
  server.setStandardErrorFile(dir.filePath("log"));
  server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
  server.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                              "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L",
                              "module-pipe-source source_name=fifo file=" + fifo +
                                  " format=s16le rate=16000 channels=1 source_properties=device.description=TestFifo"});
  ASSERT_TRUE(server.waitForStarted(10000));
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(socket) && QFileInfo::exists(fifo); }, 10000));
  ::setenv("PULSE_SERVER", qPrintable("unix:" + socket), 1);

  TQtMicrophone microphone;
  ASSERT_TRUE(WaitUntil([&] { return microphone.Inputs().contains("TestFifo"); }, 10000))
      << microphone.Inputs().join(", ").toStdString();
  std::mutex lock;
  std::vector<std::int16_t> heard;
  bool onMain = false;
  const auto mainThread = std::this_thread::get_id();
  ASSERT_TRUE(microphone.Open(" testfifo ", {[&](std::span<const std::int16_t> A) {
                                const std::lock_guard guard(lock);
                                if (std::this_thread::get_id() == mainThread) onMain = true;
                                heard.insert(heard.end(), A.begin(), A.end());
                              }}));
  std::vector<std::int16_t> ramp(VoiceSampleRate / 2);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(1000 + i);
  QFile writer(fifo);
  ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  writer.write(reinterpret_cast<const char*>(ramp.data()), qint64(ramp.size() * 2));
  const auto containsRamp = [&] {
    const std::lock_guard guard(lock);
    return std::search(heard.begin(), heard.end(), ramp.begin(), ramp.end()) != heard.end();
  };
  EXPECT_TRUE(WaitUntil(containsRamp, 10000));
  microphone.Close();
  EXPECT_FALSE(onMain);

  // A sound server that stops answering does not hold up Close (voice off at exit).
  ASSERT_TRUE(microphone.Open("TestFifo", {[&](std::span<const std::int16_t>) {}}));
  ::kill(pid_t(server.processId()), SIGSTOP);
  QElapsedTimer closing;
  closing.start();
  microphone.Close();
  EXPECT_LT(closing.elapsed(), 3000) << "left behind: " << microphone.Abandoned();
  ::kill(pid_t(server.processId()), SIGCONT);
  server.terminate();
  server.waitForFinished(5000);
}

}  // namespace
