#include "platform/FoldingPoster.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <thread>

namespace {

class FoldingPosterTest : public ::testing::Test {
protected:
  void Button(const QString& AName) {
    Poster->Post([this, AName] { Delivered << AName; });
  }

  TManualMainThread MainThread;
  QStringList Delivered;
  std::optional<TFoldingPoster<int>> Poster{std::in_place, MainThread,
                                            [this](const int& AValue) { Delivered << QString::number(AValue); }};
};

// Values fold only with the values next to them: a button change keeps its
// place between the values before it and those after it.
TEST_F(FoldingPosterTest, AxisValuesFoldButNeverAcrossAButton) {
  Poster->Fold(1);
  Poster->Fold(2);
  Button(QStringLiteral("B01 down"));
  Button(QStringLiteral("B01 up"));
  Poster->Fold(3);
  Poster->Fold(4);
  Button(QStringLiteral("H090"));
  Poster->Fold(5);
  EXPECT_EQ(MainThread.RunPending(), 6) << "one post per run of values, one per button change";
  EXPECT_EQ(Delivered, (QStringList{"2", "B01 down", "B01 up", "4", "H090", "5"}));

  Delivered.clear();
  EXPECT_EQ(MainThread.RunPending(), 0) << "nothing is left behind";
  for (int value = 0; value < 1000; ++value) Poster->Fold(value);
  EXPECT_EQ(MainThread.RunPending(), 1) << "a delivered post is not reused: the next value opens a new one";
  EXPECT_EQ(Delivered, QStringList{"999"});
}

TEST_F(FoldingPosterTest, NothingArrivesOnceThePosterIsGone) {
  Poster->Fold(1);
  Button(QStringLiteral("B01 down"));
  Poster.reset();
  EXPECT_EQ(MainThread.RunPending(), 2);
  EXPECT_TRUE(Delivered.isEmpty()) << Delivered.join(QLatin1Char(' ')).toStdString();
}

// A reader thread folds while the main thread delivers: values arrive rising,
// each button right after the value reported just before it, and the last
// value always arrives (one folded into a post being delivered is never lost).
TEST_F(FoldingPosterTest, AReaderThreadNeverLosesTheLastValueOrReordersAButton) {
  constexpr int Values = 20000;
  constexpr int ButtonEvery = 500;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    for (int value = 1; value <= Values; ++value) {
      Poster->Fold(value);
      if (value % ButtonEvery == ButtonEvery / 2) Button(QStringLiteral("B%1").arg(value));
    }
    done = true;
  });
  while (!done) MainThread.RunPending();
  reader.join();
  MainThread.RunPending();

  QString previous = QStringLiteral("0");
  int buttons = 0;
  for (const QString& item : Delivered) {
    if (item.startsWith(QLatin1Char('B'))) {
      ASSERT_EQ(item.mid(1), previous) << "a button follows the value reported before it";
      ++buttons;
    } else {
      ASSERT_GT(item.toInt(), previous.toInt()) << "values arrive rising, each once";
      previous = item;
    }
  }
  EXPECT_EQ(buttons, Values / ButtonEvery);
  EXPECT_EQ(Delivered.last(), QString::number(Values));
}

}  // namespace
