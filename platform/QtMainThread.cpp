/*
 * Queues each task on the context object's thread, and answers IsMainThread by comparing against
 * the thread captured at construction.
 */
#include "platform/QtMainThread.h"

#include <QThread>

TQtMainThread::TQtMainThread(QObject* AContext) : FContext(AContext), FThread(AContext->thread()) {}

void TQtMainThread::Post(std::function<void()> ATask) {
  QObject* context = FContext.data();
  // With no context the task is dropped, never run.
  if (context == nullptr) return;
  // Queued even when called on the main thread, so the task runs later from the event loop and
  // never inside the caller.
  QMetaObject::invokeMethod(context, std::move(ATask), Qt::QueuedConnection);
}

// FThread is taken once in the constructor.
bool TQtMainThread::IsMainThread() const { return QThread::currentThread() == FThread; }
