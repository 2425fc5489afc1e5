#include "platform/QtMainThread.h"

#include <QCoreApplication>
#include <QThread>

TQtMainThread::TQtMainThread(QObject* AContext) : FContext(AContext), FThread(AContext->thread()) {}

void TQtMainThread::Post(std::function<void()> ATask) {
  QObject* context = FContext.data();
  if (context == nullptr) return;
  QMetaObject::invokeMethod(context, std::move(ATask), Qt::QueuedConnection);
}

bool TQtMainThread::IsMainThread() const { return QThread::currentThread() == FThread; }

void TQtMainThread::DeliverPending() {
  if (QObject* context = FContext.data()) QCoreApplication::sendPostedEvents(context, QEvent::MetaCall);
}
