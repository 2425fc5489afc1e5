/*
 * Joins the platform services into the running program. The constructor wires the joysticks, the
 * 3D mouse, voice recognition and the driver links into the engine's handlers through callbacks.
 * Create loads the settings and profiles; Shown starts a timer whose handler brings everything up
 * and moves to esRunning. Every profile change goes through ProfileLoaded, which rebuilds the
 * output mapping, the device connections, the curves, the triggers and the voice grammar.
 * CloseQuery runs a two-step shutdown: it refuses the first close, cleans up, and allows the
 * repeat that ShutdownTimer asks for.
 */
#include "app/Engine.h"

#include "app/CurveGroupSwitch.h"
#include "app/VoicePhrases.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

// One gauge of a display group: the reading above, the curved value below.
void ShowAxis(TAxisVals& AAxis, TAxisID AID, bool AVisible, std::int64_t AMin, std::int64_t AMax, std::int64_t AVal,
              std::int64_t ACurved, bool AEnabled, TCurveAlignment AAlignment) {
  AAxis.Title = AxisName(AID);
  AAxis.Visible = AVisible;
  AAxis.Min = int(AMin);
  AAxis.Max = int(AMax);
  AAxis.Val = int(AVal);
  AAxis.Curved = int(ACurved);
  AAxis.Enabled = AEnabled;
  AAxis.Alignment = AAlignment;
}

// Every joystick slot is written. Visible follows whether the axis exists, so an axis the device
// lacks is hidden rather than left showing stale values.
void ShowJoystick(const TJoyMotion& AMotion, TDeviceAxisGroup& AGroup) {
  for (int i = 0; i < TJoyMotion::AxisCount; ++i) {
    const TJoyAxis& axis = AMotion.Axis(i);
    ShowAxis(*AGroup.Axis(TAxisID(i)), TAxisID(i), axis.Exists, axis.Min, axis.Max, AMotion.LastRaw()[std::size_t(i)],
             axis.Curved, axis.ShownEnabled, axis.Alignment);
  }
}

// The display group can have more slots than the 3D mouse has axes. The extra slots are hidden;
// the rest are always visible, centred, and share the motion's Min and Max.
void ShowDxWare(const TDxWareMotion& AMotion, TDeviceAxisGroup& AGroup) {
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) {
    if (i >= TDxWareMotion::AxisCount) {
      AGroup.Axis(TAxisID(i))->Visible = false;
      continue;
    }
    const TDxWareAxis& axis = AMotion.Axis(i);
    ShowAxis(*AGroup.Axis(TAxisID(i)), TAxisID(i), true, AMotion.Min(), AMotion.Max(), axis.Raw, axis.Curved,
             axis.Enabled, TCurveAlignment::caCenter);
  }
}

// Device events are ignored while it lives; the pause it found comes back
// after it, so a script's LOCK outlasts a reconnect.
class TDevicePause {
public:
  // The current pause is recorded before pausing, so nested pauses, or a pause already set by a
  // script, come back unchanged.
  explicit TDevicePause(TMacroControl& AMacros) : FMacros(AMacros), FWasPaused(AMacros.DevicePaused()) {
    FMacros.SetDevicePaused(true);
  }
  // Restores the recorded state instead of simply clearing it, which is what lets a script's LOCK
  // survive the reconnect.
  ~TDevicePause() { FMacros.SetDevicePaused(FWasPaused); }
  TDevicePause(const TDevicePause&) = delete;
  TDevicePause& operator=(const TDevicePause&) = delete;

private:
  TMacroControl& FMacros;
  bool FWasPaused;
};

}  // namespace

