#pragma once

#include "platform/SoundPlayer.h"

#include <QString>

// Plays WAV files through the PulseAudio protocol (PulseAudio or PipeWire's
// Pulse server): one playback stream per call, drained before the call
// returns. Without a server the connection fails at once (ssUnavailable).
// Any thread; calls on several threads play at the same time.
class TPulseSoundPlayer final : public ISoundPlayer {
public:
  // AServer: a Pulse server address ("unix:/run/user/1000/pulse/native");
  // empty = the session's default server.
  explicit TPulseSoundPlayer(QString AServer = {}) : FServer(std::move(AServer)) {}
  TServiceResult PlayWaveFile(const QString& AFileName) override;

private:
  const QString FServer;
};
