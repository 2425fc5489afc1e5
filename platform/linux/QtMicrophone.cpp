#include "platform/linux/QtMicrophone.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QObject>
#include <QThread>

#include <mutex>
#include <utility>

namespace {

// How long Close waits for the capture thread before leaving it behind.
constexpr unsigned long CloseWaitMs = 1000;

}  // namespace

// The sink as the capture thread reaches it: Close cuts it, so that a capture
// thread left behind in a hung sound server can never call it again.
struct TQtMicrophone::TGate {
  std::mutex Lock;  // held while a sink call runs
  TAudioSink Sink;

  void Samples(std::span<const std::int16_t> ASamples) {
    const std::lock_guard lock(Lock);
    if (Sink.OnSamples) Sink.OnSamples(ASamples);
  }
  void Error(const TError& AError) {
    const std::lock_guard lock(Lock);
    if (Sink.OnError) Sink.OnError(AError);
  }
  void Cut() {
    const std::lock_guard lock(Lock);
    Sink = {};
  }
};

// Reads the audio source on the capture thread and hands the samples on.
class TQtMicrophone::TCapture final : public QObject {
 public:
  TCapture(QAudioDevice ADevice, std::shared_ptr<TGate> AGate) : FDevice(std::move(ADevice)), FGate(std::move(AGate)) {}

  // On the capture thread.
  void Begin() {
    QAudioFormat format;
    format.setSampleRate(VoiceSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    FSource = new QAudioSource(FDevice, format, this);
    FSource->setBufferSize(VoiceSampleRate / 5 * 2);  // 200 ms
    FIo = FSource->start();
    if (!FIo || FSource->error() != QAudio::NoError) {
      Fail(QStringLiteral("QAudioSource(%1): could not start capturing").arg(FDevice.description()));
      return;
    }
    QObject::connect(FIo, &QIODevice::readyRead, this, [this] { Read(); });
    QObject::connect(FSource, &QAudioSource::stateChanged, this, [this](QAudio::State AState) {
      if (AState == QAudio::StoppedState && FSource->error() != QAudio::NoError)
        Fail(QStringLiteral("QAudioSource(%1): capture stopped (error %2)")
                 .arg(FDevice.description())
                 .arg(int(FSource->error())));
    });
  }
  // On the capture thread: the input went away.
  void Vanished() { Fail(QStringLiteral("Microphone %1 was disconnected.").arg(FDevice.description())); }
  void End() {
    if (FSource) FSource->stop();
    FFailed = true;
  }

 private:
  void Read() {
    if (FFailed) return;
    const QByteArray bytes = FIo->readAll();
    FPending.append(bytes);
    const qsizetype whole = FPending.size() / 2 * 2;
    if (whole == 0) return;
    FGate->Samples(std::span<const std::int16_t>(reinterpret_cast<const std::int16_t*>(FPending.constData()),
                                                 std::size_t(whole / 2)));
    FPending.remove(0, whole);
  }
  void Fail(const QString& AMessage) {
    if (FFailed) return;
    FFailed = true;
    if (FSource) FSource->stop();
    FGate->Error({TErrorCode::ecUnavailable, AMessage});
  }

  QAudioDevice FDevice;
  std::shared_ptr<TGate> FGate;
  QAudioSource* FSource = nullptr;
  QIODevice* FIo = nullptr;
  QByteArray FPending;  // an odd byte waits for its partner
  bool FFailed = false;
};

// On the main thread: tells the capture when its device leaves the list.
class TQtMicrophone::TWatch final : public QObject {
 public:
  TWatch(QByteArray AId, TCapture* ACapture) : FMedia(new QMediaDevices(this)) {
    QObject::connect(FMedia, &QMediaDevices::audioInputsChanged, this, [this, AId, ACapture] {
      for (const QAudioDevice& device : QMediaDevices::audioInputs())
        if (device.id() == AId) return;
      QMetaObject::invokeMethod(ACapture, [ACapture] { ACapture->Vanished(); });
    });
  }

 private:
  QMediaDevices* FMedia;
};

TQtMicrophone::TQtMicrophone() = default;

TQtMicrophone::~TQtMicrophone() { Close(); }

QStringList TQtMicrophone::Inputs() const {
  QStringList descriptions;
  for (const QAudioDevice& device : QMediaDevices::audioInputs()) descriptions << device.description();
  return descriptions;
}

TResult<void> TQtMicrophone::Open(const QString& AInput, TAudioSink ASink) {
  Close();
  const QList<QAudioDevice> devices = QMediaDevices::audioInputs();
  QStringList descriptions;
  for (const QAudioDevice& device : devices) descriptions << device.description();
  const int at = FindAudioInput(descriptions, AInput);
  if (at < 0) return TError{TErrorCode::ecNotFound, QStringLiteral("Microphone %1 not found.").arg(AInput)};
  FThread = std::make_unique<QThread>();
  FThread->setObjectName(QStringLiteral("microphone"));
  FGate = std::make_shared<TGate>();
  FGate->Sink = std::move(ASink);
  FCapture = new TCapture(devices[at], FGate);
  FCapture->moveToThread(FThread.get());
  QObject::connect(FThread.get(), &QThread::finished, FCapture, &QObject::deleteLater);
  FThread->start();
  QMetaObject::invokeMethod(FCapture, [capture = FCapture] { capture->Begin(); });
  FWatch = std::make_unique<TWatch>(devices[at].id(), FCapture);
  return {};
}

void TQtMicrophone::Close() {
  if (!FThread) return;
  FWatch.reset();
  // From here on no sink call runs; the capture stops on its own thread.
  FGate->Cut();
  FGate.reset();
  QMetaObject::invokeMethod(FCapture, [capture = FCapture] { capture->End(); });
  FThread->quit();
  if (!FThread->wait(CloseWaitMs)) {
    // The sound server does not answer: the capture thread is left to finish
    // (or not) on its own, like a macro task that will not end; it can reach
    // nothing but its own objects.
    QThread* abandoned = FThread.release();
    ++*FAbandoned;
    // Once, whether it finishes before the connection is made or after.
    const auto released = std::make_shared<bool>(false);
    const auto release = [abandoned, released, count = FAbandoned] {
      if (std::exchange(*released, true)) return;
      --*count;
      abandoned->deleteLater();
    };
    QObject::connect(abandoned, &QThread::finished, abandoned, release);
    if (abandoned->isFinished()) release();
  }
  FThread.reset();
  FCapture = nullptr;
}