TEngine::TEngine(TPlatform& APlatform, IMainThread& AMainThread)
    : FPlatform(APlatform),
      FMainThread(AMainThread),
      FDriverLinks(APlatform.Hid.get(), AMainThread, *APlatform.Timers, APlatform.Desktop.get(),
                   APlatform.Macros != nullptr ? APlatform.Macros->Targeting : nullptr,
                   [this](TLogType AType, const QString& AText) { Log(AType, AText); },
                   [this] { return FShuttingDownPreparation || FShuttingDown; }),
      FOutputMapping([this](const QString& AProduct) { return FJoysticks.FindMotion(AProduct); }),
      FJoysticks(APlatform.Joysticks.get(), &AMainThread, APlatform.Timers.get()),
      FDxWare(APlatform.SpaceMouse.get(), &AMainThread, APlatform.Timers.get(), APlatform.Clock.get()),
      FbwkSAPI541(APlatform.VoiceRecognizer.get(), APlatform.AudioSource.get(), AMainThread),
      FContext(bwkTAppContextJoy::StickweaveContext),
      FProfiles(FSettings, *APlatform.Files, *APlatform.Clock,
                [this](TLogType AType, const QString& AText) { Log(AType, AText); }),
      FScripts(FProfiles, *this),
      FMacros(*this, AMainThread, APlatform.Macros),
      FDispatch(std::make_unique<TTriggerDispatch>(*this)),
      FVoiceCommands(std::make_unique<TVoiceCommands>(*this)) {
  // These hooks capture this. They run later from the owned parts, so they only fire while the
  // engine, their owner, exists.
  FDriverLinks.Joystick().FOnShowState = [this](const TDriverDataJoy& AState) {
    ShowDriverJoyState(AState, FOutputAxisGroup);
  };
  // The driver link asks the output mapping for the merged state each time it sends joystick data.
  FDriverLinks.Joystick().FOnMerge = [this] { return FOutputMapping.Merge(); };
  // The mapping keeps pointers into the connected devices' shapers: it looks again whenever one comes or goes.
  FJoysticks.FOnDevicesChanged = [this] { FOutputMapping.Resolve(FOutputAxisGroup); };
  FJoysticks.FOnMotion = [this](const QString& AProduct, const TJoyMotion& AMotion) { JoystickMotion(AProduct, AMotion); };
  FDxWare.FOnMotion = [this](const TDxWareMotion& AMotion) { DxWareMotion(AMotion); };
  FDxWare.FOnZero = [this] { DxWareZero(); };
  // Button and hat events go straight to trigger dispatch, tagged with the product name so that
  // triggers can tell the devices apart.
  FJoysticks.FOnButton = [this](const QString& AProduct, const QString& AName, TButtonMovement AMovement) {
    FDispatch->HidButton(AProduct, AName, AMovement);
  };
  FJoysticks.FOnHat = [this](const QString& AProduct, const QString& AName, TButtonMovement AMovement) {
    FDispatch->HidHat(AProduct, AName, AMovement);
  };
  FDxWare.FOnLog = [this](const QString& AText) { Log(TLogType::lt3DxWare, AText); };
  FDxWare.FOnKey = [this](const QString& AName, TButtonMovement AMovement) {
    // The keys still held are passed with each key event, so dispatch sees the whole combination.
    FDispatch->DxWareKey(AName, AMovement, FDxWare.KeysPressed());
  };
  FDxWare.FOnTap = [this](int ACount) { FDispatch->DxWareTap(ACount, FDxWare.KeysPressed()); };
  FDispatch->FDxWareHeldKeys = [this] { return FDxWare.KeysPressed(); };
  FJoysticks.FOnLog = [this](TLogType AType, const QString& AText) { Log(AType, AText); };
  FJoysticks.FOnConnected = [this](const QString& AProduct) { DeviceConnected(AProduct); };
  FJoysticks.FOnHeldDropped = [this](const QString& AProduct, const QStringList& AHeld) {
    FDispatch->HeldDropped(AProduct, AHeld, false);
  };
  // The 3D mouse reports its dropped keys under the source name "DxWare" with true, whereas the
  // joysticks pass false.
  FDxWare.FOnHeldDropped = [this](const QStringList& AHeld) { FDispatch->HeldDropped(QStringLiteral("DxWare"), AHeld, true); };
  // Only the recogniser's errors are worth a line; its progress is not.
  FbwkSAPI541.OnLog = [this](bwkTLogEventType AType, const QString& AVal) {
    if (AType != bwkTLogEventType::bwkLETError) return;
    Log(TLogType::ltVoice, QStringLiteral("Error:") + AVal);
    VoiceStatusChanged();  // a lost input ends listening
  };
  // What was heard but not trusted: while debugging, why nothing happened.
  FbwkSAPI541.OnRejected = [this](const QString& AVal, int AConfidence) {
    // Rejections are logged only while debugging and not muted, so normal use is not flooded.
    if (FSettings.Debug && !FSettings.VoiceMuted)
      Log(TLogType::ltVoice, QStringLiteral("\"%1\" scored %2, below the threshold %3.")
                                 .arg(AVal.trimmed().toLower())
                                 .arg(AConfidence)
                                 .arg(FbwkSAPI541.RejectionThreshold()));
  };
  // The recogniser already applied the threshold, so the confidence plays no further part here.
  FbwkSAPI541.OnRecognition = [this](const QString& AVal, int /*AConfidence*/) {
    FVoiceCommands->Recognition(AVal, true);
  };
  // Level updates reach the listener only while voice is enabled in the settings.
  FbwkSAPI541.OnAudioLevel = [this](int AVal) {
    if (FSettings.VoiceEnabled && FOnVoiceLevel) FOnVoiceLevel(AVal);
  };
  FDriverLinks.FOnMemo = [this](TDriverMemo AMemo, const QString& ALine) {
    if (FOnDriverMemo) FOnDriverMemo(AMemo, ALine);
  };
  FSettings.SetDefaults();  // lines logged before the settings are read pass the default filters
  FProfiles.FOnNotice = [this](const TOutcome& AOutcome) { Notice(AOutcome); };
  // The start-up and shutdown timers are created the same way, and each handler stops its own
  // timer first. The indicator timer keeps firing until it is stopped on close.
  FStartupTimer = APlatform.Timers->CreateTimer(true, [this] { tmrStartupTimerTimer(); });
  FShutdownTimer = APlatform.Timers->CreateTimer(true, [this] { ShutdownTimer(); });
  FIndicatorTimer = APlatform.Timers->CreateTimer(false, [this] {
    if (FOnIndicatorRefresh) FOnIndicatorRefresh();
  });
}

TEngine::~TEngine() = default;

