#include "drivers/DriverLinks.h"
#include "platform/sim/SimDevices.h"

#include <gtest/gtest.h>

namespace {

class DriverLinksTest : public ::testing::Test {
protected:
  QStringList Journal;
  QStringList Logged;
  TSimVirtualDevices Devices{Journal};
  TDriverLinks Links{&Devices, [this](TLogType, const QString& AText) { Logged << AText; }};
};

TEST_F(DriverLinksTest, StartConnectsAKeyboardOnlyWhenOneIsFound) {
  Links.Start();
  EXPECT_EQ(Journal, QStringList{"drivers: enumerate"});
  EXPECT_TRUE(Logged.isEmpty());

  Journal.clear();
  Devices.KeyboardFound = true;
  Links.Start();
  EXPECT_EQ(Journal, (QStringList{"drivers: enumerate", "keyboard: reset", "keyboard: connect"}));
  EXPECT_EQ(Logged, QStringList{"Found Brindlewerk Virtual Keyboard driver."});
}

TEST_F(DriverLinksTest, AxesGoOutInReportOrder) {
  TData axes;
  axes.X = 1, axes.Y = 2, axes.Z = 3, axes.rX = 4, axes.rY = 5, axes.rZ = 6, axes.slider = 7, axes.dial = 8, axes.wheel = 9;
  Links.SendJoyAxes(axes);
  EXPECT_EQ(Devices.Calls, QStringList{"axes 1 2 3 4 5 6 7 8 9"});
}

TEST_F(DriverLinksTest, MouseActivityListsKeepTheNewestLines) {
  for (int i = 0; i < TDriverLinks::ActivityLines + 5; ++i) Links.MouseAbsActivity(QString::number(i));
  Links.MouseRelActivity(QStringLiteral("rel"));
  ASSERT_EQ(Links.MouseAbsLines().size(), TDriverLinks::ActivityLines);
  EXPECT_EQ(Links.MouseAbsLines().first(), QStringLiteral("5"));
  EXPECT_EQ(Links.MouseAbsLines().last(), QString::number(TDriverLinks::ActivityLines + 4));
  EXPECT_EQ(Links.MouseRelLines(), QStringList{"rel"});
  EXPECT_TRUE(Devices.Calls.isEmpty()) << "activity lines are not reports";
}

TEST(DriverLinksWithoutDevices, FindNothingAndSendNothing) {
  QStringList logged;
  TDriverLinks links(nullptr, [&](TLogType, const QString& AText) { logged << AText; });
  links.Start();
  links.SetJoyButton(1, true);
  links.SendMouseAbs(1, 10, 10);
  links.KeyboardSendText(QStringLiteral("a"), false, QString(), 0, 0, 0);
  links.ResetAndRelease();
  EXPECT_EQ(links.PointerAbs(), QPoint());
  EXPECT_TRUE(logged.isEmpty());
}

}  // namespace
