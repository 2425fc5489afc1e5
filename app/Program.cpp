/*
 * Builds the Linux platform, optionally swapping in a simulated joystick and 3D mouse, then the
 * engine with its trigger servers, and in demo mode runs a thread that feeds those devices until
 * the program ends. CreatePlatform runs in the constructor's initializer list and fills FDemo with
 * raw pointers into devices the platform then owns. The sweep thread copies those pointers and
 * depends on being destroyed before FPlatform. AcquireInstance keeps a refusal text for the caller
 * to show.
 */
#include "app/Program.h"

#include "platform/linux/LinuxPlatform.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdio>

TPlatform TProgram::CreatePlatform(bool ADemo, QStringList& ADemoJournal, TDemo& ADevices) {
  TPlatform platform = CreateLinuxPlatform();
  if (!ADemo) return platform;
  auto stick = std::make_unique<TSimJoystickDevices>(ADemoJournal);
  TJoystickDescription description;
  description.Product = DemoStickName();
  // Only these four axis indices are declared, each marked present with 32767; SweepDemo feeds
  // exactly the same four.
  for (int axis : {0, 1, 5, 6}) description.Axes[std::size_t(axis)] = {true, 32767};  // Tx, Ty, Rz, Slider
  stick->Declare(description);
  // The raw pointer is taken before ownership moves into the platform and stays valid while
  // FPlatform lives.
  ADevices.Stick = stick.get();
  platform.Joysticks = std::move(stick);
  auto mouse = std::make_unique<TSimSpaceMouse>(ADemoJournal);
  mouse->Info.Name = QStringLiteral("Stickweave Demo Puck");
  mouse->Info.Buttons = 2;
  mouse->Info.Axes = 6;
  mouse->Info.DriverVersion = mouse->Info.LibraryVersion = QStringLiteral("simulated");
  ADevices.Mouse = mouse.get();
  platform.SpaceMouse = std::move(mouse);
  return platform;
}

void TProgram::SweepDemo(std::stop_token AStop, TDemo ADevices) {
  using namespace std::chrono;
  const auto start = steady_clock::now();
  bool buttonHeld = false;
  while (!AStop.stop_requested()) {
    const double t = duration<double>(steady_clock::now() - start).count();
    // Maps -1..1 onto -32767..32767; for example 0.5 gives lround(16383.5) = 16384, as lround
    // rounds halves away from zero.
    auto at = [](double AValue) { return std::int32_t(std::lround(32767.0 * AValue)); };
    TJoystickValues values{};
    values[0] = at(std::sin(t));
    values[1] = at(std::cos(t * 0.7));
    values[5] = at(std::sin(t * 0.3));
    // fmod(t/4, 2) runs 0..2 over 8 s, so the value goes 1 at t=0, -1 at t=4 and back to 1 at t=8.
    values[6] = at(2.0 * std::fabs(std::fmod(t / 4.0, 2.0) - 1.0) - 1.0);  // a slow triangle
    ADevices.Stick->Feed(DemoStickName(), values);  // readings of a closed stick go nowhere
    // Button 3 goes down for the first second of every three, so a trigger can be captured from it.
    const bool pressed = std::fmod(t, 3.0) < 1.0;
    // Buttons are fed only when the state flips, so the stick sees one press and one release per
    // three-second cycle.
    if (pressed != buttonHeld) {
      buttonHeld = pressed;
      TJoystickButtons buttons;
      // Bit 2 of the zero-based set is button 3.
      buttons.Held.set(2, pressed);
      ADevices.Stick->FeedButtons(DemoStickName(), buttons);
    }
    auto puck = [](double AValue) { return std::int32_t(std::lround(350.0 * AValue)); };
    // Amplitude 350; the first and third axes circle together with a period of about 12.6 s (4π),
    // the sixth swings more slowly.
    ADevices.Mouse->Feed({puck(std::cos(t * 0.5)), 0, puck(std::sin(t * 0.5)), 0, 0, puck(std::sin(t * 0.2))});
    // About 100 updates a second; the stop request is checked once per pass, so stopping waits at
    // most one sleep.
    std::this_thread::sleep_for(milliseconds(10));
  }
}

// FDemoJournal and FDemo are declared before FPlatform, so they already exist when CreatePlatform
// fills them.
TProgram::TProgram(QCoreApplication& AApp)
    : FPlatform(CreatePlatform(AApp.arguments().contains(QStringLiteral("--sim-joystick")), FDemoJournal, FDemo)),
      FMainThread(&AApp),
      FEngine(std::make_unique<TEngine>(FPlatform, FMainThread)) {
  FEngine->SetTriggerServers(std::make_unique<TTriggerServers>(FEngine->ServerHost()));
  // The lambda captures FDemo by value, so the thread holds its own copy of both pointers.
  if (FDemo.Stick != nullptr)
    FDemoSweep = std::jthread([demo = FDemo](std::stop_token AStop) { SweepDemo(AStop, demo); });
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
