#include "platform/sim/SimTimers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class SimTimersTest : public ::testing::Test {
protected:
  TSimClock Clock;
  TSimTimers Timers{Clock};
  QStringList Fired;
  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock.SteadyNow - Start);
  }
  const std::chrono::steady_clock::time_point Start = Clock.SteadyNow;
};

TEST_F(SimTimersTest, FireInDueOrderWithTheClockAtEachDueTime) {
  auto tick = Timers.CreateTimer(false, [&] { Fired << QStringLiteral("tick@%1").arg(Elapsed().count()); });
  auto once = Timers.CreateTimer(true, [&] { Fired << QStringLiteral("once@%1").arg(Elapsed().count()); });
  auto tie = Timers.CreateTimer(true, [&] { Fired << QStringLiteral("tie@%1").arg(Elapsed().count()); });
  tick->Start(30ms);
  once->Start(45ms);
  tie->Start(60ms);  // due with the second tick, armed before the tick was re-armed: it goes first
  EXPECT_EQ(Timers.Advance(29ms), 0);
  EXPECT_EQ(Timers.Advance(71ms), 5);
  EXPECT_EQ(Fired, (QStringList{"tick@30", "once@45", "tie@60", "tick@60", "tick@90"}));
  EXPECT_EQ(Elapsed(), 100ms);
  EXPECT_TRUE(tick->IsActive());
  EXPECT_FALSE(once->IsActive());
  EXPECT_EQ(Timers.ActiveCount(), 1);
}

TEST_F(SimTimersTest, RestartingPostponesAndStoppingCancels) {
  auto timer = Timers.CreateTimer(true, [&] { Fired << QStringLiteral("fired@%1").arg(Elapsed().count()); });
  timer->Start(50ms);
  Timers.Advance(40ms);
  timer->Start(50ms);  // a restart counts from now
  Timers.Advance(40ms);
  EXPECT_TRUE(Fired.isEmpty());
  Timers.Advance(10ms);
  EXPECT_EQ(Fired, QStringList{"fired@90"});
  timer->Start(10ms);
  timer->Stop();
  EXPECT_EQ(Timers.Advance(1000ms), 0);
}

TEST_F(SimTimersTest, CallbacksMayRearmStopOrDestroyTimers) {
  std::unique_ptr<ITimer> doomed;
  std::unique_ptr<ITimer> self;
  self = Timers.CreateTimer(true, [&] {
    Fired << QStringLiteral("self@%1").arg(Elapsed().count());
    doomed.reset();                            // another timer, due at the same moment
    if (Fired.size() < 3) self->Start(20ms);  // a single shot re-armed from its own callback
  });
  doomed = Timers.CreateTimer(true, [&] { Fired << QStringLiteral("doomed"); });
  self->Start(10ms);
  doomed->Start(10ms);
  Timers.Advance(100ms);
  EXPECT_EQ(Fired, (QStringList{"self@10", "self@30", "self@50"}));
  // A timer that outlives its factory is inert, not a dangling registration.
  auto survivor = std::make_unique<TSimTimers>(Clock)->CreateTimer(true, [] {});
  survivor->Start(10ms);
  EXPECT_FALSE(survivor->IsActive());
}

TEST(QtTimersTest, SingleShotFiresOnceOnTheEventLoopAndStopCancels) {
  TQtTimerFactory factory;
  int single = 0;
  int stopped = 0;
  auto once = factory.CreateTimer(true, [&] { ++single; });
  auto cancelled = factory.CreateTimer(true, [&] { ++stopped; });
  once->Start(5ms);
  cancelled->Start(5ms);
  cancelled->Stop();
  EXPECT_TRUE(once->IsActive());
  QElapsedTimer waited;
  waited.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return single > 0; }, 5000));
  QTest::qWait(30);
  EXPECT_EQ(single, 1);
  EXPECT_EQ(stopped, 0);
  EXPECT_FALSE(once->IsActive());
  EXPECT_GE(waited.elapsed(), 4);
}

}  // namespace
