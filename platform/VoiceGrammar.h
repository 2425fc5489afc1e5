#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The rules by which a phrase list becomes a grammar, shared by every
// recogniser so that the simulated one accepts exactly what the real one
// does. Pure; any thread.

// The words of a phrase as the dictionary spells them: lower case, split at
// blanks, punctuation at the edges of each word dropped ("Gear, down!" gives
// gear down; "don't" keeps its apostrophe).
QStringList VoicePhraseWords(const QString& APhrase);

// One phrase that made it into the grammar.
struct TVoiceGrammarEntry {
  int Index = -1;     // position in the phrase list
  QStringList Words;  // as VoicePhraseWords gives them
};

class TVoiceGrammar {
 public:
  // Whether the dictionary has a word (lower case).
  using TWordCheck = std::function<bool(const QString& AWord)>;

  TVoiceGrammar() = default;
  // Empty phrases are skipped; a phrase with a word AKnown rejects is left
  // out and named in Problem.
  TVoiceGrammar(const QStringList& APhrases, const TWordCheck& AKnown);

  const std::vector<TVoiceGrammarEntry>& Entries() const { return FEntries; }
  // Every distinct word of the entries, in first-use order.
  QStringList Words() const;
  // One message naming each phrase left out and its unknown words; empty
  // when none was.
  const QString& Problem() const { return FProblem; }
  // The first entry whose words are those of AHeard (a decoder's word string
  // or any text); nullopt when none.
  std::optional<TVoiceGrammarEntry> Match(const QString& AHeard) const;

 private:
  std::vector<TVoiceGrammarEntry> FEntries;
  QString FProblem;
};
// The confidence 0..100 of an utterance from its acoustic score: the lowest,
// over its words and the silences between them, of (acoustic score - free
// phone loop score over the same frames) per frame, in natural-log units.
// The one place the mapping is fitted.
int VoiceConfidence(double AMinScorePerFrame);
