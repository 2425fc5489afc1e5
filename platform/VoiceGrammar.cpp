/*
 * Reduces phrases to word lists with VoicePhraseWords, keeps in the grammar those whose every word
 * the dictionary check accepts, and gathers the rest into one message; Match reduces heard text
 * the same way and compares it with the kept entries in list order. Also holds the input lookup,
 * the language key and the score-to-confidence curve.
 */
#include "platform/VoiceGrammar.h"

#include "platform/Voice.h"

#include <QRegularExpression>

#include <cmath>

int FindAudioInput(const QStringList& AInputs, const QString& AInput) {
  const QString wanted = AInput.trimmed();
  for (int i = 0; i < AInputs.size(); ++i)
    if (AInputs[i].trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString VoiceLanguageKey(const TVoiceLanguage& ALanguage) {
  return ALanguage.LocalizedName + QStringLiteral(" [") + QString::number(ALanguage.ID) + QLatin1Char(']');
}

QStringList VoicePhraseWords(const QString& APhrase) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QStringList words;
  // Lower-casing before splitting makes "Gear" and "gear" the same word; a part made only of
  // punctuation, such as "-", leaves nothing and is skipped.
  for (const QString& part : APhrase.toLower().split(blanks, Qt::SkipEmptyParts)) {
    qsizetype first = 0, last = part.size();
    while (first < last && !part[first].isLetterOrNumber()) ++first;
    while (last > first && !part[last - 1].isLetterOrNumber()) --last;
    if (last > first) words << part.mid(first, last - first);
  }
  return words;
}

TVoiceGrammar::TVoiceGrammar(const QStringList& APhrases, const TWordCheck& AKnown) {
  QStringList leftOut;
  for (int i = 0; i < APhrases.size(); ++i) {
    const QStringList words = VoicePhraseWords(APhrases[i]);
    // A phrase with no words is dropped without being named in Problem.
    if (words.isEmpty()) continue;
    QStringList unknown;
    for (const QString& word : words)
      if (!unknown.contains(word) && !AKnown(word)) unknown << word;
    if (unknown.isEmpty())
      FEntries.push_back({i, words});
    else
      leftOut << QStringLiteral("\"%1\" (%2)").arg(APhrases[i].trimmed(), unknown.join(QStringLiteral(", ")));
  }
  if (!leftOut.isEmpty())
    FProblem = QStringLiteral("Phrases left out, words not in the dictionary: ") + leftOut.join(QStringLiteral("; "));
}

QStringList TVoiceGrammar::Words() const {
  QStringList words;
  for (const TVoiceGrammarEntry& entry : FEntries)
    for (const QString& word : entry.Words)
      if (!words.contains(word)) words << word;
  return words;
}

std::optional<TVoiceGrammarEntry> TVoiceGrammar::Match(const QString& AHeard) const {
  const QStringList heard = VoicePhraseWords(AHeard);
  if (heard.isEmpty()) return std::nullopt;
  for (const TVoiceGrammarEntry& entry : FEntries)
    if (entry.Words == heard) return entry;
  return std::nullopt;
}

int VoiceConfidence(double AMinScorePerFrame) {
  // Fitted to the two-pass scores of whole buffered utterances, each pass
  // decoded in one call (TSphinxRecognizer). Phrases of the list spoken by
  // flite's awb and rms voices scored -0.71 .. 1.48, other sentences forced
  // onto the nearest phrase -5.94 .. -1.31; 70 falls halfway, at -1.0.
  constexpr double Midpoint = -1.21, Spread = 0.25;
  // A logistic curve: -1.21 gives 50, and -0.71 gives 100/(1+e^-2), about 88.
  const double confidence = 100.0 / (1.0 + std::exp(-(AMinScorePerFrame - Midpoint) / Spread));
  return static_cast<int>(std::lround(confidence));
}
