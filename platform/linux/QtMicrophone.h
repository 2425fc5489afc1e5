#pragma once

#include "platform/Voice.h"

#include <memory>

class QThread;

// The system's microphones through Qt Multimedia (PulseAudio, or PipeWire's
// Pulse server). Capture runs on a thread of its own in 16 kHz mono 16 bit
// (the sound server converts). Without a sound server there are no inputs,
// and nothing waits for one. Main thread only (Qt Multimedia's device list
// lives there).
class TQtMicrophone final : public IAudioSource {
 public:
  TQtMicrophone();
  ~TQtMicrophone() override;
  QStringList Inputs() const override;
  TResult<void> Open(const QString& AInput, TAudioSink ASink) override;
  // Returns within about a second even when the sound server hangs: the
  // capture thread is then left behind, cut off from the sink.
  void Close() override;
  // How many capture threads Close has left behind still run; one ends once
  // its sound server answers again.
  int Abandoned() const { return *FAbandoned; }

  class TCapture;  // lives on the capture thread
  struct TGate;

 private:
  std::unique_ptr<QThread> FThread;
  TCapture* FCapture = nullptr;
  class TWatch;
  std::unique_ptr<TWatch> FWatch;  // notices the open input going away
  std::shared_ptr<TGate> FGate;
  std::shared_ptr<int> FAbandoned = std::make_shared<int>(0);  // main thread only
};
