#include "platform/linux/QtMicrophone.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Qt Multimedia picks its sound server once per process: this suite runs in a
// process of its own, pointed at a server that does not exist.
TEST(TQtMicrophone, WithoutASoundServerThereAreNoInputsAndNothingHangs) {
  QTemporaryDir dir;
  ::setenv("PULSE_SERVER", qPrintable("unix:" + dir.filePath("no-such-server")), 1);
  QElapsedTimer timer;
  timer.start();
  TQtMicrophone microphone;
  EXPECT_TRUE(microphone.Inputs().isEmpty());
  const TResult<void> opened = microphone.Open("Built-in Audio Analog Stereo", {});
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.Error().Code, TErrorCode::ecNotFound);
  EXPECT_EQ(opened.Error().Message, "Microphone Built-in Audio Analog Stereo not found.");
  microphone.Close();  // nothing open is fine
  EXPECT_LT(timer.elapsed(), 10000);
}

}  // namespace
