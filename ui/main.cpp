#include "app/CloseSignals.h"
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Program.h"
#include "ui/MainWindow.h"
#include "ui/SkinManager.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Writes "first paint" to standard error when the window first paints: start-up
// measurements ask for it with STICKWEAVE_MARK_FIRST_PAINT=1.
class TFirstPaintMark final : public QObject {
protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint) {
      std::fputs("first paint\n", stderr);
      std::fflush(stderr);
      AWatched->removeEventFilter(this);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // First, so that a close request during start-up is kept for the orderly shutdown.
  if (!TCloseSignals::Install()) {
    std::perror("stickweave: eventfd");
    return 1;
  }
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const TCommandLine line = ParseCommandLine(args);
  switch (line.Action) {
    case TCommandLine::caHeadless: return RunHeadless(argc, argv);
    case TCommandLine::caHelp: std::fputs(qPrintable(HelpText()), stdout); return ExitOk;
    case TCommandLine::caVersion: std::printf("%s\n", qPrintable(VersionText())); return ExitOk;
    case TCommandLine::caError: std::fprintf(stderr, "stickweave: %s\n", qPrintable(line.Error)); return ExitUsage;
    case TCommandLine::caWindow: break;
  }
  if (!HasDisplay()) {
    std::fprintf(stderr, "stickweave: no display found; start it with --headless to run without a window\n");
    return ExitUsage;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Stickweave"));
  // The default skin until the window applies the chosen one: a refusal box
  // shown before it is dressed alike.
  UseSkinStyle();
  TSkinManager().Apply(QLatin1String(DefaultSkinName), {});

  TProgram program(app);
  // A signal is a close request like the window's own (a logout, `kill`),
  // also while the refusal below is shown.
  TCloseSignals closeSignals;
  if (const TInstanceResult acquired = program.AcquireInstance(); acquired != TInstanceResult::irAcquired) {
    QMessageBox refusal(acquired == TInstanceResult::irAlreadyRunning ? QMessageBox::Information : QMessageBox::Critical,
                        QStringLiteral("Stickweave"), program.RefusalText());
    QObject::connect(&closeSignals, &TCloseSignals::CloseRequested, &refusal, &QMessageBox::reject);
    refusal.exec();
    return 1;
  }

  TfrmMain window(program.Engine());
  QObject::connect(&closeSignals, &TCloseSignals::CloseRequested, &window, &QWidget::close);
  // The final close also ends the loops of dialogs still open.
  QObject::connect(&window, &TfrmMain::Closed, &app, [] { QCoreApplication::exit(0); });
  TFirstPaintMark mark;
  if (qEnvironmentVariableIntValue("STICKWEAVE_MARK_FIRST_PAINT") == 1) window.installEventFilter(&mark);
  window.show();
  return app.exec();
}
