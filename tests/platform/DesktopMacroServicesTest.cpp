// UDP sends on loopback, files opened through an injected opener program and
// sounds played through a private Pulse server.
#include "platform/UdpSender.h"
#include "platform/linux/PulseSoundPlayer.h"
#include "platform/linux/SocketUdpSender.h"
#include "platform/linux/XdgFileOpener.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include "tests/fixtures/PulseServer.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <string>
#include <thread>

namespace {

// The code of a failed call, ecNone for a success; and its message.
TErrorCode CodeOf(const TServiceResult& AResult) { return AResult ? TErrorCode::ecNone : AResult.Error().Code; }
std::string ProblemOf(const TServiceResult& AResult) {
  return AResult ? std::string() : AResult.Error().Message.toStdString();
}

// Waits up to ATimeoutMs for ACondition, looking every 10 ms.
template <typename FnT>
bool WaitFor(FnT ACondition, int ATimeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!ACondition()) {
    if (timer.elapsed() > ATimeoutMs) return false;
    QThread::msleep(10);
  }
  return true;
}

TEST(SocketUdpSender, SendsTheDecodedBytesAsOneDatagram) {
  QUdpSocket receiver;
  // Port 0 lets the system pick a free port, which is read back through localPort() for the send.
  ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
  TSocketUdpSender sender;
  // The address carries spaces and a tab, so a pass also shows the sender trims it; the hex text
  // has an odd count of digits, and the three expected bytes show the lone trailing digit is not
  // sent.
  const TServiceResult sent = sender.SendDatagram(QStringLiteral("  127.0.0.1 \t"), receiver.localPort(),
                                                  DecodeHexPairs("01FF7E0"));
  ASSERT_TRUE(sent.Ok()) << ProblemOf(sent);
  ASSERT_TRUE(receiver.waitForReadyRead(10000));
  // The buffer is sized from the pending datagram, so the comparison sees exactly that one
  // datagram.
  QByteArray datagram(int(receiver.pendingDatagramSize()), '\0');
  receiver.readDatagram(datagram.data(), datagram.size());
  EXPECT_EQ(datagram, QByteArray("\x01\xFF\x7E", 3));
}

TEST(SocketUdpSender, ReportsWhatCannotBeSent) {
  struct TCase {
    const char* Name;
    QString Address;
    int Port;
    QByteArray Data;
    TErrorCode Expected;
  };
  // The sender refuses a blank address and a port outside 0..65535 itself, giving ecInvalid. The
  // broadcast address and 70000 bytes pass those checks but fail when the system refuses the send,
  // giving ecFailed. 70000 bytes is above the 65507 a UDP datagram over IPv4 can carry.
  const TCase cases[] = {
      {"blank address", QStringLiteral("   "), 9000, QByteArray("x"), TErrorCode::ecInvalid},
      {"port from an empty field", QStringLiteral("127.0.0.1"), -1, QByteArray("x"), TErrorCode::ecInvalid},
      {"port beyond range", QStringLiteral("127.0.0.1"), 65536, QByteArray("x"), TErrorCode::ecInvalid},
      {"broadcast without permission", QStringLiteral("255.255.255.255"), 9000, QByteArray("x"),
       TErrorCode::ecFailed},
      {"larger than a datagram", QStringLiteral("127.0.0.1"), 9, QByteArray(70000, 'x'), TErrorCode::ecFailed},
  };
  // One sender is reused, so every case after the first also runs after an earlier failure.
  TSocketUdpSender sender;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TServiceResult result = sender.SendDatagram(c.Address, c.Port, c.Data);
    EXPECT_EQ(CodeOf(result), c.Expected);
    EXPECT_FALSE(ProblemOf(result).empty());
  }
}

