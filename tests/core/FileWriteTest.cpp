#include "core/SKWProfile.h"
#include "platform/Platform.h"
#include "platform/SafeWrite.h"
#include "tests/fixtures/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

QByteArray ReadAll(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every writer's answer as a flag and a text, for one table.
template <typename ValueT>
bool Written(const TResult<ValueT>& AResult, QString& AProblem) {
  if (!AResult) AProblem = AResult.Error().Message;
  return AResult.Ok();
}

// Every way the program writes a file, on a disk that takes only 64 bytes
// per file: the write reports the file and the reason, and what was there
// before stays whole.
TEST(FileWrites, AFullDiskLeavesTheOldFileAndSaysWhy) {
  QTemporaryDir dir;
  const QString target = dir.path() + QStringLiteral("/target.txt");
  const QString source = dir.path() + QStringLiteral("/source.txt");
  const QByteArray old("what the user had\n");
  const QByteArray large(200, 'x');
  TRealFileSystem files;
  struct TCase {
    const char* Name;
    std::function<bool(QString&)> Write;
  };
  const TCase cases[] = {
      {"raw bytes", [&](QString& AProblem) { return Written(WriteFileReplacing(target, large), AProblem); }},
      // The log file: a few short lines, which a buffered writer held back until its commit.
      {"log lines", [&](QString& AProblem) { return files.WriteLines(target, {QStringLiteral("SYSTEM> Starting up..."), QString(100, 'y')}, AProblem); }},
      {"copy", [&](QString& AProblem) { return files.CopyFileReplacing(source, target, AProblem); }},
      {"profile", [&](QString& AProblem) {
         TSKWProfile profile(QStringLiteral("target"), true);
         profile.FullPath = target;
         return Written(profile.Save(), AProblem);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QString problem;
    ASSERT_TRUE(Written(WriteFileReplacing(target, old), problem)) << problem.toStdString();
    ASSERT_TRUE(Written(WriteFileReplacing(source, large), problem)) << problem.toStdString();
    bool written = true;
    {
      const TFileSizeLimit full(64);
      written = c.Write(problem);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(problem.contains(target)) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("File too large"))) << problem.toStdString();
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"source.txt", "target.txt"})) << "no stray new file";
  }
}

TEST(FileWrites, ReplaceWholeAndReportAMissingFolder) {
  QTemporaryDir dir;
  const QString target = dir.path() + QStringLiteral("/target.txt");
  ASSERT_TRUE(WriteFileReplacing(target, "first version, longer").Ok());
  ASSERT_TRUE(WriteFileReplacing(target, "second").Ok());
  EXPECT_EQ(ReadAll(target), QByteArray("second"));
  const QString nowhere = dir.path() + QStringLiteral("/no/such/folder/x.txt");
  const TResult<void> missing = WriteFileReplacing(nowhere, "x");
  ASSERT_FALSE(missing.Ok());
  EXPECT_EQ(missing.Error().Code, TErrorCode::ecIo);
  EXPECT_TRUE(missing.Error().Message.startsWith(QStringLiteral("open(") + nowhere)) << missing.Error().Message.toStdString();
}

}  // namespace
