#include "app/HeadlessRunner.h"

#include "app/Engine.h"
#include "platform/QtMainThread.h"
#include "platform/linux/LinuxPlatform.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

void OnSignal(int ASignal) {
  const char byte = static_cast<char>(ASignal);
  [[maybe_unused]] const ssize_t n = ::write(SignalPipe[1], &byte, 1);  // async-signal-safe
}

}  // namespace

int RunHeadless(int AArgc, char** AArgv) {
  QCoreApplication app(AArgc, AArgv);
  QCoreApplication::setApplicationName(QStringLiteral("Stickweave"));

  TPlatform platform = CreateLinuxPlatform();
  TQtMainThread mainThread(&app);
  TIdleComponents idle;
  TEngine engine(platform, mainThread, idle.All());

  switch (engine.AcquireInstance()) {
    case TInstanceResult::irAcquired: break;
    case TInstanceResult::irAlreadyRunning:
      std::fprintf(stderr, "%s\n", qPrintable(TEngine::AlreadyRunningText()));
      return 1;
    case TInstanceResult::irError:
      std::fprintf(stderr, "%s\n", qPrintable(platform.Instance->ErrorText()));
      return 1;
  }

  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0) {
    std::perror("socketpair");
    return 1;
  }
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  QSocketNotifier notifier(SignalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
    char byte = 0;
    if (::read(SignalPipe[0], &byte, 1) != 1) return;
    if (engine.CloseQuery() == TCloseAnswer::caAllow) QCoreApplication::quit();
  });

  engine.FOnLogLine = [](const QString& ALine) {
    std::fprintf(stdout, "%s\n", ALine.toUtf8().constData());
    std::fflush(stdout);
  };
  engine.FOnCloseAgain = [&engine] {
    if (engine.CloseQuery() == TCloseAnswer::caAllow) QCoreApplication::quit();
  };

  engine.FOnRunning = [] {
    std::fprintf(stderr, "stickweave: start-up complete\n");
    std::fflush(stderr);
  };

  engine.Create();
  engine.Shown();
  const int status = app.exec();
  ::close(SignalPipe[0]);
  ::close(SignalPipe[1]);
  return status;
}
