#pragma once

#include "app/Engine.h"
#include "platform/Platform.h"
#include "platform/QtMainThread.h"

#include <QString>

#include <memory>

class QCoreApplication;

// One running Stickweave: the Linux platform, the main-thread seam, the
// subsystems and the engine, wired in this one place for the window and for
// the headless runner alike.
class TProgram {
public:
  explicit TProgram(QCoreApplication& AApp);
  ~TProgram();

  TEngine& Engine() { return *FEngine; }
  // Takes the single-instance name; when it is not irAcquired,
  // RefusalText() says why this process may not run.
  TInstanceResult AcquireInstance();
  QString RefusalText() const { return FRefusal; }

private:
  TPlatform FPlatform;
  TQtMainThread FMainThread;
  std::unique_ptr<TEngine> FEngine;
  QString FRefusal;
};
