// The parts of the macro task's services that need no X server, sound server
// or network: key text, the typing routine, the key table, hex payloads, the
// activation routine and WAV headers.
#include "platform/Keystrokes.h"
#include "platform/UdpSender.h"
#include "platform/WindowTargeting.h"
#include "platform/linux/WaveFile.h"
#include "platform/linux/X11Keystrokes.h"
#include "platform/sim/SimMacroServices.h"

#include <QBuffer>
#include <QtEndian>

#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Turns a braced list into a vector so each table entry can write its expected strokes inline.
// Each stroke is a virtual key code and a Shift flag.
std::vector<TKeyStroke> Keys(std::initializer_list<TKeyStroke> AKeys) { return AKeys; }

// Each case runs one text through ParseKeyText and compares the whole stroke list. For example,
// "aB" gives 65 without Shift and then 66 with Shift: letters map to one code whatever their case,
// and only a written capital carries Shift. A braced name that is not known still yields one
// stroke, with code 0, rather than nothing.
TEST(KeyText, ParsesNamesCharactersAndShift) {
  struct TCase {
    const char* Name;
    QString Text;
    std::vector<TKeyStroke> Expected;
  };
  const TCase cases[] = {
      {"letters: Shift only for capitals as written", QStringLiteral("aB"), Keys({{65, false}, {66, true}})},
      {"digits and space", QStringLiteral("1 9"), Keys({{49, false}, {32, false}, {57, false}})},
      {"braced names, never with Shift", QStringLiteral("{ENTER}{LSHIFT}{F12}{NUMPAD7}"),
       Keys({{13, false}, {160, false}, {123, false}, {103, false}})},
      {"scan goes on after the closing brace", QStringLiteral("a{TAB}b"), Keys({{65, false}, {9, false}, {66, false}})},
      {"names are case-sensitive: unknown sends nothing", QStringLiteral("{enter}"), Keys({{0, false}})},
      {"empty name is unknown", QStringLiteral("{}"), Keys({{0, false}})},
      {"a brace with no closing brace is dropped", QStringLiteral("a{b"), Keys({{65, false}, {66, false}})},
      {"a lone closing brace is a plain character", QStringLiteral("}"), Keys({{125, false}})},
      {"punctuation keys, never with Shift", QStringLiteral("'+,-./;?[\\]`"),
       Keys({{222, false}, {187, false}, {188, false}, {189, false}, {190, false}, {111, false}, {186, false},
             {191, false}, {219, false}, {220, false}, {221, false}, {192, false}})},
      {"other characters: own code, upper-cased", QStringLiteral("!"), Keys({{33, false}})},
      {"non-ASCII: low 8 bits of the upper-cased code, no Shift", QStringLiteral("\u00e9\u00c9"),
       Keys({{0xC9, false}, {0xC9, false}})},
  };
  // SCOPED_TRACE tags any failed expectation with the case name, because all cases run in one
  // loop.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ParseKeyText(c.Text), c.Expected);
  }
}

// The typing routine as the simulated keystrokes record it (the same routine
// drives the X11 keys).
TEST(TypeKeyStrokes, SendsKeysAndWaitsPerMode) {
  // Down is both the hold between a key's down and up and the delay around Shift. Interkey is the
  // pause after each key. Expected is the event log the simulated keystrokes record.
  struct TCase {
    const char* Name;
    QString Text;
    TKeyMode Mode;
    int Down;
    int Interkey;
    QStringList Expected;
  };
  // Trace of the first case: "a" gives down, wait 100, up, wait 50. "B" wraps the key in Shift
  // (16), with a 100 ms wait after Shift goes down, after the key goes down and after Shift comes
  // up, then the 50 ms interkey wait. In kmDown and kmUp there is no hold wait, and Down only
  // times the Shift delay.
  const TCase cases[] = {
      {"text: taps; a capital inside Shift; named key", QStringLiteral("aB{ENTER}c"), TKeyMode::kmText, 100, 50,
       QStringList{"down 65", "wait 100", "up 65", "wait 50",                                        //
                   "down 16", "wait 100", "down 66", "wait 100", "up 66", "up 16", "wait 100", "wait 50",  //
                   "down 13", "wait 100", "up 13", "wait 50",                                         //
                   "down 67", "wait 100", "up 67", "wait 50"}},
      {"down: nothing released", QStringLiteral("{LSHIFT}B"), TKeyMode::kmDown, 30, 5,
       QStringList{"down 160", "wait 5", "down 16", "wait 30", "down 66", "wait 5"}},
      {"a negative Shift delay waits 0 ms", QStringLiteral("B"), TKeyMode::kmDown, -30, 5,
       QStringList{"down 16", "wait 0", "down 66", "wait 5"}},
      {"up: releases, Shift after the key", QStringLiteral("{LSHIFT}B"), TKeyMode::kmUp, 30, 5,
       QStringList{"up 160", "wait 5", "up 66", "up 16", "wait 30", "wait 5"}},
      {"unknown name: only the interkey wait", QStringLiteral("{NOPE}"), TKeyMode::kmText, 10, 20,
       QStringList{"wait 20"}},
  };
  // Fresh keystrokes and held list per case, so events from one case cannot leak into the next.
  // The stop callback always answers true, so typing runs to ttDone.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSimKeystrokes keys;
    THeldKeys held;
    EXPECT_EQ(keys.TypeKeys(c.Text, c.Mode, c.Down, c.Interkey, [](int) { return true; }, held), TTypeResult::ttDone);
    EXPECT_EQ(keys.Events(), c.Expected);
  }
}