// An opener program that writes each argument it got on a line of its own.
class XdgFileOpenerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    Opener = FDir.filePath(QStringLiteral("opener"));
    Record = FDir.filePath(QStringLiteral("argv.txt"));
    QFile script(Opener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes to a .part file and renames it to Record only when done, so a Record that
    // exists is complete. RecordedArguments therefore waits for the file, not for the process.
    script.write(
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\nmv '%1.part' '%1'\n")
            .arg(Record)
            .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QStringList RecordedArguments() {
    // A run that never writes Record yields a one-item list saying so, which fails the comparison
    // with a readable message.
    if (!WaitFor([&] { return QFileInfo::exists(Record); })) return {QStringLiteral("<opener never ran>")};
    QFile file(Record);
    file.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // split leaves an empty item after the final newline; dropping it leaves one item per
    // argument.
    lines.removeLast();
    // Removing Record makes the next call wait for a fresh run instead of reading the previous
    // case's record.
    QFile::remove(Record);
    return lines;
  }

  QTemporaryDir FDir;
  QString Opener;
  QString Record;
};

TEST_F(XdgFileOpenerTest, PassesTheNameAsTheOnlyArgumentWithoutAShell) {
  const QString marker = FDir.filePath(QStringLiteral("ran"));
  // Each quote, semicolon, $(...) and backtick would create marker if the name went through a
  // shell; the check after the loop shows none did.
  const QString hostile = FDir.filePath(QStringLiteral("my file 'q' \"dq\"; touch %1 $(touch %1) `touch %1`.txt")
                                            .arg(marker));
  struct TCase {
    QString Name;
    QString Expected;
  };
  // The hostile absolute name must arrive unchanged. "-n report.pdf" arrives as "./-n report.pdf",
  // a relative path the opener cannot read as an option.
  const TCase cases[] = {
      {hostile, hostile},
      {QStringLiteral("-n report.pdf"), QStringLiteral("./-n report.pdf")},  // not an option of the opener
  };
  TXdgFileOpener opener(Opener);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    ASSERT_TRUE(opener.OpenFile(c.Name).Ok());
    EXPECT_EQ(RecordedArguments(), QStringList{c.Expected});
  }
  EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(XdgFileOpenerTest, StartsAnExecutableItselfInItsFolderAndOpensTheRest) {
  // The program records where it ran and what it got, as the opener does.
  const QString folder = FDir.filePath(QStringLiteral("my tools; 'x'"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString program = folder + QStringLiteral("/start game.sh");
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The record holds pwd on its first line and the argument count on the second.
  script.write(QStringLiteral("#!/bin/sh\n{ pwd; printf '%s\\n' \"$#\"; } > '%1.part'\nmv '%1.part' '%1'\n").arg(Record).toUtf8());
  script.close();
  const QString notes = folder + QStringLiteral("/notes.txt");
  QFile(notes).open(QIODevice::WriteOnly);

  TXdgFileOpener opener(Opener);
  // Execute permission is set only now, so the first OpenFile sees an executable; it is taken away
  // again before the loop.
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(opener.OpenFile(program).Ok());
  // The working directory is the program's own folder, and the argument count of 0 shows not even
  // its name was passed.
  EXPECT_EQ(RecordedArguments(), (QStringList{folder, QStringLiteral("0")})) << "run in its folder, without arguments";

  // Without execute permission, and a file or a folder of any kind: the opener gets it.
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  // Without the execute bit, the script, a plain file and the folder itself each go to the opener
  // as its single argument.
  for (const QString& name : {program, notes, folder}) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(opener.OpenFile(name).Ok());
    EXPECT_EQ(RecordedArguments(), QStringList{name});
  }
}

TEST_F(XdgFileOpenerTest, ReportsWhatCannotStartWithTheReason) {
  const QString broken = FDir.filePath(QStringLiteral("broken"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x7f\x01 not a program");
  file.close();
  // Executable but in no runnable format, so the start fails in the system; the message must name
  // the path and a reason containing "format".
  file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  const TServiceResult run = TXdgFileOpener(Opener).OpenFile(broken);
  ASSERT_EQ(CodeOf(run), TErrorCode::ecFailed);
  const QString runProblem = run.Error().Message;
  EXPECT_TRUE(runProblem.contains(broken) && runProblem.contains(QStringLiteral("format"))) << runProblem.toStdString();

  // An opener that does not exist must fail with the system's "No such file" reason next to the
  // opener's name.
  const TServiceResult open = TXdgFileOpener(FDir.filePath(QStringLiteral("missing-opener"))).OpenFile(Record);
  ASSERT_EQ(CodeOf(open), TErrorCode::ecFailed);
  const QString openProblem = open.Error().Message;
  EXPECT_TRUE(openProblem.contains(QStringLiteral("missing-opener")) && openProblem.contains(QStringLiteral("No such file")))
      << openProblem.toStdString();
  // An empty name is refused as ecInvalid.
  EXPECT_EQ(CodeOf(TXdgFileOpener(Opener).OpenFile(QString())), TErrorCode::ecInvalid);
}

// --- sound

// A 16-bit mono sine WAV of AMilliseconds.
QByteArray SineWave(int AMilliseconds) {
  constexpr int rate = 8000;
  // At 8000 frames a second, 200 ms gives 8000 * 200 / 1000 = 1600 frames of two bytes, 3200
  // sample bytes.
  const int frames = rate * AMilliseconds / 1000;
  QByteArray samples(frames * 2, '\0');
  for (int i = 0; i < frames; ++i)
    qToLittleEndian<qint16>(qint16(8000 * std::sin(i * 2 * M_PI * 440 / rate)), samples.data() + 2 * i);
  QByteArray wave("RIFF");
  char word[4];
  const auto put32 = [&](quint32 AValue) {
    qToLittleEndian<quint32>(AValue, word);
    wave.append(word, 4);
  };
  // put16 reuses the shared word buffer and appends only its first two bytes.
  const auto put16 = [&](quint16 AValue) {
    qToLittleEndian<quint16>(AValue, word);
    wave.append(word, 2);
  };
  // The RIFF size counts all that follows it: "WAVE" (4 bytes), the 24-byte fmt chunk and the
  // 8-byte data header make 36, plus the samples, so 3236 bytes for 200 ms.
  put32(quint32(36 + samples.size()));
  wave.append("WAVEfmt ");
  // A 16-byte fmt chunk: format 1 (PCM), one channel, the rate, 16000 bytes a second, two-byte
  // frames, 16 bits a sample.
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  wave.append("data");
  put32(quint32(samples.size()));
  return wave + samples;
}

bool WriteFile(const QString& APath, const QByteArray& AData) {
  QFile file(APath);
  // True only if the file opens and every byte is written.
  return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
}

TEST(PulseSoundPlayer, FailsPromptlyWithoutFileOrAudioOutput) {
  QTemporaryDir dir;
  const QString wave = dir.filePath(QStringLiteral("beep.wav"));
  const QString text = dir.filePath(QStringLiteral("notes.wav"));
  ASSERT_TRUE(WriteFile(wave, SineWave(200)) && WriteFile(text, "just text"));
  // The address names a socket path where no server runs.
  TPulseSoundPlayer noServer(QStringLiteral("unix:") + dir.filePath(QStringLiteral("no-server")));
  struct TCase {
    QString File;
    TErrorCode Expected;
  };
  // The file is judged before the server. A missing path or a folder gives ecNotFound, and text
  // under a .wav name gives ecInvalid. Only the valid wave reaches the absent server and gets
  // ecUnavailable.
  const TCase cases[] = {
      {dir.filePath(QStringLiteral("missing.wav")), TErrorCode::ecNotFound},
      {dir.path(), TErrorCode::ecNotFound},  // a folder is no sound
      {text, TErrorCode::ecInvalid},
      {wave, TErrorCode::ecUnavailable},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    QElapsedTimer timer;
    timer.start();
    const TServiceResult result = noServer.PlayWaveFile(c.File, {});
    EXPECT_EQ(CodeOf(result), c.Expected) << ProblemOf(result);
    EXPECT_LT(timer.elapsed(), 10000);  // it must not hang
  }
}

TEST(PulseSoundPlayer, PlaysToTheEndBeforeReturningAndSoundsMix) {
  // The test is skipped, with the reason, when TPulseServer::Missing reports something the private
  // server needs.
  if (const QString missing = TPulseServer::Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  TPulseServer server;
  QString whyNot;
  ASSERT_TRUE(server.Start(whyNot)) << whyNot.toStdString();
  QTemporaryDir dir;
  const QString wave = dir.filePath(QStringLiteral("beep.wav"));
  ASSERT_TRUE(WriteFile(wave, SineWave(600)));
  TPulseSoundPlayer player(server.Address());

  // Two worker threads at once: neither sound cuts the other short.
  TServiceResult results[2];
  // Each thread writes only its own slot of results and elapsed; both arrays are read only after
  // join.
  qint64 elapsed[2] = {};
  std::thread workers[2];
  for (int i = 0; i < 2; ++i)
    workers[i] = std::thread([&, i] {
      QElapsedTimer timer;
      timer.start();
      results[i] = player.PlayWaveFile(wave, {});
      elapsed[i] = timer.elapsed();
    });
  for (std::thread& worker : workers) worker.join();
  // Both plays must succeed and last at least 550 ms, 50 ms under the 600 ms wave, so neither
  // returned before its sound ended.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(results[i].Ok()) << ProblemOf(results[i]);
    EXPECT_GE(elapsed[i], 550);  // the null sink plays in real time: at least the sound's length
  }
}

TEST(PulseSoundPlayer, AStopSilencesTheSoundAtOnce) {
  if (const QString missing = TPulseServer::Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  TPulseServer server;
  QString whyNot;
  ASSERT_TRUE(server.Start(whyNot)) << whyNot.toStdString();
  QTemporaryDir dir;
  const QString wave = dir.filePath(QStringLiteral("long.wav"));
  ASSERT_TRUE(WriteFile(wave, SineWave(10000)));
  TPulseSoundPlayer player(server.Address());
  // Another thread requests the stop 300 ms into a 10 s sound. PlayWaveFile must return ecStopped
  // well within 2 s, and the stopper is joined only after that.
  std::stop_source stop;
  std::thread stopper([&] {
    QThread::msleep(300);
    stop.request_stop();
  });
  QElapsedTimer timer;
  timer.start();
  const TServiceResult result = player.PlayWaveFile(wave, stop.get_token());
  const qint64 elapsed = timer.elapsed();
  stopper.join();
  EXPECT_EQ(CodeOf(result), TErrorCode::ecStopped) << ProblemOf(result);
  EXPECT_LT(elapsed, 2000) << "a 10 s sound, stopped after 0.3 s";
}

}  // namespace
