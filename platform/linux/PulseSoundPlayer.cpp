/*
 * Plays a WAV file on PulseAudio, blocking the calling thread. PlayWaveFile checks and parses the
 * file, builds a sample spec and a private main loop, and hands them to TPlayback. TPlayback
 * connects a context, opens a playback stream, feeds it whole frames as the server asks, starts a
 * drain and waits for the drain callback. Every wait goes through Iterate, which checks a stop
 * flag that a stop_callback sets before waking the loop. The owning pointers release in reverse
 * order of creation: the drain operation, the stream, the context, then the loop.
 */
#include "platform/linux/PulseSoundPlayer.h"

#include "platform/linux/WaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <atomic>
#include <memory>

namespace {
// Every shown PulseAudio format is little-endian; any other value gives PA_SAMPLE_INVALID, which
// pa_sample_spec_valid rejects.
pa_sample_format_t SampleFormatOf(TWaveEncoding AEncoding) {
  switch (AEncoding) {
    case TWaveEncoding::weUnsigned8: return PA_SAMPLE_U8;
    case TWaveEncoding::weSigned16: return PA_SAMPLE_S16LE;
    case TWaveEncoding::weSigned24: return PA_SAMPLE_S24LE;
    case TWaveEncoding::weSigned32: return PA_SAMPLE_S32LE;
    case TWaveEncoding::weFloat32: return PA_SAMPLE_FLOAT32LE;
    case TWaveEncoding::weALaw: return PA_SAMPLE_ALAW;
    case TWaveEncoding::weMuLaw: return PA_SAMPLE_ULAW;
  }
  return PA_SAMPLE_INVALID;
}

struct TLoopFree {
  void operator()(pa_mainloop* ALoop) const { pa_mainloop_free(ALoop); }
};
struct TContextClose {
  void operator()(pa_context* AContext) const {
    // Disconnect comes before dropping the last reference.
    pa_context_disconnect(AContext);
    pa_context_unref(AContext);
  }
};
// Disconnecting drops whatever the server still holds of the stream: a
// stopped sound falls silent at once.
struct TStreamClose {
  void operator()(pa_stream* AStream) const {
    pa_stream_disconnect(AStream);
    pa_stream_unref(AStream);
  }
};
struct TOperationCancel {
  void operator()(pa_operation* AOperation) const {
    // A cancelled operation calls no callback, so an early return never lets Drained write to a
    // TDrain that is going away.
    pa_operation_cancel(AOperation);
    pa_operation_unref(AOperation);
  }
};

// Filled by Drained: Done ends the feeding loop, and Ok decides the result.
struct TDrain {
  bool Done = false;
  bool Ok = false;
};

// One sound on the calling thread: everything runs in a main loop of the
// call's own, whose poll a stop request interrupts.
class TPlayback {
public:
  TPlayback(pa_mainloop* ALoop, const std::atomic<bool>& AStopped, QString AFileName)
      : FLoop(ALoop), FStopped(AStopped), FFileName(std::move(AFileName)) {}

  TServiceResult Play(const QByteArray& AServer, const pa_sample_spec& ASpec, QFile& AFile, const TWaveFormat& AFormat) {
    using enum TErrorCode;
    // Declared first, so it is released after the stream and the operation.
    const std::unique_ptr<pa_context, TContextClose> context(pa_context_new(pa_mainloop_get_api(FLoop), "Stickweave"));
    if (!context) return Failure(ecFailed, QStringLiteral("no sound context"));
    // An empty server name passes nullptr, which means the default server.
    if (pa_context_connect(context.get(), AServer.isEmpty() ? nullptr : AServer.constData(), PA_CONTEXT_NOFLAGS,
                           nullptr) < 0)
      return Failure(ecUnavailable, QStringLiteral("no audio output: ") + ErrorText(context.get()));
    // Iterate until the context is ready; any failed state ends the call.
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context.get());
      if (state == PA_CONTEXT_READY) break;
      if (!PA_CONTEXT_IS_GOOD(state))
        return Failure(ecUnavailable, QStringLiteral("no audio output: ") + ErrorText(context.get()));
      if (const std::optional<TServiceResult> ended = Iterate(context.get())) return *ended;
    }

