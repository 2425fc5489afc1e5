/*
 * Wraps one QTimer for each ITimer the factory hands out, passing each timeout to the stored
 * callback on the event loop of the thread that created the timer.
 */
#include "platform/Timers.h"

#include <QTimer>

namespace {

class TQtTimer final : public ITimer {
public:
  TQtTimer(bool ASingleShot, std::function<void()> AOnTimeout) : FOnTimeout(std::move(AOnTimeout)) {
    FTimer.setSingleShot(ASingleShot);
    // PreciseTimer keeps millisecond accuracy instead of the tolerance that Qt's default coarse
    // timers allow.
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      // An empty callback makes a timeout do nothing.
      if (FOnTimeout) FOnTimeout();
    });
  }
  void Start(std::chrono::milliseconds AInterval) override { FTimer.start(AInterval); }
  void Stop() override { FTimer.stop(); }
  bool IsActive() const override { return FTimer.isActive(); }

private:
  QTimer FTimer;
  std::function<void()> FOnTimeout;
};

}  // namespace

std::unique_ptr<ITimer> TQtTimerFactory::CreateTimer(bool ASingleShot, std::function<void()> AOnTimeout) {
  return std::make_unique<TQtTimer>(ASingleShot, std::move(AOnTimeout));
}
