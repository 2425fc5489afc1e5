#pragma once

#include "app/Components.h"
#include "app/KeySenders.h"
#include "app/TriggerDispatch.h"
#include "app/VoiceCommands.h"
#include "app/VoicePhrases.h"
#include "app/OutputMapping.h"
#include "app/ProfileOperations.h"
#include "app/ScriptOperations.h"
#include "core/AppContextJoy.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "drivers/DriverLinks.h"
#include "input/CurveEdits.h"
#include "input/InputSubsystems.h"
#include "input/VoiceComponent.h"
#include "macros/MacroControl.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"

#include <QObject>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class TEngineState { esCreating, esShown, esRunning, esClosing, esClosed };

// The 3D mouse's settings as its configuration dialog edits them: on or off,
// the axis values on its display, smoothing (depth 2..9) and the tap
// detection (sensitivity 20..250, times between pushes 40..2000 ms).
struct TDxWareConfig {
  bool Enabled = false;
  bool ShowAxisValues = false;
  bool Smoothing = false;
  int SmoothingDepth = 2;
  int TapSensitivity = 50;
  int TapMinTime = 50;
  int TapMaxTime = 400;
};
enum class TCloseAnswer { caRefuse, caAllow };

// The program without its window: it owns the long-lived objects, brings the
// system up and down in its fixed order and keeps the log. The main window
// (or the headless runner) drives it and presents it. Main thread only,
// except Post.
class TEngine final : public QObject, private IMacroHost, private IProfileObservers {
  Q_OBJECT
public:
  TEngine(TPlatform& APlatform, IMainThread& AMainThread);
  ~TEngine() override;

  static constexpr std::chrono::milliseconds StartupDelay{200};
  static constexpr std::chrono::milliseconds ShutdownGrace{3000};
  static constexpr std::chrono::milliseconds IndicatorRefreshInterval{10};

  // The single-instance name: one per user and settings folder.
  static QString InstanceName(const QString& AConfigFolder);
  static QString AlreadyRunningText() { return QStringLiteral("The application is already running."); }
  // Takes the single-instance name; irAlreadyRunning means another process runs.
  TInstanceResult AcquireInstance();

  // Creation: context and settings, then the first-run and start-up copies.
  void Create();
  // The window was shown: the start-up timer runs 200 ms from now.
  void Shown();
  // The start-up timer's steps (also called directly by tests).
  void tmrStartupTimerTimer();

  // A request to close (window close, File > Exit, SIGTERM). The first one
  // releases devices, runs the cleanup and refuses, starting the 3-second
  // grace; the next allows.
  TCloseAnswer CloseQuery();
  // The cleanup; runs at most once.
  void Cleanup();

  // Appends one line to the log, subject to its category's filter. Main
  // thread only; a worker posts through the main-thread seam instead.
  void Log(TLogType ALogType, const QString& AVal) override;
  void ClearLog();
  // Tools > "Debug": the setting, passed on to the devices and drivers.
  void SetDebug(bool ADebug);
  // The voice state anew with VoiceEnabled (a changed phrase or trigger, the
  // driver dialog): connected and listening for the current phrase list, or
  // disconnected. Also after every profile load.
  void ReapplyVoice() override;
  // Voice off, whatever the setting says (the program is closing).
  void VoiceOff() { ApplyVoice(false); }
  TVoiceStatus VoiceStatus() const;

  // The settings that act on something change here, never by writing the
  // settings record: the engine does what the change means.
  void SetLogShown(TLogType ALogType, bool AShown);
  void SetProfileTargetsEnabled(bool AEnabled) { FSettings.ProfileTargetsEnabled = AEnabled; }
  void SetStayOnTop(bool AOnTop) { FSettings.StayOnTop = AOnTop; }
  void SetVoiceMuted(bool AMuted);
  // Starts or stops the 3D mouse at once when the program runs.
  void SetDxWareEnabled(bool AEnabled);
  TDxWareConfig DxWareConfig() const;
  // Stores all of AConfig; a running 3D mouse takes the new smoothing and
  // tap settings at once, without reconnecting. Then the 3D mouse is started
  // or stopped as AConfig.Enabled says, and the voice state applied anew.
  void SetDxWareConfig(const TDxWareConfig& AConfig);
  // The UDP server's settings; once the program runs, the server restarts
  // with them at once. A failure to listen is logged and returned.
  TResult<void> SetUdpServer(const QString& AAddress, int APort, bool AEnabled);
  // The TCP/IP server's settings; it starts or stops now only when AEnabled
  // changes, so a new address or port takes effect at its next start. An
  // enabled server that is not listening (it could not start) starts now.
  TResult<void> SetTcpServer(const QString& AAddress, const QString& APort, bool AEnabled);