    const QByteArray streamName = QFileInfo(FFileName).fileName().toUtf8();
    TDrain drain;  // outlives the operation that reports to it
    const std::unique_ptr<pa_stream, TStreamClose> stream(
        pa_stream_new(context.get(), streamName.constData(), &ASpec, nullptr));
    if (!stream) return Failure(ecFailed, ErrorText(context.get()));
    // A null device means the default sink.
    if (pa_stream_connect_playback(stream.get(), nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
      return Failure(ecFailed, ErrorText(context.get()));
    std::unique_ptr<pa_operation, TOperationCancel> draining;

    // Playback starts at the data chunk and covers DataBytes bytes.
    AFile.seek(AFormat.DataOffset);
    qint64 left = AFormat.DataBytes;
    while (!drain.Done) {
      const pa_stream_state_t state = pa_stream_get_state(stream.get());
      if (!PA_STREAM_IS_GOOD(state)) return Failure(ecFailed, ErrorText(context.get()));
      if (state == PA_STREAM_READY) {
        // Only what the server asks for: a write never blocks, so the loop
        // below is the only wait.
        while (left > 0) {
          const size_t writable = pa_stream_writable_size(stream.get());
          if (writable == size_t(-1)) return Failure(ecFailed, ErrorText(context.get()));
          // Whole frames only. E.g. FrameBytes 4, writable 4098 and left 10000 give 1024 frames,
          // 4096 bytes. A result of 0 waits for more room.
          const qint64 frames = qMin<qint64>(left, qint64(writable)) / AFormat.FrameBytes;
          if (frames == 0) break;
          QByteArray data = AFile.read(frames * AFormat.FrameBytes);
          // A short read is cut down to whole frames.
          data.truncate(data.size() - data.size() % AFormat.FrameBytes);
          if (data.isEmpty()) {  // the file shrank while playing: play what was read
            left = 0;
            break;
          }
          if (pa_stream_write(stream.get(), data.constData(), size_t(data.size()), nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return Failure(ecFailed, ErrorText(context.get()));
          left -= data.size();
        }
        // The drain starts once, after the last byte is written.
        if (left <= 0 && !draining) {
          draining.reset(pa_stream_drain(stream.get(), &TPlayback::Drained, &drain));
          if (!draining) return Failure(ecFailed, ErrorText(context.get()));
        }
      }
      // Drained runs inside Iterate, so Done is checked again before the next wait.
      if (drain.Done) break;
      if (const std::optional<TServiceResult> ended = Iterate(context.get())) return *ended;
    }
    // Done with Ok false: the server reported the drain as failed.
    if (!drain.Ok) return Failure(ecFailed, ErrorText(context.get()));
    return TServiceResult();
  }

private:
  static void Drained(pa_stream*, int ASuccess, void* ADrain) {
    auto* drain = static_cast<TDrain*>(ADrain);
    drain->Done = true;
    drain->Ok = ASuccess != 0;
  }

  // Waits for the next events of the loop; a result when the call ends here.
  std::optional<TServiceResult> Iterate(pa_context* AContext) {
    // Checked before and after blocking, so a stop is seen whether it came before the wait or
    // during it.
    if (FStopped) return Failure(TErrorCode::ecStopped, QStringLiteral("stopped"));
    // Blocks until events arrive or the stop callback wakes the loop.
    if (pa_mainloop_iterate(FLoop, 1, nullptr) < 0) return Failure(TErrorCode::ecFailed, ErrorText(AContext));
    if (FStopped) return Failure(TErrorCode::ecStopped, QStringLiteral("stopped"));
    return std::nullopt;
  }

  static QString ErrorText(pa_context* AContext) { return QString::fromUtf8(pa_strerror(pa_context_errno(AContext))); }

  TError Failure(TErrorCode ACode, const QString& AWhat) const {
    // Every message names the file.
    return TError{ACode, QStringLiteral("play(%1): %2").arg(FFileName, AWhat)};
  }

  pa_mainloop* const FLoop;
  const std::atomic<bool>& FStopped;
  const QString FFileName;
};
}  // namespace

TServiceResult TPulseSoundPlayer::PlayWaveFile(const QString& AFileName, std::stop_token AStop) {
  using enum TErrorCode;
  // A missing path or a folder gives ecNotFound.
  if (!QFileInfo(AFileName).isFile())
    return TError{ecNotFound, QStringLiteral("play(%1): no such file").arg(AFileName)};
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    return TError{ecFailed, QStringLiteral("open(%1): %2").arg(AFileName, file.errorString())};
  QString problem;
  const std::optional<TWaveFormat> format = ReadWaveFormat(file, problem);
  if (!format) return TError{ecInvalid, QStringLiteral("play(%1): %2").arg(AFileName, problem)};

  // Rate and channel count are narrowed here; a spec PulseAudio cannot play is rejected just
  // below.
  const pa_sample_spec sampleFormat{SampleFormatOf(format->Encoding), uint32_t(format->SampleRate),
                                    uint8_t(format->Channels)};
  if (pa_sample_spec_valid(&sampleFormat) == 0)
    return TError{ecInvalid, QStringLiteral("play(%1): sample format not playable").arg(AFileName)};

  const std::unique_ptr<pa_mainloop, TLoopFree> loop(pa_mainloop_new());
  if (!loop) return TError{ecFailed, QStringLiteral("play(%1): no main loop").arg(AFileName)};
  // Atomic, because the stop callback sets it on another thread.
  std::atomic<bool> stopped{false};
  // Runs on the thread that requests the stop; the loop's wake-up is made
  // for exactly that. Gone before the loop is freed.
  const std::stop_callback wake(AStop, [&] {
    stopped = true;
    pa_mainloop_wakeup(loop.get());
  });
  // An empty FServer means the default server.
  return TPlayback(loop.get(), stopped, AFileName).Play(FServer.toUtf8(), sampleFormat, file, *format);
}
