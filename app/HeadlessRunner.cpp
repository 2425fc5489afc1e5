#include "app/HeadlessRunner.h"

#include "app/CloseSignals.h"
#include "app/Program.h"

#include <QCoreApplication>

#include <cstdio>

int RunHeadless(int AArgc, char** AArgv) {
  QCoreApplication app(AArgc, AArgv);
  QCoreApplication::setApplicationName(QStringLiteral("Stickweave"));

  TProgram program(app);
  TEngine& engine = program.Engine();
  if (program.AcquireInstance() != TInstanceResult::irAcquired) {
    std::fprintf(stderr, "%s\n", qPrintable(program.RefusalText()));
    return 1;
  }

  const auto closeRequest = [&engine] {
    if (engine.CloseQuery() == TCloseAnswer::caAllow) QCoreApplication::quit();
  };
  TCloseSignals closeSignals;
  QObject::connect(&closeSignals, &TCloseSignals::CloseRequested, &app, closeRequest);
  engine.FOnCloseAgain = closeRequest;

  // When the reader of standard output goes away, the program goes on without
  // it: the shutdown must still save the settings, the log file and the profile.
  bool outputOpen = true;
  engine.FOnLogLine = [&outputOpen](const QString& ALine) {
    if (!outputOpen) return;
    const QByteArray line = ALine.toUtf8() + '\n';
    if (std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout) != static_cast<size_t>(line.size()) ||
        std::fflush(stdout) != 0)
      outputOpen = false;
  };

  engine.Create();
  engine.Shown();
  return app.exec();
}