  // Keyboard-driver text into the current profile's target application
  // (a script's KEYBOARDDRV_TEXT and the editor's test send alike).
  void SendKeyboardText(const QString& AText, int ADownDelay, int AInterkeyDelay) override;
  const TLogLines& LogLines() const { return FLog; }
  // The log file name for the time ANow: "Log_" + YYMMDDHHNNSS + ".txt".
  static QString LogFileName(const QDateTime& ANow);

  bwkTSettings& Settings() { return FSettings; }
  TProfileOperations& Profiles() { return FProfiles; }
  TScriptOperations& Scripts() { return FScripts; }
  TMacroControl& Macros() { return FMacros; }
  TDriverLinks& DriverLinks() { return FDriverLinks; }
  // The output mapping's bindings, with what the virtual joystick last
  // reported back about itself.
  const TDeviceAxisGroup& OutputAxisGroup() const { return FOutputAxisGroup; }
  TOutputMapping& OutputMapping() { return FOutputMapping; }
  // The current profile's bindings into the output group (display range
  // -16384..16384, the six main axes centred) and the sources resolved anew.
  // At start-up and after every profile load.
  void LoadOutputAxisGroup();
  // The current profile was replaced (start-up, the profile box, a PROFILE
  // command): its bindings, devices, curve groups and digital axes take
  // over, then the presenter shows it. Curve groups are sorted, so their
  // positions are those the lists show.
  void ProfileLoaded();
  TJoystickInput& Joysticks() { return FJoysticks; }
  // Reconnects the current profile's devices (logged, category DEVICES) and
  // applies each one's current curve group. Start-up and every profile load.
  void ConnectDevices();
  // The window's device operations; each pauses device events while it
  // reconnects and restores the pause it found (a script's LOCK stays).
  // The devices present that may be added (see IJoystickDevices).
  QStringList ListDeviceCandidates(bool AFilterLikelyJoysticks) const;
  // AProduct joins the current profile with a curve group "Default" (one
  // curve per axis the connected device has) as its current one, and
  // becomes the selected device; the profile is saved. Its position in the
  // profile's device list, or -1 when it is there already or no profile is.
  int AddDevice(const QString& AProduct);
  // The profile's device at AIndex is closed and leaves the profile (saved);
  // the first device left becomes the selected one.
  void DeleteDevice(int AIndex);
  // The device's Edit dialog: stored (saved), smoothing and depth to the live device.
  void EditDevice(int AIndex, bool AShowAxisValues, bool ASmoothing, int ASmoothingDepth);
  // "Reconnect All": every targeted device anew, with its curves.
  void ReconnectAll();
  TDxWareInput& DxWare() { return FDxWare; }
  // What the 3D mouse display and the selected device's display show: the
  // axes as the last motion left them.
  const TDeviceAxisGroup& DxWareAxisGroup() const { return FDxWareAxisGroup; }
  const TDeviceAxisGroup& DeviceAxisGroup() const { return FDeviceAxisGroup; }
  // The held buttons' text of the 3D mouse display (ADxWare) or of the device display.
  void ShowHeldButtons(bool ADxWare, const QString& AText) { (ADxWare ? FDxWareAxisGroup : FDeviceAxisGroup).Buttons = AText; }
  TTriggerDispatch& Dispatch() { return *FDispatch; }
  // What a recognised phrase (or an output binding action) does.
  TVoiceCommands& VoiceCommands() { return *FVoiceCommands; }
  // The device the device display shows (a product name; empty: none). Its
  // axes are shown at once when it is connected.
  void SetSelectedDevice(const QString& AProduct);
  // The current profile's selected 3D mouse curve group; nullptr when none.
  const TCurveGroup* DxWareCurveGroup() const;
  // The group at AIndex (of the sorted list) becomes the selected 3D mouse
  // group: its curves go to the 3D mouse and the key senders are rebuilt.
  void SelectDxWareCurveGroup(int AIndex);
  // The group at AGroupIndex becomes current for the profile's device at
  // ADeviceIndex: its curves go to that device and the key senders are rebuilt.
  void SelectDeviceCurveGroup(int ADeviceIndex, int AGroupIndex);
  // An edited curve goes to the live controller at once, when it belongs to
  // the selected 3D mouse group or to its device's current group.
  void ApplyEditedCurve(const TCurveAddress& AAddress, const TCurve& ACurve);
  // The digital axes of the selected 3D mouse group and of each device's
  // current group, every one at rest: after every change of those groups,
  // of a curve's digital settings, and at every profile load.
  void LoadAllAxisScrollableData();
  TKeySenders& KeySenders() { return FKeySenders; }
  bwkTSAPI54& VoiceComponent() { return FbwkSAPI541; }
  // The trigger servers, set once by whoever wires the program (none: the
  // program runs without them). The engine is their host.
  void SetTriggerServers(std::unique_ptr<ITriggerServers> AServers) { FServers = std::move(AServers); }
  ITriggerServers* Servers() { return FServers.get(); }
  ITriggerServerHost& ServerHost() { return FServerHost; }
  // Parts that follow changes of macros, triggers and script lines or switch
  // curve groups and do not live in the engine yet (the window, tests).
  void AddProfileObserver(IProfileObservers& AObserver) { FObservers.push_back(&AObserver); }
  void SetCurveGroupSwitch(ICurveGroupSwitch* ASwitch) { FCurveGroups = ASwitch; }
  // A script's curve group switch ("[DxWare].Docking", "[Pad].Fast"): the
  // group becomes its source's current one, or a "**" line says why not.
  void ApplyCurveGroup(const QString& AReference) override;
  TPlatform& Platform() { return FPlatform; }
  const bwkTAppContextJoy& Context() const { return FContext; }
  TEngineState State() const { return FState; }
  bool StartupReset() const { return FStartupReset; }
  bool CloseAttempted() const { return FCloseAttempted; }
  bool IndicatorRefreshRunning() const { return FIndicatorTimer->IsActive(); }
  IMainThread& MainThread() { return FMainThread; }

