#pragma once

#include "app/Engine.h"
#include "platform/Platform.h"
#include "platform/QtMainThread.h"
#include "platform/sim/SimDevices.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

class QCoreApplication;

// One running Stickweave: the Linux platform, the main-thread seam, the
// subsystems and the engine, wired in this one place for the window and for
// the headless runner alike. With "--sim-joystick" among the arguments the
// joysticks are one simulated stick, DemoStickName, sweeping its axes and
// pressing its button 3 for one second in three, and
// the 3D mouse a simulated one circling slowly (a profile with a device of
// that name shows the whole axis chain without hardware).
class TProgram {
public:
  static QString DemoStickName() { return QStringLiteral("Stickweave Demo Stick"); }

  explicit TProgram(QCoreApplication& AApp);
  ~TProgram();

  TEngine& Engine() { return *FEngine; }
  // Takes the single-instance name; when it is not irAcquired,
  // RefusalText() says why this process may not run.
  TInstanceResult AcquireInstance();
  QString RefusalText() const { return FRefusal; }

private:
  // The simulated devices of the demo; owned by the platform.
  struct TDemo {
    TSimJoystickDevices* Stick = nullptr;
    TSimSpaceMouse* Mouse = nullptr;
  };
  static TPlatform CreatePlatform(bool ADemo, QStringList& ADemoJournal, TDemo& ADevices);
  // Feeds the demo devices a slow sweep of their axes until stopped.
  static void SweepDemo(std::stop_token AStop, TDemo ADevices);

  QStringList FDemoJournal;  // what the demo devices were asked
  TDemo FDemo;               // only with --sim-joystick
  TPlatform FPlatform;
  TQtMainThread FMainThread;
  std::unique_ptr<TEngine> FEngine;
  QString FRefusal;
  // Last, so that it stops first: it feeds the stick that FPlatform owns.
  std::jthread FDemoSweep;
};
