#pragma once

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <optional>

enum class TWaveEncoding { weUnsigned8, weSigned16, weSigned24, weSigned32, weFloat32, weALaw, weMuLaw };

// Where the samples of a RIFF/WAVE file are and how they are encoded
// (little-endian, interleaved frames).
struct TWaveFormat {
  TWaveEncoding Encoding = TWaveEncoding::weSigned16;
  int Channels = 0;
  int SampleRate = 0;
  int FrameBytes = 0;     // bytes of one frame, all channels
  qint64 DataOffset = 0;  // position of the first sample in the file
  qint64 DataBytes = 0;   // whole frames only, never beyond the end of the file
};

// Reads the header of a WAV file from ADevice (any position, seekable):
// PCM 8/16/24/32 bit, 32-bit float, A-law and mu-law, also in the extensible
// form. nullopt with AProblem set for anything else. Pure; any thread.
std::optional<TWaveFormat> ReadWaveFormat(QIODevice& ADevice, QString& AProblem);
