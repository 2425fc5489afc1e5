#include "app/Program.h"

#include "platform/linux/LinuxPlatform.h"

#include <QCoreApplication>

#include <cstdio>

TProgram::TProgram(QCoreApplication& AApp)
    : FPlatform(CreateLinuxPlatform()),
      FMainThread(&AApp),
      FEngine(std::make_unique<TEngine>(FPlatform, FMainThread)) {
  // Scripts and tests that start the program wait for this line.
  FEngine->FOnRunning = [] {
    std::fputs("stickweave: start-up complete\n", stderr);
    std::fflush(stderr);
  };
}

TProgram::~TProgram() = default;

TInstanceResult TProgram::AcquireInstance() {
  const TInstanceResult result = FEngine->AcquireInstance();
  if (result == TInstanceResult::irAlreadyRunning) FRefusal = TEngine::AlreadyRunningText();
  if (result == TInstanceResult::irError) FRefusal = FPlatform.Instance->ErrorText();
  return result;
}
