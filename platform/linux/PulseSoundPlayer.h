#pragma once

#include "platform/SoundPlayer.h"

#include <QString>

// Plays WAV files through the PulseAudio protocol (PulseAudio or PipeWire's
// Pulse server): one connection and playback stream per call, drained before
// the call returns, all on the calling thread; a stop request ends the call
// at once. Without a server the connection fails at once (ecUnavailable).
// Any thread; calls on several threads play at the same time.
class TPulseSoundPlayer final : public ISoundPlayer {
public:
  // AServer: a Pulse server address ("unix:/run/user/1000/pulse/native");
  // empty = the session's default server.
  explicit TPulseSoundPlayer(QString AServer = {}) : FServer(std::move(AServer)) {}
  TServiceResult PlayWaveFile(const QString& AFileName, std::stop_token AStop) override;

private:
  const QString FServer;
};
