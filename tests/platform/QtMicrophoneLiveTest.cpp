#include "platform/linux/QtMicrophone.h"

#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/PulseServer.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <mutex>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A private Pulse server whose only input is a FIFO the test writes into. A
// process of its own: Qt Multimedia picks its sound server once per process.
TEST(TQtMicrophoneLive, DeliversWhatTheInputRecordsInOrderOffTheMainThread) {
  if (const QString missing = TPulseServer::Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  TPulseServer server;
  QString whyNot;
  ASSERT_TRUE(server.Start(whyNot)) << whyNot.toStdString();
  ::setenv("PULSE_SERVER", qPrintable(server.Address()), 1);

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
  QFile writer(server.FifoPath());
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
  server.SetPaused(true);
  QElapsedTimer closing;
  closing.start();
  microphone.Close();
  EXPECT_LT(closing.elapsed(), 3000) << "left behind: " << microphone.Abandoned();
  server.SetPaused(false);
  // Left behind, the capture ends once the server answers again: nothing of
  // it is still inside the sound library when the program exits.
  EXPECT_TRUE(WaitUntil([&] { return microphone.Abandoned() == 0; }, 10000)) << microphone.Abandoned();
}

}  // namespace