  // What the presenter does for the engine; any may be left empty.
  std::function<void(const QString&)> FOnLogLine;  // a line was appended
  std::function<void()> FOnLogCleared;
  std::function<void()> FOnBringToFront;           // the start-up timer's first step: raise and activate the window
  std::function<void()> FOnStartupReset;           // window to 1024 x 720 and layout reset
  std::function<void()> FOnShowShutdownNotice;
  std::function<void(bwkTSettings&)> FOnStoreLayout;  // window geometry and pages into the settings
  std::function<void()> FOnCloseAgain;             // close the window (or leave the event loop) now
  // Every 10 ms while running; set before start-up ends: the timer runs only
  // when someone listens.
  std::function<void()> FOnIndicatorRefresh;
  std::function<void()> FOnRunning;                // the start-up timer's steps are done
  std::function<void()> FOnProfileShown;           // the current profile is to be shown anew
  std::function<void(const TOutcome&)> FOnNotice;  // a box for the user; its lines are logged already
  std::function<void(bool)> FOnVoiceMutedChanged;  // the "Voice Muted" banner
  std::function<void(TDriverMemo, const QString&)> FOnDriverMemo;  // a line for a memo of the Output page
  std::function<void(const QStringList&)> FOnVoiceCommands;  // the Voice page's command list, refilled
  std::function<void(int)> FOnVoiceLevel;                    // the microphone's level, 0..100, while voice is on
  std::function<void()> FOnVoiceStatusChanged;               // VoiceStatus may say something else now
  // A joystick moved and its report went out: its product and curved Tx, Ty,
  // Tz, Rx, Ry, Rz, for the digital axes of trigger dispatch.
  std::function<void(const QString& AProduct, const std::array<std::int64_t, 6>& ACurved)> FOnDigitalAxes;

private:
  void ShutdownTimer();
  void ApplyDxWareEnabled();
  // Connects or disconnects voice as AEnabled says; connected, it listens
  // for the phrase list of the settings and the current profile.
  void ApplyVoice(bool AEnabled);
  void ApplyVoiceState(bool AEnabled);
  void VoiceStatusChanged();
  void LoadPhraseList();
  // A "**" line of ALogType with the error's message when AResult failed.
  void LogIfFailed(TLogType ALogType, const TResult<void>& AResult);
  void CopyDistFiles();
  void CopyOrLog(const QString& ASource, const QString& ADest);
  void Notice(const TOutcome& AOutcome);
  // A joystick's motion: the virtual joystick's report, then the digital axes; nothing while devices are paused.
  void JoystickMotion(const QString& AProduct, const TJoyMotion& AMotion);
  // The 3D mouse's motion: its words into the virtual joystick's report, then the digital axes.
  void DxWareMotion(const TDxWareMotion& AMotion);
  void DxWareZero();
  // The 3D mouse takes the settings' smoothing and the selected group's curves.
  void ApplyDxWareSetup();
  // A device connected with the connection defaults: the profile's stored
  // smoothing and depth and its current curve group go on top.
  void DeviceConnected(const QString& AProduct);