// The name depends only on the user id and the cleaned configuration path. For example,
// "…/Stickweave/" and "…/Stickweave" give the same 12 hex digits of SHA-1, so one instance is
// allowed per user and folder.
QString TEngine::InstanceName(const QString& AConfigFolder) {
  const QByteArray folder = QDir::cleanPath(AConfigFolder).toUtf8();
  const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(12);
  return QStringLiteral("BWKSTICKWEAVE-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

TInstanceResult TEngine::AcquireInstance() {
  return FPlatform.Instance->Acquire(InstanceName(FPlatform.Folders->ConfigFolder()));
}

void TEngine::Create() {
  // The shift snapshot is taken before anything else comes up.
  FStartupReset = FPlatform.Keyboard->IsShiftDown();
  FSettings.AppTitle = FContext.FullName();
  FSettings.AppKey = QStringLiteral("\\Software\\") + FContext.FullName();
  // The returned problems are logged only after loading, so the loaded log filters decide whether
  // they show.
  const QStringList problems = FSettings.Load(*FPlatform.Settings, *FPlatform.Folders, *FPlatform.Files);

  Log(TLogType::ltSystem, QStringLiteral("Starting up..."));
  for (const QString& problem : problems) Log(TLogType::ltSystem, problem);
  // Distribution files are copied before the profiles load, so a first run already finds the
  // shipped profiles.
  CopyDistFiles();
  FProfiles.LoadAtStartup(FSettings.ActiveProfileIndex);
}

void TEngine::CopyDistFiles() {
  IFileSystem& files = *FPlatform.Files;
  Log(TLogType::ltSystem, QStringLiteral("Copying dist files..."));
  // Shipped profiles are copied only on the first run. The configuration XML below is copied at
  // every start.
  if (FSettings.IsFirstRun) {
    const QString dist = FSettings.RootPath + QStringLiteral("DistProfiles/");
    const QString pattern = QStringLiteral("*.skwjson");
    const QStringList existing = files.FilesIn(FSettings.ProfilesPath, pattern);
    for (const QString& name : files.FilesIn(dist, pattern)) {
      // A profile the user already has, in any letter case, stays as it is.
      if (!existing.contains(name, Qt::CaseInsensitive)) CopyOrLog(dist + name, FSettings.ProfilesPath + name);
    }
  }
  Log(TLogType::ltSystem, QStringLiteral("Copying Stickweave.xml..."));
  // The 3D mouse configuration of this program, refreshed at every start.
  CopyOrLog(FSettings.RootPath + QStringLiteral("3DxWare/Stickweave.xml"), FSettings.DxWareCfgPath + QStringLiteral("Stickweave.xml"));
}

void TEngine::CopyOrLog(const QString& ASource, const QString& ADest) {
  // A failed copy does not stop the start; it is reported.
  IFileSystem& files = *FPlatform.Files;
  // The copy is tried only if the destination folder could be made. Either step leaves its reason
  // in problem, and that decides the log line.
  QString problem = files.EnsureFolder(QFileInfo(ADest).path());
  if (problem.isEmpty()) files.CopyFileReplacing(ASource, ADest, problem);
  if (!problem.isEmpty())
    Log(TLogType::ltSystem, QStringLiteral("**Unable to copy %1 to %2: %3").arg(ASource, ADest, problem));
}

// The heavy start-up is deferred by StartupDelay, so it runs after the window has been shown.
void TEngine::Shown() {
  FState = TEngineState::esShown;
  SetDebug(FSettings.Debug);
  FStartupTimer->Start(StartupDelay);
}

void TEngine::tmrStartupTimerTimer() {
  FStartupTimer->Stop();
  if (FCloseAttempted) return;  // closed before the timer fired: nothing more comes up
  if (FOnBringToFront) FOnBringToFront();
  // A Shift start switches targets, the 3D mouse and voice off in the settings before anything
  // applies them.
  if (FStartupReset) {
    FSettings.ProfileTargetsEnabled = false;
    FSettings.DxWareEnabled = false;
    FSettings.VoiceEnabled = false;
    if (FOnStartupReset) FOnStartupReset();
  }
  // A profile must exist before ProfileLoaded reads the current one.
  FProfiles.EnsureProfile();
  FVoiceReady = true;  // after the reset: a Shift start never opens the microphone
  ProfileLoaded();
  ApplyDxWareEnabled();
  // Servers and drivers start only after the profile is loaded, so their first requests see its
  // triggers.
  if (FServers) FServers->Start(FSettings);
  FDriverLinks.Start();
  if (FOnIndicatorRefresh) FIndicatorTimer->Start(IndicatorRefreshInterval);
  // esRunning is set last. Until then, SetDxWareEnabled and the server setters only store settings
  // and leave the applying to this sequence.
  FState = TEngineState::esRunning;
  if (FOnRunning) FOnRunning();
}

// The first call stops input, voice and the drivers, saves everything, starts the ShutdownGrace
// timer, and refuses. When the timer ends, FOnCloseAgain asks again, and the second call, taking
// the branch above, allows the close.
TCloseAnswer TEngine::CloseQuery() {
  if (FCloseAttempted) {
    FShutdownTimer->Stop();
    FState = TEngineState::esClosed;
    return TCloseAnswer::caAllow;
  }
  FCloseAttempted = true;
  FState = TEngineState::esClosing;
  FStartupTimer->Stop();
  FDispatch->Stop();
  FJoysticks.CloseAll();
  // From here the driver links' shutting-down query answers true, so they can tell that a close is
  // under way.
  FShuttingDownPreparation = true;
  FIndicatorTimer->Stop();
  if (FOnShowShutdownNotice) FOnShowShutdownNotice();
  if (FServers) FServers->StopUdp();
  VoiceOff();
  if (FShuttingDown) return TCloseAnswer::caAllow;
  // The drivers are reset and released before Cleanup saves and ends the macros.
  FDriverLinks.ResetAndRelease();
  Cleanup();
  FShutdownTimer->Start(ShutdownGrace);
  return TCloseAnswer::caRefuse;
}

void TEngine::ShutdownTimer() {
  FShutdownTimer->Stop();
  FShuttingDown = true;
  if (FOnCloseAgain) FOnCloseAgain();
}

// The latch makes Cleanup run its saving at most once, however often closing is retried.
void TEngine::Cleanup() {
  if (FShutdownLatch) return;
  FJoysticks.CloseAll();
  FShutdownLatch = true;
  if (FServers) FServers->StopAll();  // each client gets its pending replies first
  // A failed backup is reported as a notice, but saving the profile and the settings still goes
  // ahead.
  if (FSettings.BackupProfilesEnabled && FProfiles.BackupAll() == TBackupResult::brFailed)
    Notice(TOutcome::Failed(QStringLiteral("Error"), {QStringLiteral("Backup Failed.  See log file for more info.")}));
  // The selected profile index is stored in the settings before they are saved below, so the next
  // start reopens that profile.
  FSettings.ActiveProfileIndex = FProfiles.SelectedIndex();
  FProfiles.Store().SaveCurrent();
  if (FOnStoreLayout) FOnStoreLayout(FSettings);
  FDxWare.Stop();
  if (FSettings.BackupLogsEnabled) {
    const QString path = FSettings.LogPath + LogFileName(FPlatform.Clock->NowLocal());
    QString problem = FPlatform.Files->EnsureFolder(FSettings.LogPath);
    if (problem.isEmpty()) FPlatform.Files->WriteLines(path, FLog.Lines(), problem);
    // Too late for the file itself, but the window and standard output still show it.
    if (!problem.isEmpty()) Log(TLogType::ltSystem, QStringLiteral("**Unable to write the log file: ") + problem);
  }
  // The settings are saved after the log file is written, so a failure to save still reaches the
  // window and standard output.
  if (!FSettings.Save(*FPlatform.Settings))
    Log(TLogType::ltSystem, QStringLiteral("**Unable to save the settings: ") + FPlatform.Settings->Problem());
  // Macro tasks are ended last, after everything they might touch has been saved.
  FMacros.TerminateAllTasks();
  FShuttingDownPreparation = false;
}

void TEngine::Log(TLogType ALogType, const QString& AVal) {
  if (!FMainThread.IsMainThread()) {
    // A contract violation: report it and still deliver the line in order.
    qCritical("bug: TEngine::Log called off the main thread: %s", qPrintable(AVal));
    FMainThread.Post([this, ALogType, AVal] { Log(ALogType, AVal); });
    return;
  }
  // Lines are filtered by type according to the settings before they are kept or shown, so a
  // hidden type leaves nothing in the log.
  if (!IsLogShown(FSettings, ALogType)) return;
  QString line = FormatLogLine(ALogType, AVal);
  FLog.Append(line);
  if (FOnLogLine) FOnLogLine(line);
}

void TEngine::Notice(const TOutcome& AOutcome) {
  if (FOnNotice) FOnNotice(AOutcome);
}

void TEngine::SetDebug(bool ADebug) {
  FSettings.Debug = ADebug;
  FJoysticks.SetDebug(ADebug);
  FDriverLinks.SetDebug(ADebug);
}

// An unknown name is ignored and leaves the current profile as it is.
void TEngine::SelectProfileByName(const QString& AName) {
  const int index = FProfiles.Store().IndexOf(AName);
  if (index < 0) return;
  FProfiles.Select(index);
  ProfileLoaded();
}

void TEngine::ProfileLoaded() {
  if (TSKWProfile* profile = FProfiles.Current()) {
    // Curve groups are sorted on every load, both the 3D mouse's and each device's, so their
    // indexes follow sorted order afterwards.
    FProfiles.SortCurveGroups();
    for (int i = 0; i < profile->Devices.List.Count(); ++i) profile->Devices.List[i].CurveGroups.List.Sort();
  }
  // The output mapping is rebuilt before devices connect, so the mapping is in place for the
  // devices' first motion.
  LoadOutputAxisGroup();
  ConnectDevices();
  if (FDxWare.Running()) FDxWare.ApplyCurves(DxWareCurveGroup());
  LoadAllAxisScrollableData();
  TriggersChanged();  // the remotes ask for their buttons anew
  ApplyVoice(FSettings.VoiceEnabled);
  if (FOnProfileShown) FOnProfileShown();
}

// Sources come from the profile when there is one. The range is then forced to ±16384 for every
// slot, and slots up to aidRz are centred; the rest keep their alignment.
void TEngine::LoadOutputAxisGroup() {
  if (const TSKWProfile* profile = FProfiles.Current()) CopyOutputSources(profile->OutputAxisGroup, FOutputAxisGroup);
  for (int i = 0; i < TDeviceAxisGroup::AxisCount; ++i) {
    TAxisVals& axis = *FOutputAxisGroup.Axis(static_cast<TAxisID>(i));
    axis.Min = -16384;
    axis.Max = 16384;
    if (i <= int(TAxisID::aidRz)) axis.Alignment = TCurveAlignment::caCenter;
  }
  FOutputMapping.Resolve(FOutputAxisGroup);
}

// Everything is closed first, so devices removed from the profile lose their connection. Connect
// then returns how many of the named targets it opened.
void TEngine::ConnectDevices() {
  Log(TLogType::ltDevice, QStringLiteral("Disconnecting from all targeted devices..."));
  FJoysticks.CloseAll();
  Log(TLogType::ltDevice, QStringLiteral("Disconnected."));
  Log(TLogType::ltDevice, QStringLiteral("Connnecting to targeted devices..."));
  const TSKWProfile* profile = FProfiles.Current();
  QStringList targets;
  if (profile != nullptr)
    for (int i = 0; i < profile->Devices.List.Count(); ++i) targets << profile->Devices.List[i].Name;
  const int connected = FJoysticks.Connect(targets);
  Log(TLogType::ltDevice, QStringLiteral("Connected to %1 devices.").arg(connected));
}

// Only devices named in the profile get settings. Smoothing is applied before the curves. With no
// current group, or an out-of-range one, no curves are sent.
void TEngine::DeviceConnected(const QString& AProduct) {
  TSKWProfile* profile = FProfiles.Current();
  const int index = profile != nullptr ? profile->Devices.List.IndexOf(AProduct) : -1;
  if (index < 0) return;
  const TInputDevice& device = profile->Devices.List[index];
  FJoysticks.SetSmoothingDepth(AProduct, device.SmoothingDepth);
  FJoysticks.SetSmoothing(AProduct, device.Smoothing);
  const TCurveGroups& groups = device.CurveGroups;
  if (groups.CurrentIndex < 0 || groups.CurrentIndex >= groups.List.Count()) return;
  const TCurveGroup& group = groups.List[groups.CurrentIndex];
  for (int i = 0; i < group.Curves.Count(); ++i) FJoysticks.ApplyCurveToController(profile->Devices, index, group.Curves[i]);
}

QStringList TEngine::ListDeviceCandidates(bool AFilterLikelyJoysticks) const {
  return FJoysticks.ListCandidates(AFilterLikelyJoysticks);
}

// Returns -1 when there is no profile, the name is blank after trimming, or the device is already
// listed; otherwise it returns the device's index.
int TEngine::AddDevice(const QString& AProduct) {
  TSKWProfile* profile = FProfiles.Current();
  const QString product = AProduct.trimmed();
  if (profile == nullptr || product.isEmpty() || profile->Devices.List.IndexOf(product) >= 0) return -1;
  const TDevicePause pause(FMacros);
  profile->AddDevice(product);
  // The first connect lets ExistingAxesOf report the new device's axes for its Default group. The
  // second connect, after CurrentIndex is set, applies that group's curves through
  // DeviceConnected.
  ConnectDevices();
  SetSelectedDevice(product);
  const int index = profile->Devices.List.IndexOf(product);
  FProfiles.NewDeviceCurveGroup(index, QStringLiteral("Default"), FJoysticks.ExistingAxesOf(product));  // saves
  TCurveGroups& groups = profile->Devices.List[index].CurveGroups;
  groups.CurrentIndex = groups.List.IndexOf(QStringLiteral("Default"));
  ConnectDevices();
  SetSelectedDevice(product);
  FProfiles.Store().SaveCurrent();
  LoadAllAxisScrollableData();
  return index;
}

// Out-of-range indexes are ignored. Afterwards the first remaining device is selected, or none if
// the list is empty.
void TEngine::DeleteDevice(int AIndex) {
  TSKWProfile* profile = FProfiles.Current();
  if (profile == nullptr || AIndex < 0 || AIndex >= profile->Devices.List.Count()) return;
  const TDevicePause pause(FMacros);
  const QString product = profile->Devices.List[AIndex].Name;
  FJoysticks.RemoveDevice(product);
  profile->RemoveDevice(product);
  FProfiles.Store().SaveCurrent();
  ConnectDevices();
  SetSelectedDevice(profile->Devices.List.IsEmpty() ? QString() : profile->Devices.List[0].Name);
  LoadAllAxisScrollableData();
}

// The profile is saved before the new smoothing is applied to the live device.
void TEngine::EditDevice(int AIndex, bool AShowAxisValues, bool ASmoothing, int ASmoothingDepth) {
  TSKWProfile* profile = FProfiles.Current();
  if (profile == nullptr || AIndex < 0 || AIndex >= profile->Devices.List.Count()) return;
  TInputDevice& device = profile->Devices.List[AIndex];
  device.ShowAxisValues = AShowAxisValues;
  device.Smoothing = ASmoothing;
  device.SmoothingDepth = ASmoothingDepth;
  FProfiles.Store().SaveCurrent();
  FJoysticks.SetSmoothingDepth(device.Name, ASmoothingDepth);
  FJoysticks.SetSmoothing(device.Name, ASmoothing);
}

// The previously selected device is selected again after reconnecting.
void TEngine::ReconnectAll() {
  const TDevicePause pause(FMacros);
  ConnectDevices();
  SetSelectedDevice(FJoysticks.SelectedDevice());
}

// The display is refreshed only for the selected device. The first six curved axes then go to
// digital-axis processing and to the listener.
void TEngine::JoystickMotion(const QString& AProduct, const TJoyMotion& AMotion) {
  if (FMacros.DevicePaused()) return;
  if (AProduct.compare(FJoysticks.SelectedDevice(), Qt::CaseInsensitive) == 0) ShowJoystick(AMotion, FDeviceAxisGroup);
  FDriverLinks.Joystick().SendJoyState();
  std::array<std::int64_t, 6> curved{};
  for (int i = 0; i < 6; ++i) curved[std::size_t(i)] = AMotion.Axis(i).Curved;
  FDispatch->ProcessDigitalAxes(AProduct, curved);
  if (FOnDigitalAxes) FOnDigitalAxes(AProduct, curved);
}

// Unlike joystick motion, the 3D mouse also stops once a close has been attempted, and it feeds
// the output mapping directly through CalcJoyPos.
void TEngine::DxWareMotion(const TDxWareMotion& AMotion) {
  if (FMacros.DevicePaused() || FCloseAttempted) return;
  ShowDxWare(AMotion, FDxWareAxisGroup);
  const std::array<std::int64_t, 6> curved = AMotion.Curved();
  FOutputMapping.CalcJoyPos(curved, AMotion.Min(), AMotion.Max());
  FDriverLinks.Joystick().SendJoyState();
  FDispatch->ProcessDigitalAxes(QStringLiteral("DxWare"), curved);
  if (FOnDigitalAxes) FOnDigitalAxes(QStringLiteral("DxWare"), curved);
}

void TEngine::DxWareZero() {
  if (FMacros.DevicePaused() || FCloseAttempted) return;
  // At rest the virtual joystick centres whatever the curves make of 0.
  FOutputMapping.CalcJoyPos({}, -TDxWareInput::Range, TDxWareInput::Range);
  FDriverLinks.Joystick().SendJoyState();
}

// The display group is cleared first, so a device with no motion yet shows empty gauges rather
// than the previous device's.
void TEngine::SetSelectedDevice(const QString& AProduct) {
  FJoysticks.SetSelectedDevice(AProduct);
  FDeviceAxisGroup = TDeviceAxisGroup();
  if (const TJoyMotion* motion = FJoysticks.FindMotion(AProduct)) ShowJoystick(*motion, FDeviceAxisGroup);
}

// Returns null when there is no profile or the stored index is out of range, and callers pass that
// null on.
const TCurveGroup* TEngine::DxWareCurveGroup() const {
  const TSKWProfile* profile = FProfiles.Current();
  if (profile == nullptr) return nullptr;
  const TCurveGroups& groups = profile->CurveGroups;
  if (groups.CurrentIndex < 0 || groups.CurrentIndex >= groups.List.Count()) return nullptr;
  return &groups.List[groups.CurrentIndex];
}

// The index is stored unchecked. An out-of-range index makes DxWareCurveGroup return null for the
// curves applied next.
void TEngine::SelectDxWareCurveGroup(int AIndex) {
  TSKWProfile* profile = FProfiles.Current();
  if (profile == nullptr) return;
  profile->CurveGroups.CurrentIndex = AIndex;
  FDxWare.ApplyCurves(DxWareCurveGroup());
  LoadAllAxisScrollableData();
}

// The index is stored even when it is out of range, but curves are sent only for a real group.
void TEngine::SelectDeviceCurveGroup(int ADeviceIndex, int AGroupIndex) {
  TSKWProfile* profile = FProfiles.Current();
  if (profile == nullptr || ADeviceIndex < 0 || ADeviceIndex >= profile->Devices.List.Count()) return;
  TCurveGroups& groups = profile->Devices.List[ADeviceIndex].CurveGroups;
  groups.CurrentIndex = AGroupIndex;
  LoadAllAxisScrollableData();
  if (AGroupIndex < 0 || AGroupIndex >= groups.List.Count()) return;
  const TCurveGroup& group = groups.List[AGroupIndex];
  for (int i = 0; i < group.Curves.Count(); ++i)
    FJoysticks.ApplyCurveToController(profile->Devices, ADeviceIndex, group.Curves[i]);
}

// The leading :: calls the free function of the same name, not this method.
void TEngine::LoadAllAxisScrollableData() {
  if (const TSKWProfile* profile = FProfiles.Current())
    ::LoadAllAxisScrollableData(*profile, DxWareCurveGroup(), FKeySenders);
  else
    FKeySenders.Clear();
}

// An edited curve reaches the live device only when it belongs to the group currently selected
// there. This is decided by comparing group addresses with FindCurveGroup.
void TEngine::ApplyEditedCurve(const TCurveAddress& AAddress, const TCurve& ACurve) {
  TSKWProfile* profile = FProfiles.Current();
  if (profile == nullptr) return;
  if (AAddress.Type == TCurveType::ctDxWare) {
    const TCurveGroup* selected = DxWareCurveGroup();
    if (selected != nullptr && selected == FindCurveGroup(*profile, AAddress)) FDxWare.ApplyCurve(ACurve);
    return;
  }
  const int device = profile->Devices.List.IndexOf(AAddress.DeviceName);
  if (device < 0) return;
  const TCurveGroups& groups = profile->Devices.List[device].CurveGroups;
  const bool current = groups.CurrentIndex >= 0 && groups.CurrentIndex < groups.List.Count() &&
                       &groups.List[groups.CurrentIndex] == FindCurveGroup(*profile, AAddress);
  if (current) FJoysticks.ApplyCurveToController(profile->Devices, device, ACurve);
}

void TEngine::ApplyDxWareSetup() {
  FDxWare.ApplySettings(FSettings.DxWareSmoothing, FSettings.DxWareSmoothingDepth);
  FDxWare.ApplyCurves(DxWareCurveGroup());
}

void TEngine::ClearLog() {
  FLog.Clear();
  if (FOnLogCleared) FOnLogCleared();
}

// The name is "Log_", then twelve digits of two-digit year, month, day, hour, minute and second,
// then ".txt".
QString TEngine::LogFileName(const QDateTime& ANow) {
  return QStringLiteral("Log_") + ANow.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".txt");
}

// Errors are logged under the script type. The curve group switch is told only after a group was
// actually selected.
void TEngine::ApplyCurveGroup(const QString& AReference) {
  TSKWProfile* profile = FProfiles.Current();
  if (profile == nullptr) return;
  const TCurveGroupTarget target = ResolveCurveGroupSwitch(*profile, AReference);
  switch (target.Kind) {
    case TCurveGroupTarget::TKind::gkNothing:
      return;
    case TCurveGroupTarget::TKind::gkError:
      Log(TLogType::ltScript, target.Error);
      return;
    case TCurveGroupTarget::TKind::gkDxWare:
      SelectDxWareCurveGroup(target.GroupIndex);
      break;
    case TCurveGroupTarget::TKind::gkDevice:
      SelectDeviceCurveGroup(target.DeviceIndex, target.GroupIndex);
      break;
  }
  // The selected groups live here; the part that shows them follows.
  if (FCurveGroups != nullptr) FCurveGroups->ApplyCurveGroup(AReference);
}

void TEngine::ReapplyVoice() {
  ApplyVoice(FSettings.VoiceEnabled);
  for (IProfileObservers* observer : FObservers) observer->ReapplyVoice();
}

// Checks run in order: not ready or disabled gives off; a recogniser that would not enable gives
// no microphone; otherwise the mute setting chooses muted or listening.
TVoiceStatus TEngine::VoiceStatus() const {
  if (!FVoiceReady || !FSettings.VoiceEnabled) return TVoiceStatus::vsOff;
  if (!FbwkSAPI541.Enabled()) return TVoiceStatus::vsNoMicrophone;
  return FSettings.VoiceMuted ? TVoiceStatus::vsMuted : TVoiceStatus::vsListening;
}

void TEngine::VoiceStatusChanged() {
  if (FOnVoiceStatusChanged) FOnVoiceStatusChanged();
}

void TEngine::ApplyVoice(bool AEnabled) {
  if (!FVoiceReady) return;  // the start-up timer applies it first
  ApplyVoiceState(AEnabled);
  VoiceStatusChanged();
}

// Three cases. If voice is already listening, only the grammar is reloaded. A switch-on logs
// Enabled, or Disabled if the recogniser stays off. A switch-off acts only if the recogniser is
// running.
void TEngine::ApplyVoiceState(bool AEnabled) {
  if (AEnabled && FbwkSAPI541.Enabled()) {
    LoadPhraseList();
    return;
  }
  if (AEnabled) {
    FbwkSAPI541.Microphone = FSettings.VoiceMic;
    FbwkSAPI541.SetEnabled(true);
    if (FbwkSAPI541.Enabled()) {
      Log(TLogType::ltVoice, QStringLiteral("Enabled."));
      LoadPhraseList();
    }
    // Listening could not start (no model, the input would not open): off again.
    if (!FbwkSAPI541.Enabled()) Log(TLogType::ltVoice, QStringLiteral("Disabled."));
    return;
  }
  if (FbwkSAPI541.Enabled()) {
    FbwkSAPI541.Microphone = FSettings.VoiceMic;
    FbwkSAPI541.SetEnabled(false);
    Log(TLogType::ltVoice, QStringLiteral("Disabled."));
  }
}

// When the recogniser is off, an empty phrase list is loaded. The threshold and the command list
// are refreshed either way.
void TEngine::LoadPhraseList() {
  const QStringList phrases =
      FbwkSAPI541.Enabled() ? VoicePhraseList(FSettings, FProfiles.Current()) : QStringList();
  FbwkSAPI541.LoadGrammar(QString(), phrases, FSettings.VoiceLanguage);
  FbwkSAPI541.SetRejectionThreshold(FSettings.VoiceThreshold);
  Log(TLogType::ltVoice, QStringLiteral("Loaded phrase list."));
  if (FOnVoiceCommands) FOnVoiceCommands(VoiceCommandList(FSettings, FProfiles.Current()));
}

void TEngine::TriggersChanged() {
  // Row numbers of the summary are what the remotes run macros by: they
  // change only here, together with the broadcast.
  if (TSKWProfile* profile = FProfiles.Current()) profile->PopulateTriggerSummary();
  FDispatch->TriggersChanged();
  for (IProfileObservers* observer : FObservers) observer->TriggersChanged();
  if (FServers) FServers->BroadcastMacrosUpdated();
}

void TEngine::ApplyOutputAxisGroup() {
  for (IProfileObservers* observer : FObservers) observer->ApplyOutputAxisGroup();
}

void TEngine::SetLogShown(TLogType ALogType, bool AShown) { LogFilter(FSettings, ALogType) = AShown; }

// Setting the same value again does nothing, so listeners hear only real changes.
void TEngine::SetVoiceMuted(bool AMuted) {
  if (FSettings.VoiceMuted == AMuted) return;
  FSettings.VoiceMuted = AMuted;
  if (FOnVoiceMutedChanged) FOnVoiceMutedChanged(AMuted);
  VoiceStatusChanged();
}

void TEngine::SetDxWareEnabled(bool AEnabled) {
  FSettings.DxWareEnabled = AEnabled;
  if (FState == TEngineState::esRunning) ApplyDxWareEnabled();  // else start-up does it
}

TDxWareConfig TEngine::DxWareConfig() const {
  const bwkTSettings& s = FSettings;
  return {s.DxWareEnabled, s.Show3DxWareAxisValues, s.DxWareSmoothing, s.DxWareSmoothingDepth,
          s.DxWareTapSensitivity, s.DxWareTapMinTime, s.DxWareTapMaxTime};
}

// Enabled is applied after the other fields, so a start or restart uses the new tap settings.
// Voice is reapplied afterwards.
void TEngine::SetDxWareConfig(const TDxWareConfig& AConfig) {
  bwkTSettings& s = FSettings;
  s.Show3DxWareAxisValues = AConfig.ShowAxisValues;
  s.DxWareSmoothing = AConfig.Smoothing;
  s.DxWareSmoothingDepth = AConfig.SmoothingDepth;
  s.DxWareTapSensitivity = AConfig.TapSensitivity;
  s.DxWareTapMinTime = AConfig.TapMinTime;
  s.DxWareTapMaxTime = AConfig.TapMaxTime;
  SetDxWareEnabled(AConfig.Enabled);
  ReapplyVoice();
}

void TEngine::ApplyDxWareEnabled() {
  if (!FSettings.DxWareEnabled) {
    FDxWare.Stop();
    return;
  }
  // A running 3D mouse stays connected (its held keys and a tap under way
  // too) and takes the settings as they are now; a stopped one opens with them.
  FDxWare.ApplyTapSettings(FSettings.DxWareTapSensitivity, FSettings.DxWareTapMinTime, FSettings.DxWareTapMaxTime);
  // The smoothing and the curves are applied only when the start succeeds.
  if (FDxWare.Start()) ApplyDxWareSetup();  // it logs its own steps and failures
}

// A failed result is logged with the "**" mark of an error line; success logs nothing.
void TEngine::LogIfFailed(TLogType ALogType, const TResult<void>& AResult) {
  if (!AResult) Log(ALogType, QStringLiteral("**") + AResult.Error().Message);
}

// The settings are always stored. Before the program is running, or without servers, the call
// reports success and start-up uses the stored values.
TResult<void> TEngine::SetUdpServer(const QString& AAddress, int APort, bool AEnabled) {
  FSettings.UDPServerAddress = AAddress.trimmed();
  FSettings.UDPServerPort = APort;
  FSettings.UDPServerEnabled = AEnabled;
  if (!FServers || FState != TEngineState::esRunning) return {};  // start-up starts it
  return FServers->SetUdp(AEnabled, FSettings.UDPServerAddress, APort);
}

TResult<void> TEngine::SetTcpServer(const QString& AAddress, const QString& APort, bool AEnabled) {
  const bool wasEnabled = FSettings.TCPIPServerEnabled;
  FSettings.TCPIPServerAddress = AAddress.trimmed();
  FSettings.TCPIPServerPort = APort;
  FSettings.TCPIPServerEnabled = AEnabled;
  if (!FServers || FState != TEngineState::esRunning) return {};
  // Enabled but not listening (its port was taken at start-up or in the
  // dialog): the corrected settings start it now, not at the next start.
  if (AEnabled && (!wasEnabled || !FServers->Status().TcpOnline))
    return FServers->StartTcp(FSettings.TCPIPServerAddress, APort);
  // Enabled and already online changes nothing here; only a switch from on to off stops the
  // server.
  if (!AEnabled && wasEnabled) FServers->StopTcp();
  return {};
}

void TEngine::TServerHost::ServerLog(const QString& AText) { FEngine.Log(TLogType::ltSystem, AText); }

const TTriggerSummary* TEngine::TServerHost::ServerTriggerSummary() const {
  const TSKWProfile* profile = FEngine.FProfiles.Current();
  return profile != nullptr ? &profile->TriggerSummary : nullptr;
}

void TEngine::TServerHost::FireTrigger(const QString& ASource, const QString& AData) {
  int macroIndex = -1;
  QString macroName;
  // A trigger that matches no macro is dropped without a log line.
  if (FEngine.FDispatch->FindMacroForTrigger(ASource, AData, macroIndex, macroName))
    FEngine.FMacros.StartMacro(macroIndex, macroName);
}

void TEngine::TServerHost::StartSummaryRow(int ARow) {
  const TTriggerSummary* summary = ServerTriggerSummary();
  // Row numbers out of range, or a missing profile, start nothing.
  if (summary == nullptr || ARow < 0 || ARow >= summary->Count()) return;
  const TTriggerSummaryItem& row = (*summary)[ARow];
  FEngine.FMacros.StartMacro(row.MacroIndex, row.Macro);
}

void TEngine::SendKeyboardText(const QString& AText, int ADownDelay, int AInterkeyDelay) {
  const TSKWProfile* profile = FProfiles.Current();
  if (profile == nullptr) return;
  // Text is sent only with a current profile, whose target application and delay go along.
  FDriverLinks.KeyboardSendText(AText, FSettings.ProfileTargetsEnabled, profile->TargetApp, ADownDelay,
                                AInterkeyDelay, profile->TargetDelay);
}

// The sources are stored in the profile and saved before the mapping resolves them and the
// observers follow.
void TEngine::ApplyOutputSources(const TDeviceAxisGroup& AGroup) {
  CopyOutputSources(AGroup, FOutputAxisGroup);
  if (TSKWProfile* profile = FProfiles.Current()) {
    profile->ApplyOutputAxisGroup(FOutputAxisGroup);
    FProfiles.Store().SaveCurrent();
  }
  FOutputMapping.Resolve(FOutputAxisGroup);
  ApplyOutputAxisGroup();
}
