#pragma once

#include "platform/Voice.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <cstdint>
#include <vector>

// Writes ASamples as a PCM WAV file (16 bit; AChannels interleaved).
inline bool WriteVoiceWav(const QString& APath, const std::vector<std::int16_t>& ASamples, int ARate = VoiceSampleRate,
                          int AChannels = 1) {
  QFile file(APath);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto u32 = [&](std::uint32_t A) {
    A = qToLittleEndian(A);
    file.write(reinterpret_cast<const char*>(&A), 4);
  };
  const auto u16 = [&](std::uint16_t A) {
    A = qToLittleEndian(A);
    file.write(reinterpret_cast<const char*>(&A), 2);
  };
  const auto dataBytes = static_cast<std::uint32_t>(ASamples.size() * 2);
  file.write("RIFF");
  u32(36 + dataBytes);
  file.write("WAVEfmt ");
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(AChannels));
  u32(static_cast<std::uint32_t>(ARate));
  u32(static_cast<std::uint32_t>(ARate * AChannels * 2));
  u16(static_cast<std::uint16_t>(AChannels * 2));
  u16(16);
  file.write("data");
  u32(dataBytes);
  for (std::int16_t sample : ASamples) u16(static_cast<std::uint16_t>(sample));
  return file.error() == QFile::NoError;
}

#include <optional>

// The samples of a 16-bit mono WAV file; nullopt when it is none.
std::optional<std::vector<std::int16_t>> ReadVoiceWav(const QString& APath);
// Why spoken test audio cannot be made here; empty when it can.
QString SpeechToolsMissing();
// Why the recogniser cannot be run on spoken audio here (no model, or
// SpeechToolsMissing); empty when it can.
QString SpokenRecognitionMissing();
// APhrase spoken by flite's voice AVoice (awb, rms), 16 kHz mono; AFolder
// takes the intermediate files.
std::optional<std::vector<std::int16_t>> SpeakPhrase(const QString& APhrase, const QString& AVoice,
                                                     const QString& AFolder, QString& AWhyNot);
// APhrases spoken by AVoice after half a second of silence, each followed by
// AGapMs of silence.
std::optional<std::vector<std::int16_t>> SpeakPhrases(const QStringList& APhrases, const QString& AVoice,
                                                      const QString& AFolder, QString& AWhyNot, int AGapMs = 1000);
void AppendSilence(std::vector<std::int16_t>& AAudio, int AMilliseconds);
// White noise of AAmplitude (of 32767), the same every run.
void AppendNoise(std::vector<std::int16_t>& AAudio, int AMilliseconds, int AAmplitude);