  TPlatform& FPlatform;
  IMainThread& FMainThread;
  // The subsystems, over the platform's ways to the devices.
  TDriverLinks FDriverLinks;
  TDeviceAxisGroup FOutputAxisGroup;
  TOutputMapping FOutputMapping;
  TJoystickInput FJoysticks;
  TDxWareInput FDxWare;
  TDeviceAxisGroup FDxWareAxisGroup;
  TDeviceAxisGroup FDeviceAxisGroup;
  TKeySenders FKeySenders;
  bwkTSAPI54 FbwkSAPI541;
  // What the trigger servers reach of the engine.
  class TServerHost final : public ITriggerServerHost {
  public:
    explicit TServerHost(TEngine& AEngine) : FEngine(AEngine) {}
    void ServerLog(const QString& AText) override;
    const TTriggerSummary* ServerTriggerSummary() const override;
    void FireTrigger(const QString& ASource, const QString& AData) override;
    void StartSummaryRow(int ARow) override;

  private:
    TEngine& FEngine;
  };
  TServerHost FServerHost{*this};
  std::vector<IProfileObservers*> FObservers;
  ICurveGroupSwitch* FCurveGroups = nullptr;
  bwkTAppContextJoy FContext;
  bwkTSettings FSettings;
  TLogLines FLog;
  TProfileOperations FProfiles;
  TScriptOperations FScripts;
  TEngineState FState = TEngineState::esCreating;

  bool FStartupReset = false;
  bool FCloseAttempted = false;
  bool FShuttingDownPreparation = false;
  bool FShuttingDown = false;
  bool FShutdownLatch = false;
  bool FVoiceReady = false;  // the start-up timer has shown the profile

  std::unique_ptr<ITimer> FStartupTimer;
  std::unique_ptr<ITimer> FShutdownTimer;
  std::unique_ptr<ITimer> FIndicatorTimer;

  // IMacroHost
  TSKWProfile* CurrentProfile() override { return FProfiles.Current(); }
  bool ProfileTargetsEnabled() const override { return FSettings.ProfileTargetsEnabled; }
  void SelectProfileByName(const QString& AName) override;
  IDriverLinks& Drivers() override { return FDriverLinks; }

  // IProfileObservers: passed on to each observer.
  void TriggersChanged() override;
  void ApplyOutputAxisGroup() override;

  // Last, so that it goes first: stopping its tasks may still log.
  TMacroControl FMacros;
  // It starts macros and reads the joysticks: after both.
  std::unique_ptr<TTriggerDispatch> FDispatch;
  // It starts macros and finds triggers: after both, so that its beeps stop first.
  std::unique_ptr<TVoiceCommands> FVoiceCommands;
  // They start macros and find triggers: after both, so that they go first.
  std::unique_ptr<ITriggerServers> FServers;

public:
  // The bindings of AGroup (axis titles and sources, button and hat sources)
  // become the output mapping's: copied into the current profile, which is
  // saved at once, the sources resolved anew and the observers told.
  void ApplyOutputSources(const TDeviceAxisGroup& AGroup);
  // An observer that goes before the engine leaves here first.
  void RemoveProfileObserver(IProfileObservers& AObserver) { std::erase(FObservers, &AObserver); }
};
