#pragma once

#include "platform/ServiceResult.h"

#include <QString>

#include <stop_token>

// Plays the sound files of the script command PLAY_SOUND. Called from macro
// task worker threads; sounds of several threads play at the same time,
// mixed, none interrupting another.
class ISoundPlayer {
public:
  virtual ~ISoundPlayer() = default;
  // Plays the WAV file AFileName to its end and only then returns, so the
  // calling thread waits for the sound. A stop requested on AStop silences
  // the sound and returns at once (ecStopped). A missing file plays nothing
  // (ecNotFound); a file that is not a playable WAV gives ecInvalid; no audio
  // output (no sound server, no device) gives ecUnavailable at once.
  virtual TServiceResult PlayWaveFile(const QString& AFileName, std::stop_token AStop) = 0;
};
