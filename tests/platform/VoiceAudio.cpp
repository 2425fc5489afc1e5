/*
 * Builds spoken test audio for the voice tests. SpeakPhrase runs flite to speak a phrase into a
 * WAV file, has sox convert it to 16 kHz mono signed 16-bit, and reads the samples back through
 * ReadVoiceWav, which uses the shared WAV header parser. SpeakPhrases chains such phrases between
 * stretches of silence. SpeechToolsMissing and SpokenRecognitionMissing give the reason a test
 * should skip, or an empty string when the tools and model are present.
 */
#include "tests/platform/VoiceAudio.h"

#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/WaveFile.h"

#include <QProcess>
#include <QStandardPaths>

#include <random>

namespace {

// Fails when the program cannot start, runs past 30 seconds, crashes or exits non-zero; AWhyNot
// then gets its standard error followed by QProcess's error text.
bool RunTool(const QString& AProgram, const QStringList& AArguments, QString& AWhyNot) {
  QProcess process;
  process.start(AProgram, AArguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    AWhyNot = AProgram + ": " + QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::int16_t>> ReadVoiceWav(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QString problem;
  const std::optional<TWaveFormat> format = ReadWaveFormat(file, problem);
  // Only signed 16-bit mono data is accepted; the sample rate is not checked here.
  if (!format || format->Encoding != TWaveEncoding::weSigned16 || format->Channels != 1 ||
      !file.seek(format->DataOffset))
    return std::nullopt;
  const QByteArray bytes = file.read(format->DataBytes);
  // An odd trailing byte is dropped, and a file shorter than its header claims gives only the
  // samples actually read.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = qFromLittleEndian<std::int16_t>(bytes.constData() + 2 * i);
  return samples;
}

QString SpeechToolsMissing() {
  // Checks flite before sox and reports only the first one missing.
  for (const char* tool : {"flite", "sox"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      return QStringLiteral("%1 is not installed (Debian packages flite and sox)").arg(tool);
  return {};
}

QString SpokenRecognitionMissing() {
  // The model is checked before the tools, so a machine lacking both is told about the model.
  if (TSphinxRecognizer().Languages().empty())
    return QStringLiteral("the PocketSphinx US English model is not installed (Debian package pocketsphinx-en-us)");
  return SpeechToolsMissing();
}

std::optional<std::vector<std::int16_t>> SpeakPhrase(const QString& APhrase, const QString& AVoice,
                                                     const QString& AFolder, QString& AWhyNot) {
  // Fixed names inside AFolder, so each call overwrites the previous phrase's files; SpeakPhrases
  // relies on reading them back before the next call.
  const QString spoken = AFolder + "/flite.wav", converted = AFolder + "/16k.wav";
  if (!RunTool("flite", {"-voice", AVoice, "-t", APhrase, "-o", spoken}, AWhyNot)) return std::nullopt;
  if (!RunTool("sox", {spoken, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", converted}, AWhyNot))
    return std::nullopt;
  auto samples = ReadVoiceWav(converted);
  // AWhyNot is set here only for an unreadable result; tool failures already filled it in RunTool.
  if (!samples) AWhyNot = "cannot read " + converted;
  return samples;
}

std::optional<std::vector<std::int16_t>> SpeakPhrases(const QStringList& APhrases, const QString& AVoice,
                                                      const QString& AFolder, QString& AWhyNot, int AGapMs) {
  std::vector<std::int16_t> audio;
  // The leading 500 ms is appended before any phrase, so even an empty list gives half a second of
  // silence.
  AppendSilence(audio, 500);
  for (const QString& phrase : APhrases) {
    const auto spoken = SpeakPhrase(phrase, AVoice, AFolder, AWhyNot);
    if (!spoken) return std::nullopt;
    audio.insert(audio.end(), spoken->begin(), spoken->end());
    AppendSilence(audio, AGapMs);
  }
  return audio;
}

void AppendSilence(std::vector<std::int16_t>& AAudio, int AMilliseconds) {
  // Multiplies before dividing, so 1 ms at a rate of 16000 gives 16 samples rather than 0.
  AAudio.insert(AAudio.end(), std::size_t(AMilliseconds) * VoiceSampleRate / 1000, 0);
}

void AppendNoise(std::vector<std::int16_t>& AAudio, int AMilliseconds, int AAmplitude) {
  // Seeded on every call, so two calls of the same length append identical noise.
  std::mt19937 random(12345);  // the same noise every run
  std::uniform_int_distribution<int> value(-AAmplitude, AAmplitude);
  for (std::size_t i = 0; i < std::size_t(AMilliseconds) * VoiceSampleRate / 1000; ++i)
    AAudio.push_back(static_cast<std::int16_t>(value(random)));
}