// Every wait ends at a stop, the Shift delay too; the keys down at that
// moment are listed for the caller to release.
TEST(TypeKeyStrokes, AStopEndsTypingAtOnceAndListsTheKeysLeftDown) {
  // StopAtWait is the number of the wait at which the stop callback first answers false. Events is
  // the log up to and including "stopped". Held is what TypeKeys adds to the held list.
  struct TCase {
    const char* Name;
    int StopAtWait;
    QStringList Events;
    THeldKeys Held;
  };
  const TCase cases[] = {
      {"in the Shift delay", 3, {"down 65", "wait 10", "up 65", "wait 10", "down 16", "wait 10", "stopped"}, {16}},
      {"while B is held", 4,
       {"down 65", "wait 10", "up 65", "wait 10", "down 16", "wait 10", "down 66", "wait 10", "stopped"},
       {16, 66}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSimKeystrokes keys;
    int waits = 0;
    // Answers true (go on) for waits 1 to StopAtWait-1, and false at wait StopAtWait. With 3, the
    // third wait is the Shift delay after "down 16", so Shift is left held.
    const TStopWait stopping = [&](int) { return ++waits < c.StopAtWait; };
    // Seeding the list shows that TypeKeys appends the keys it leaves down after what is already
    // there, rather than clearing the list.
    THeldKeys held{160};  // left down by an earlier line
    EXPECT_EQ(keys.TypeKeys(QStringLiteral("aBc"), TKeyMode::kmText, 10, 10, stopping, held), TTypeResult::ttStopped);
    EXPECT_EQ(keys.Events(), c.Events);
    THeldKeys expected{160};
    expected.insert(expected.end(), c.Held.begin(), c.Held.end());
    EXPECT_EQ(held, expected);
  }
  // Sending a held key up in kmUp mode removes it from the held list, so the caller does not
  // release it a second time.
  TSimKeystrokes keys;
  THeldKeys held{160};
  keys.TypeKeys(QStringLiteral("{LSHIFT}x"), TKeyMode::kmUp, 0, 0, [](int) { return true; }, held);
  EXPECT_EQ(held, THeldKeys{}) << "a key sent up is no longer held";
}

// Gathers every virtual code the key text can produce: Shift, space, each braced name, F1 to F12,
// NUMPAD0 to NUMPAD9, and every punctuation mark, digit and letter through ParseKeyText. Each must
// be non-zero and map to an X keysym.
TEST(X11KeyTable, EveryKeyOfTheKeyTextHasAKeysym) {
  QList<int> codes = {VirtualKeyShift, 32};
  for (const char* name : {"ESC", "ENTER", "LSHIFT", "RSHIFT", "LCTRL", "RCTRL", "TAB", "BACKSPACE", "INSERT", "DELETE",
                           "PAGEUP", "PAGEDOWN", "HOME", "END", "ARROWRIGHT", "ARROWLEFT", "ARROWDOWN", "ARROWUP"})
    codes << KeyNameToVirtualKey(QString::fromLatin1(name));
  for (int i = 1; i <= 12; ++i) codes << KeyNameToVirtualKey(QStringLiteral("F%1").arg(i));
  for (int i = 0; i <= 9; ++i) codes << KeyNameToVirtualKey(QStringLiteral("NUMPAD%1").arg(i));
  for (const TKeyStroke& key : ParseKeyText(QStringLiteral("'+,-./;?[\\]`0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")))
    codes << key.VirtualKey;
  for (const int code : codes) {
    SCOPED_TRACE(code);
    EXPECT_NE(code, 0);
    EXPECT_NE(VirtualKeyToKeySym(code), 0UL);
  }
  // "_" upper-cases to the code of the sleep key: it must not reach the system.
  EXPECT_EQ(VirtualKeyToKeySym(ParseKeyText(QStringLiteral("_")).front().VirtualKey), 0UL);
}

// DecodeHexPairs reads two characters at a time from the start. In "zz41 1+2", "zz", " 1" and "+2"
// are not hex and each becomes a 0 byte, while "41" becomes 0x41, which gives 4 bytes. Fewer than
// two characters gives an empty result.
TEST(DecodeHexPairs, ReadsPairsFromTheStart) {
  struct TCase {
    const char* Hex;
    QByteArray Expected;
  };
  const TCase cases[] = {
      {"01FF7E", QByteArray("\x01\xFF\x7E", 3)},
      {"01F", QByteArray("\x01", 1)},               // a final single character is dropped
      {"ff0a", QByteArray("\xFF\x0A", 2)},          // lower case
      {"zz41 1+2", QByteArray("\x00\x41\x00\x00", 4)},  // bad pairs give 0
      {"", QByteArray()},
      {"7", QByteArray()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Hex);
    EXPECT_EQ(DecodeHexPairs(QByteArrayView(c.Hex)), c.Expected);
  }
}

// Each case builds a simulated desktop and calls ActivateTarget with a 25 ms pause. The test
// expects both the result and which windows were brought to the front.
TEST(TargetActivation, FollowsTheForegroundWindowAndTitles) {
  // Five characters over the limit. Because the foreground title is only taken up to the limit, it
  // no longer equals the full target, so the case expects an activation rather than trInFront.
  const QString longTitle(MaxForegroundTitleLength + 5, QLatin1Char('x'));
  struct TCase {
    const char* Name;
    QString Target;
    QString Foreground;
    QStringList Windows;
    bool Refuse;
    TTargetResult Expected;
    QStringList Activated;
  };
  const TCase cases[] = {
      {"empty target", {}, "Game", {"Game"}, false, TTargetResult::trNoTarget, {}},
      {"already in front: no pause", "Game", "Game", {"Game"}, false, TTargetResult::trInFront, {}},
      {"title compares case-sensitively", "game", "Game", {"Game"}, false, TTargetResult::trNotFound, {}},
      {"own window in front, any letter case", "My STICKweave", "My STICKweave", {"My STICKweave"}, false,
       TTargetResult::trOwnWindow, {}},
      {"behind: brought to the front", "Game", "Editor", {"Game", "Editor"}, false, TTargetResult::trActivated,
       {"Game"}},
      {"missing", "Game", "Editor", {"Editor"}, false, TTargetResult::trNotFound, {}},
      {"window manager refuses", "Game", "Editor", {"Game"}, true, TTargetResult::trNotActivated, {}},
      {"foreground title compared up to its limit", longTitle, longTitle, {longTitle}, false,
       TTargetResult::trActivated, {longTitle}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSimWindowTargeting windows;
    for (const QString& title : c.Windows) windows.AddWindow(title);
    windows.SetForeground(c.Foreground);
    windows.SetRefuseActivation(c.Refuse);
    EXPECT_EQ(windows.ActivateTarget(c.Target, 25, {}), c.Expected);
    EXPECT_EQ(windows.Activations(), c.Activated);
    // The 25 ms pause is recorded exactly when a window was activated. Results that need no
    // activation, or that fail, pause not at all.
    EXPECT_EQ(windows.Pauses(), c.Activated.isEmpty() ? QList<int>{} : QList<int>{25});
  }
}

// By default the program's own window in front gives trOwnWindow. owAllow treats it as an ordinary
// target that is already in front. Neither call activates anything.
TEST(TargetActivation, OwnWindowCountsWhenAllowed) {
  TSimWindowTargeting windows;
  const QString own = QStringLiteral("Notes - Stickweave");
  windows.AddWindow(own);
  windows.SetForeground(own);
  EXPECT_EQ(windows.ActivateTarget(own, 25, {}), TTargetResult::trOwnWindow);
  EXPECT_EQ(windows.ActivateTarget(own, 25, {}, TOwnWindowRule::owAllow), TTargetResult::trInFront);
  EXPECT_TRUE(windows.Activations().isEmpty());
}

// A pause of -5 is recorded as 0. After SetUnavailable, calls return trUnavailable instead of
// looking at windows.
TEST(TargetActivation, NegativePauseCountsAsZeroAndUnavailableFails) {
  TSimWindowTargeting windows;
  windows.AddWindow(QStringLiteral("Game"));
  EXPECT_EQ(windows.ActivateTarget(QStringLiteral("Game"), -5, {}), TTargetResult::trActivated);
  EXPECT_EQ(windows.Pauses(), QList<int>{0});
  windows.SetUnavailable(QStringLiteral("no X11 display"));
  EXPECT_EQ(windows.ActivateTarget(QStringLiteral("Game"), 0, {}), TTargetResult::trUnavailable);
}

// --- WAV headers

QByteArray Chunk(const char* AId, const QByteArray& ABody) {
  // Chunk layout: a 4-byte id, the body size as little-endian 32 bits, then the body. A pad byte
  // follows an odd body and is not counted in the size, so a 3-byte body takes 12 bytes in all.
  QByteArray chunk(AId, 4);
  char size[4];
  qToLittleEndian<quint32>(quint32(ABody.size()), size);
  chunk.append(size, 4).append(ABody);
  if (ABody.size() % 2 != 0) chunk.append('\0');
  return chunk;
}

// The fmt body is 16 bytes for plain tags and 40 bytes for extensible ones, with the subformat tag
// at offset 24. For 44100 Hz, 2 channels and 16 bits, the byte rate is 44100*2*16/8 = 176400 and
// the block align is 4.
QByteArray Fmt(int ATag, int AChannels, int ARate, int ABits, int AExtensibleTag = 0) {
  QByteArray body(AExtensibleTag != 0 ? 40 : 16, '\0');
  qToLittleEndian<quint16>(quint16(ATag), body.data());
  qToLittleEndian<quint16>(quint16(AChannels), body.data() + 2);
  qToLittleEndian<quint32>(quint32(ARate), body.data() + 4);
  qToLittleEndian<quint32>(quint32(ARate * AChannels * ABits / 8), body.data() + 8);
  qToLittleEndian<quint16>(quint16(AChannels * ABits / 8), body.data() + 12);
  qToLittleEndian<quint16>(quint16(ABits), body.data() + 14);
  if (AExtensibleTag != 0) qToLittleEndian<quint16>(quint16(AExtensibleTag), body.data() + 24);
  return Chunk("fmt ", body);
}

// The RIFF size counts the 4 bytes of "WAVE" plus the chunks, not the 8-byte RIFF header itself.
QByteArray Riff(const QByteArray& AChunks) {
  QByteArray riff("RIFF");
  char size[4];
  qToLittleEndian<quint32>(quint32(AChunks.size() + 4), size);
  return riff.append(size, 4).append("WAVE").append(AChunks);
}

TEST(WaveFile, FindsFormatAndSamples) {
  const QByteArray pcm16Stereo = Fmt(1, 2, 44100, 16);
  struct TCase {
    const char* Name;
    QByteArray File;
    bool Ok;
    TWaveEncoding Encoding;
    int Channels;
    qint64 DataOffset;
    qint64 DataBytes;
  };
  // Data offsets, worked through. Plain: 12 (RIFF header) + 24 (fmt) + 8 (data header) = 44. With
  // the odd LIST chunk: 12 + 12 (8+3+1) + 24 + 8 = 56. Extensible: 12 + 48 + 8 = 68. Cut to 57
  // bytes, 13 data bytes remain, and whole 4-byte stereo frames give 12.
  const TCase cases[] = {
      {"plain PCM", Riff(pcm16Stereo + Chunk("data", QByteArray(40, 'x'))), true, TWaveEncoding::weSigned16, 2, 44, 40},
      {"odd chunk padded before data",
       Riff(Chunk("LIST", QByteArray(3, 'l')) + pcm16Stereo + Chunk("data", QByteArray(8, 'x'))), true,
       TWaveEncoding::weSigned16, 2, 56, 8},
      {"extensible float", Riff(Fmt(0xFFFE, 1, 48000, 32, 3) + Chunk("data", QByteArray(16, 'x'))), true,
       TWaveEncoding::weFloat32, 1, 68, 16},
      {"cut short: whole frames that are there", Riff(pcm16Stereo + Chunk("data", QByteArray(40, 'x'))).left(44 + 13),
       true, TWaveEncoding::weSigned16, 2, 44, 12},
      {"not RIFF", QByteArray("ID3\x03 not a wave file at all"), false, {}, 0, 0, 0},
      {"data before fmt", Riff(Chunk("data", QByteArray(4, 'x')) + pcm16Stereo), false, {}, 0, 0, 0},
      {"unsupported sample size", Riff(Fmt(1, 1, 8000, 12) + Chunk("data", QByteArray(4, 'x'))), false, {}, 0, 0, 0},
      {"no data", Riff(pcm16Stereo), false, {}, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // QBuffer needs a non-const byte array, hence the copy.
    QByteArray bytes = c.File;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString problem;
    const std::optional<TWaveFormat> format = ReadWaveFormat(buffer, problem);
    ASSERT_EQ(format.has_value(), c.Ok) << problem.toStdString();
    // A rejected file must come with a reason in problem, and there are no fields to check.
    if (!format) {
      EXPECT_FALSE(problem.isEmpty());
      continue;
    }
    EXPECT_EQ(format->Encoding, c.Encoding);
    EXPECT_EQ(format->Channels, c.Channels);
    EXPECT_EQ(format->DataOffset, c.DataOffset);
    EXPECT_EQ(format->DataBytes, c.DataBytes);
  }
}

}  // namespace
