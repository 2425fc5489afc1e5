#include "app/HeadlessRunner.h"

#include "app/CloseSignals.h"
#include "app/Engine.h"
#include "platform/QtMainThread.h"
#include "platform/linux/LinuxPlatform.h"

#include <QCoreApplication>

#include <cstdio>

int RunHeadless(int AArgc, char** AArgv) {
  QCoreApplication app(AArgc, AArgv);
  QCoreApplication::setApplicationName(QStringLiteral("Stickweave"));

  TPlatform platform = CreateLinuxPlatform();
  TQtMainThread mainThread(&app);
  TEngine engine(platform, mainThread);

  switch (engine.AcquireInstance()) {
    case TInstanceResult::irAcquired: break;
    case TInstanceResult::irAlreadyRunning:
      std::fprintf(stderr, "%s\n", qPrintable(TEngine::AlreadyRunningText()));
      return 1;
    case TInstanceResult::irError:
      std::fprintf(stderr, "%s\n", qPrintable(platform.Instance->ErrorText()));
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
  engine.FOnRunning = [] {
    std::fputs("stickweave: start-up complete\n", stderr);
    std::fflush(stderr);
  };

  engine.Create();
  engine.Shown();
  return app.exec();
}
