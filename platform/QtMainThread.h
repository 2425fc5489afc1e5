#pragma once

#include "platform/MainThread.h"

#include <QObject>
#include <QPointer>

// Posts to the Qt event loop of the thread that owns AContext (queued calls).
// Tasks posted after AContext is gone are dropped.
class TQtMainThread final : public IMainThread {
public:
  explicit TQtMainThread(QObject* AContext);
  void Post(std::function<void()> ATask) override;
  bool IsMainThread() const override;

private:
  QPointer<QObject> FContext;
  QThread* FThread;
};
