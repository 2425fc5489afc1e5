#include "input/VoiceComponent.h"

bwkTSAPI54::bwkTSAPI54(IVoiceRecognizer* ARecognizer, IAudioSource* ASource, IMainThread& AMainThread)
    : FRecognizer(ARecognizer), FSource(ASource), FMainThread(AMainThread) {}

bwkTSAPI54::~bwkTSAPI54() {
  // Nothing the recogniser still has under way may reach this object.
  if (FRecognizer != nullptr) FRecognizer->Stop();
}

void bwkTSAPI54::SetEnabled(bool AEnabled) {
  if (AEnabled) {
    Report(bwkTLogEventType::bwkLETNoError, QStringLiteral("Connecting..."));
    FEnabled = Connect();
    Report(bwkTLogEventType::bwkLETNoError, FEnabled ? QStringLiteral("Connected.") : QStringLiteral("Could not connect."));
    return;
  }
  Report(bwkTLogEventType::bwkLETNoError, QStringLiteral("Disconnecting..."));
  Disconnect();
  Report(bwkTLogEventType::bwkLETNoError, QStringLiteral("Disconnected."));
}

bool bwkTSAPI54::Connect() {
  Disconnect();
  if (FRecognizer == nullptr || FSource == nullptr) {
    Report(bwkTLogEventType::bwkLETError, QStringLiteral("_Connect: this system offers no speech recognition."));
    return false;
  }
  if (FRecognizer->Languages().empty()) {
    Report(bwkTLogEventType::bwkLETError,
           QStringLiteral("_Connect: no speech model is installed (package pocketsphinx-en-us)."));
    return false;
  }
  const QStringList inputs = FSource->Inputs();
  if (inputs.isEmpty()) {
    Report(bwkTLogEventType::bwkLETError, QStringLiteral("No microphones detected."));
    return false;
  }
  const int input = FindAudioInput(inputs, Microphone);
  if (input < 0) {
    Report(bwkTLogEventType::bwkLETError, QStringLiteral("Microphone ") + Microphone + QStringLiteral(" not found."));
    return false;
  }
  FInput = inputs[input];
  return true;
}

void bwkTSAPI54::Disconnect() {
  if (FRecognizer != nullptr) FRecognizer->Stop();
  FEnabled = false;
}

void bwkTSAPI54::SetRejectionThreshold(int AValue) {
  if (AValue == FRejectionThreshold) return;
  FRejectionThreshold = AValue;
  if (FEnabled) FRecognizer->SetRejectionThreshold(AValue);
}

QStringList bwkTSAPI54::Microphones() const { return FSource != nullptr ? FSource->Inputs() : QStringList(); }

std::vector<bwkTSAPI54Language> bwkTSAPI54::Languages() const {
  return FRecognizer != nullptr ? FRecognizer->Languages() : std::vector<bwkTSAPI54Language>();
}

bool bwkTSAPI54::LoadGrammar(const QString& /*APrefix*/, const QStringList& AItems, int ALanguage) {
  if (AItems.isEmpty() || !FEnabled) return false;
  const std::vector<bwkTSAPI54Language> languages = FRecognizer->Languages();
  FLanguage = languages.empty() ? bwkTSAPI54Language{ALanguage, QString()} : languages.front();
  for (const bwkTSAPI54Language& language : languages)
    if (language.ID == ALanguage) FLanguage = language;
  FRecognizer->SetPhrases(AItems, FLanguage.ID);
  FRecognizer->SetRejectionThreshold(FRejectionThreshold);
  if (FRecognizer->Listening()) return true;  // the new list applies from the next utterance
  TVoiceSink sink;
  sink.OnRecognition = [this](const TVoiceRecognition& ARecognition) {
    if (OnRecognition) OnRecognition(ARecognition.Phrase, ARecognition.Confidence);
  };
  sink.OnRejected = [this](const TVoiceRecognition& ARecognition) {
    if (OnRejected) OnRejected(ARecognition.Phrase, ARecognition.Confidence);
  };
  sink.OnError = [this](const QString& AMessage) {
    // A lost input has ended listening: voice is off before the report, so
    // that whoever hears it sees that. The recogniser is not stopped here,
    // which would drop what it still has on the way to us: what it heard
    // before the end, and its own report of the end when this message is an
    // older one (a phrase left out) that arrives after it. The next connect
    // stops it.
    if (!FRecognizer->Listening()) FEnabled = false;
    Report(bwkTLogEventType::bwkLETError, AMessage);
  };
  sink.OnAudioLevel = [this](int ALevel) {
    if (FEnabled && OnAudioLevel) OnAudioLevel(ALevel);  // a meter at rest once listening ended
  };
  const TResult<void> started = FRecognizer->Start(*FSource, FInput, FMainThread, sink);
  if (started) return true;
  Report(bwkTLogEventType::bwkLETError, InitErrorText());
  Report(bwkTLogEventType::bwkLETError, started.Error().Message);
  Disconnect();
  return false;
}

void bwkTSAPI54::Report(bwkTLogEventType AType, const QString& AVal) {
  if (OnLog) OnLog(AType, AVal);
}
