#include "core/ProfileFile.h"
#include "core/SKWProfiles.h"
#include "core/ScriptCommand.h"
#include "platform/Platform.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// The profiles that ship with the program and are copied on a first start.
namespace {

const QString DistFolder = QStringLiteral(STICKWEAVE_DIST_PROFILES "/");

class DistProfilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Store.Path = DistFolder;
    Store.Log = [this](TLogType, const QString& ALine) { Logged << ALine; };
    Store.PopulateList();
  }
  TRealFileSystem Files;
  TSystemClock Clock;
  TSKWProfiles Store{Files, Clock};
  QStringList Logged;
};

// Each one loads cleanly and is byte for byte what saving it writes, so that
// the first save in a user's folder changes nothing but what the user changed;
// every script line is a command the parser knows.
TEST_F(DistProfilesTest, EachLoadsThroughTheStoreAsSaved) {
  ASSERT_FALSE(Store.List.isEmpty());
  for (const QString& name : Store.List) {
    SCOPED_TRACE(name.toStdString());
    Logged.clear();
    ASSERT_TRUE(Store.Load(name));
    EXPECT_EQ(Logged, QStringList{QStringLiteral("Loaded Profile: ") + name + QLatin1Char('.')});
    EXPECT_TRUE(TSKWProfiles::IsValidName(name)) << "a name the user could not have typed";

    QFile file(Store.FileOf(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(WriteProfileJson(*Store.Current()), file.readAll());

    const auto& macros = Store.Current()->Macros.List;
    for (int m = 0; m < macros.Count(); ++m) {
      QStringList lines;
      macros[m].Script.GetCommandList(false, lines);
      for (const QString& line : lines) {
        TCommandRecord record;
        EXPECT_TRUE(TcmtCommandParser::ParseCommandToRec(line, record)) << line.toStdString();
      }
    }
  }
}

// The tutorial: notes for a first start, shown by its name, and an example
// that a UDP datagram 01 FF A3 starts, in either letter case.
TEST_F(DistProfilesTest, TutorialHasNotesAndAUdpTriggeredExample) {
  const QStringList tutorials = Store.List.filter(QRegularExpression(QStringLiteral("^Tutorial")));
  ASSERT_EQ(tutorials.size(), 1) << Store.List.join(u',').toStdString();
  ASSERT_TRUE(Store.Load(tutorials[0]));
  const TSKWProfile& tutorial = *Store.Current();
  EXPECT_GT(tutorial.Notes.size(), 10);
  EXPECT_TRUE(tutorial.Notes.join(u'\n').contains(QStringLiteral("01FFA3")));

  int index = -1;
  QString macro;
  ASSERT_TRUE(tutorial.FindMacroByTrigger(QStringLiteral("udp"), QStringLiteral("01ffa3"), index, macro));
  EXPECT_EQ(macro, QStringLiteral("UDP Example"));
  EXPECT_TRUE(tutorial.Notes.join(u'\n').contains(macro)) << "the notes name the example";
}

}  // namespace
