/*
 * Tests TWavAudioSource, which plays a WAV file as the only input of an audio source and hands its
 * samples to a TAudioSink in chunks, either as fast as possible or paced in real time. The local
 * recording sink takes those callbacks on the source's thread under one mutex and wakes the test
 * thread only on the end or an error. Test files are written with WriteVoiceWav, and Ramp gives
 * each sample a distinct value so order and loss show up.
 */
#include "platform/linux/WavAudioSource.h"

#include "tests/platform/VoiceAudio.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// What a sink heard, waited for from the test thread.
struct TRecordingSink {
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<std::int16_t> Samples;
  int Chunks = 0;
  bool Ended = false, OnMainThread = false;
  std::optional<TError> Error;
  // Captured when the sink is built, which is on the test thread, so OnMainThread reveals delivery
  // on the calling thread.
  std::thread::id TestThread = std::this_thread::get_id();

  TAudioSink Sink() {
    // The sample callback does not notify; WaitEnd wakes only on end or error, and it reads the
    // samples only after those.
    return {[this](std::span<const std::int16_t> A) {
              const std::lock_guard lock(Lock);
              if (std::this_thread::get_id() == TestThread) OnMainThread = true;
              Samples.insert(Samples.end(), A.begin(), A.end());
              ++Chunks;
            },
            [this](const TError& A) {
              const std::lock_guard lock(Lock);
              Error = A;
              Changed.notify_all();
            },
            [this] {
              const std::lock_guard lock(Lock);
              Ended = true;
              Changed.notify_all();
            }};
  }
  bool WaitEnd() {
    std::unique_lock lock(Lock);
    // Returns false if neither end nor error came within 10 seconds.
    return Changed.wait_for(lock, std::chrono::seconds(10), [this] { return Ended || Error; });
  }
};

std::vector<std::int16_t> Ramp(int ACount) {
  std::vector<std::int16_t> samples(ACount);
  for (int i = 0; i < ACount; ++i) samples[i] = static_cast<std::int16_t>(i * 7 - 30000);
  return samples;
}

TEST(TWavAudioSource, FastDeliversEverySampleInOrderOffTheCallingThreadThenEnds) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Phrases.wav");
  // One second of audio plus 123 samples, expected below to arrive in 51 chunks, the last of them
  // partial.
  const std::vector<std::int16_t> samples = Ramp(VoiceSampleRate + 123);  // a partial last chunk
  ASSERT_TRUE(WriteVoiceWav(path, samples));

  TWavAudioSource source(path, TWavAudioSource::TPacing::wpFast);
  // The input list names only the file, and Open below is expected to accept it trimmed and in
  // another case.
  EXPECT_EQ(source.Inputs(), QStringList{"Phrases.wav"});
  TRecordingSink sink;
  ASSERT_TRUE(source.Open(" phrases.WAV ", sink.Sink()));
  ASSERT_TRUE(sink.WaitEnd());
  source.Close();
  EXPECT_FALSE(sink.Error);
  // Fast pacing still delivers from a thread of the source's own.
  EXPECT_FALSE(sink.OnMainThread);
  EXPECT_EQ(sink.Samples, samples);
  EXPECT_EQ(sink.Chunks, 51);
}

TEST(TWavAudioSource, RealTimeTakesAsLongAsTheAudioAndCloseStopsIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("half.wav");
  ASSERT_TRUE(WriteVoiceWav(path, Ramp(VoiceSampleRate / 2)));
  TWavAudioSource source(path, TWavAudioSource::TPacing::wpRealTime);
  TRecordingSink sink;
  // Timed from before Open, so the lower bound holds even if delivery begins at once.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(source.Open("half.wav", sink.Sink()));
  ASSERT_TRUE(sink.WaitEnd());
  // A lower bound only: the last chunk may not leave before 0.5 s of audio has passed.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(sink.Samples.size(), std::size_t(VoiceSampleRate / 2));

  // Closed in the middle: nothing arrives afterwards and no end is reported.
  const QString longPath = dir.filePath("long.wav");
  ASSERT_TRUE(WriteVoiceWav(longPath, Ramp(VoiceSampleRate * 10)));
  TWavAudioSource longSource(longPath, TWavAudioSource::TPacing::wpRealTime);
  TRecordingSink longSink;
  ASSERT_TRUE(longSource.Open("long.wav", longSink.Sink()));
  // After 100 ms of a ten-second file only part has been delivered when Close is called.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  longSource.Close();
  const std::size_t atClose = longSink.Samples.size();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Unchanged after a further 100 ms, so Close has stopped delivery rather than letting it run on.
  EXPECT_EQ(longSink.Samples.size(), atClose);
  EXPECT_LT(atClose, std::size_t(VoiceSampleRate * 10));
  // Closing cuts playback short without an end report.
  EXPECT_FALSE(longSink.Ended);
}

TEST(TWavAudioSource, RefusesOtherFormatsMissingFilesAndOtherInputs) {
  QTemporaryDir dir;
  const QString stereo = dir.filePath("stereo.wav"), slow = dir.filePath("slow.wav"), text = dir.filePath("text.wav");
  ASSERT_TRUE(WriteVoiceWav(stereo, Ramp(100), VoiceSampleRate, 2));
  ASSERT_TRUE(WriteVoiceWav(slow, Ramp(100), 8000, 1));
  QFile textFile(text);
  ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
  textFile.write("not audio at all, just some text in a file");
  textFile.close();

  struct TCase {
    QString Path, Input;
    TErrorCode Code;
  };
  // Stereo, an 8000 Hz rate and plain text are format errors; a missing file is an I/O error; an
  // input name other than the file's is not found.
  const TCase cases[] = {
      {stereo, "stereo.wav", TErrorCode::ecFormat}, {slow, "slow.wav", TErrorCode::ecFormat},
      {text, "text.wav", TErrorCode::ecFormat},     {dir.filePath("gone.wav"), "gone.wav", TErrorCode::ecIo},
      {slow, "microphone", TErrorCode::ecNotFound},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    TWavAudioSource source(c.Path, TWavAudioSource::TPacing::wpFast);
    TRecordingSink sink;
    const TResult<void> opened = source.Open(c.Input, sink.Sink());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.Error().Code, c.Code);
    // Every error except the not-found one is expected to name the file's path in its message.
    if (c.Code != TErrorCode::ecNotFound) {
      EXPECT_TRUE(opened.Error().Message.contains(c.Path));
    }
  }
}

}  // namespace
