#pragma once

#include <QObject>
#include <QSocketNotifier>

// SIGINT and SIGTERM as close requests of the program.
//
// Install() runs first thing in main, so that a signal which comes while the
// program is still starting is kept rather than ending the process; a
// TCloseSignals object, made once the engine exists, hands every request to
// the main thread as CloseRequested(). The handler only counts and wakes the
// main thread through a non-blocking eventfd: it never blocks, however many
// signals come while the main thread is busy.
class TCloseSignals final : public QObject {
  Q_OBJECT
public:
  // Catches SIGINT and SIGTERM and unblocks them (a parent may have started
  // the program with them blocked); a SIGPIPE no longer ends the program (the
  // write fails with EPIPE). Main thread, before any other thread exists;
  // false when the wake-up cannot be made (errno says why).
  static bool Install();

  // Watches for requests; those that came before are delivered as soon as the
  // event loop runs. Main thread; at most one object at a time.
  explicit TCloseSignals(QObject* AParent = nullptr);

signals:
  // Once per signal, and at most twice per wake-up: the second request
  // already ends the program, more change nothing.
  void CloseRequested();

private:
  void Drain();

  QSocketNotifier FNotifier;
};
