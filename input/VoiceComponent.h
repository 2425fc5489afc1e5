#pragma once

#include "platform/Voice.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class IMainThread;

enum class bwkTLogEventType { bwkLETError, bwkLETNoError };
using bwkTSAPI54Language = TVoiceLanguage;

// The speech recogniser as the program sees it: connected to one microphone
// (Enabled), listening for one phrase list (LoadGrammar), reporting heard
// phrases, the input level and its own messages. Main thread only; its
// events come on the main thread too.
class bwkTSAPI54 {
public:
  static constexpr int InitialRejectionThreshold = 92;
  static QString InitErrorText() {
    return QStringLiteral(
        "Unable to initialize speech recognition.  Please ensure that this program has permission to use the "
        "microphone, and that the speech model (package pocketsphinx-en-us) is installed.");
  }

  // Either may be null: then there is nothing to connect to.
  bwkTSAPI54(IVoiceRecognizer* ARecognizer, IAudioSource* ASource, IMainThread& AMainThread);
  ~bwkTSAPI54();
  bwkTSAPI54(const bwkTSAPI54&) = delete;
  bwkTSAPI54& operator=(const bwkTSAPI54&) = delete;

  bool Enabled() const { return FEnabled; }
  // Connects to Microphone ("Connecting...", then "Connected." or an error
  // and "Could not connect.") or disconnects ("Disconnecting...",
  // "Disconnected."). A failure leaves Enabled false.
  void SetEnabled(bool AEnabled);

  int RejectionThreshold() const { return FRejectionThreshold; }
  void SetRejectionThreshold(int AValue);

  QString Microphone;  // the description of the input to use
  QStringList Microphones() const;
  // Keyed as VoiceLanguageKey gives: LocalizedName + " [" + ID + "]".
  std::vector<bwkTSAPI54Language> Languages() const;
  // The language of the loaded phrase list.
  bwkTSAPI54Language Language() const { return FLanguage; }

  // Listens for AItems (APrefix is not used) in ALanguage (-1, or one not
  // installed: the first installed). False, doing nothing, when AItems is
  // empty or not connected; false with an error when listening cannot start.
  bool LoadGrammar(const QString& APrefix, const QStringList& AItems, int ALanguage);

  std::function<void(bwkTLogEventType AType, const QString& AVal)> OnLog;
  std::function<void(int AVal)> OnAudioLevel;
  std::function<void(const QString& AVal, int AConfidence)> OnRecognition;
  // A phrase heard with a confidence below RejectionThreshold.
  std::function<void(const QString& AVal, int AConfidence)> OnRejected;

private:
  bool Connect();
  void Disconnect();
  void Report(bwkTLogEventType AType, const QString& AVal);

  IVoiceRecognizer* FRecognizer;
  IAudioSource* FSource;
  IMainThread& FMainThread;
  bool FEnabled = false;
  int FRejectionThreshold = InitialRejectionThreshold;
  QString FInput;  // the input description connecting chose
  bwkTSAPI54Language FLanguage;
};
