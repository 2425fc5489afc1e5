/*
 * Implements the simulated platform services that tests run against. Settings live in an in-memory
 * map keyed by the open key. Held instance names live in one process-wide set. The file system
 * passes through to the real one unless a failure flag is set. The desktop records the paths it
 * was asked to show. TSimPlatform's constructor builds each service, keeps a typed pointer to it
 * for the test, wires settings and files to its journal, and moves ownership into TPlatform.
 * TManualMainThread queues posted tasks under a lock and runs them only when RunPending is called,
 * on the calling thread.
 */
#include "platform/sim/SimPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
// Guards the set returned by HeldNames, which every TSimSingleInstance in the process shares;
// Acquire and the destructor take it before touching the set.
std::mutex HeldNamesLock;

// Keeps the typed pointer for the test and hands the service on.
template <typename SimT>
std::unique_ptr<SimT> Keep(SimT*& ATyped, std::unique_ptr<SimT> AService) {
  // Reads the raw pointer before ownership leaves, so the test keeps typed access after TPlatform
  // takes the unique_ptr; the pointer is valid only while that owner holds the object.
  ATyped = AService.get();
  return AService;
}

// A function-local static, built on first use; it holds the name of every live TSimSingleInstance
// that acquired one.
QSet<QString>& HeldNames() {
  static QSet<QString> names;
  return names;
}
}  // namespace

bool TSimSettingsStore::Open(const QString& AKey) {
  OpenKey = AKey;
  // Set before the failure check, so IsNew reflects whether Keys already had the key even when the
  // open then fails.
  FIsNew = !Keys.contains(AKey);
  if (FailOpen) {
    FProblem = QStringLiteral("open(%1): access denied").arg(AKey);
    return false;
  }
  // operator[] inserts an empty value map for a new key, so a second Open of the same key reports
  // IsNew false.
  Keys[AKey];  // created when missing
  return true;
}

std::optional<bool> TSimSettingsStore::ReadBool(const QString& AName) const {
  // WriteBool stores 1 or 0 as an integer, so any non-zero integer reads as true and a string
  // value reads as absent.
  const std::optional<int> value = ReadInteger(AName);
  if (!value) return std::nullopt;
  return *value != 0;
}

std::optional<int> TSimSettingsStore::ReadInteger(const QString& AName) const {
  const auto& values = Keys.value(OpenKey);
  // A value of another stored type is absent, not converted: a string "5" gives nullopt here.
  // While FailOpen is set, every read is absent.
  if (FailOpen || !values.contains(AName) || values[AName].typeId() != QMetaType::Int) return std::nullopt;
  return values[AName].toInt();
}

std::optional<QString> TSimSettingsStore::ReadString(const QString& AName) const {
  const auto& values = Keys.value(OpenKey);
  if (FailOpen || !values.contains(AName) || values[AName].typeId() != QMetaType::QString) return std::nullopt;
  return values[AName].toString();
}

void TSimSettingsStore::WriteBool(const QString& AName, bool AValue) { WriteInteger(AName, AValue ? 1 : 0); }

void TSimSettingsStore::WriteInteger(const QString& AName, int AValue) {
  // Writes are dropped while FailOpen is set; otherwise the value replaces any earlier one of
  // either type under OpenKey.
  if (!FailOpen) Keys[OpenKey][AName] = AValue;
}

void TSimSettingsStore::WriteString(const QString& AName, const QString& AValue) {
  if (!FailOpen) Keys[OpenKey][AName] = AValue;
}

bool TSimSettingsStore::Flush() {
  // A store that could not be opened fails without writing a problem, so FProblem keeps what Open
  // wrote.
  if (FailOpen) return false;
  if (FailFlush) {
    FProblem = QStringLiteral("write(%1): No space left on device").arg(OpenKey);
    return false;
  }
  // Only successful flushes are counted and journalled, so a test can compare Flushes with the
  // number of saves that succeeded.
  ++Flushes;
  if (Journal != nullptr) *Journal << QStringLiteral("settings: flush");
  return true;
}

TSimSingleInstance::~TSimSingleInstance() {
  const std::lock_guard lock(HeldNamesLock);
  // Frees the name so another instance in the same test process can acquire it; an instance that
  // never acquired holds an empty name and removes nothing.
  if (!FHeld.isEmpty()) HeldNames().remove(FHeld);
}

TInstanceResult TSimSingleInstance::Acquire(const QString& AName) {
  // An injected error returns before the shared set is consulted, so a failing instance neither
  // checks nor claims the name.
  if (!FailWith.isEmpty()) return TInstanceResult::irError;
  const std::lock_guard lock(HeldNamesLock);
  // A name held by any live instance, this one included, reports already running.
  if (HeldNames().contains(AName)) return TInstanceResult::irAlreadyRunning;
  HeldNames().insert(AName);
  FHeld = AName;
  return TInstanceResult::irAcquired;
}

bool TSimFileSystem::CopyFileReplacing(const QString& ASource, const QString& ADest, QString& AProblem) {
  // Recorded before the failure check, so Copies lists refused copies too.
  Copies << ASource + QStringLiteral(" -> ") + ADest;
  if (FailCopies) {
    AProblem = QStringLiteral("copy(%1): refused").arg(ADest);
    return false;
  }
  return TRealFileSystem::CopyFileReplacing(ASource, ADest, AProblem);
}

bool TSimFileSystem::WriteLines(const QString& APath, const QStringList& ALines, QString& AProblem) {
  const bool ok = TRealFileSystem::WriteLines(APath, ALines, AProblem);
  // Only the part after the last slash is journalled: writing "/r/config/a.ini" adds "files: write
  // a.ini"; a failed write adds nothing.
  if (ok && Journal != nullptr) *Journal << QStringLiteral("files: write ") + APath.section(QLatin1Char('/'), -1);
  return ok;
}

bool TSimFileSystem::RenameFile(const QString& AFrom, const QString& ATo, QString& AProblem) {
  if (FailRenames) {
    AProblem = QStringLiteral("rename(%1, %2): refused").arg(AFrom, ATo);
    return false;
  }
  return TRealFileSystem::RenameFile(AFrom, ATo, AProblem);
}

bool TSimFileSystem::MoveToTrash(const QString& APath, QString& AError) {
  // A missing source is refused with the same message as an injected failure.
  if (FailTrash || !QFile::exists(APath)) {
    AError = QStringLiteral("trash(%1): refused").arg(APath);
    return false;
  }
  QDir().mkpath(TrashFolder);
  const QString dest = TrashFolder + QLatin1Char('/') + QFileInfo(APath).fileName();
  // An earlier file of the same name in the trash is removed first, because QFile::rename does not
  // overwrite an existing destination; trashing two files named a.txt keeps only the later one.
  QFile::remove(dest);
  if (!QFile::rename(APath, dest)) {
    AError = QStringLiteral("trash(%1): rename failed").arg(APath);
    return false;
  }
  if (Journal != nullptr) *Journal << QStringLiteral("files: trash ") + QFileInfo(APath).fileName();
  return true;
}

bool TSimDesktop::ShowInFileManager(const QString& APath, QString& AError) {
  if (FailShow) {
    AError = QStringLiteral("no file manager");
    return false;
  }
  // Recorded only when showing succeeds.
  Shown << APath;
  return true;
}

TSimPlatform::TSimPlatform(const QString& ARoot) {
  // Each service's typed pointer is read before std::move empties its unique_ptr into Platform.
  auto settings = std::make_unique<TSimSettingsStore>();
  auto folders = std::make_unique<TSimFolders>(ARoot);
  auto instance = std::make_unique<TSimSingleInstance>();
  auto keyboard = std::make_unique<TSimKeyboardState>();
  auto files = std::make_unique<TSimFileSystem>();
  auto clock = std::make_unique<TSimClock>();
  auto desktop = std::make_unique<TSimDesktop>();
  settings->Journal = &Journal;
  files->Journal = &Journal;
  files->TrashFolder = ARoot + QStringLiteral("/Trash");
  Settings = settings.get();
  Folders = folders.get();
  Instance = instance.get();
  Keyboard = keyboard.get();
  Files = files.get();
  Clock = clock.get();
  // The timers take the clock by reference, so they are built before the clock's unique_ptr is
  // moved; moving the owner leaves the clock object where it is.
  auto timers = std::make_unique<TSimTimers>(*clock);
  Timers = timers.get();
  Desktop = desktop.get();
  Platform.Settings = std::move(settings);
  Platform.Folders = std::move(folders);
  Platform.Instance = std::move(instance);
  Platform.Keyboard = std::move(keyboard);
  Platform.Files = std::move(files);
  Platform.Clock = std::move(clock);
  Platform.Timers = std::move(timers);
  Platform.Desktop = std::move(desktop);
  MacroSim = std::make_shared<TSimMacroServices>();
  Platform.Macros = std::make_shared<TMacroServices>();
  // The aliasing shared_ptr constructor points at one member but shares MacroSim's ownership, so
  // the whole TSimMacroServices, journal included, lives while any of the five interfaces is held.
  Platform.Macros->Keystrokes = std::shared_ptr<IKeystrokes>(MacroSim, &MacroSim->Keys);
  Platform.Macros->Targeting = std::shared_ptr<IWindowTargeting>(MacroSim, &MacroSim->Windows);
  Platform.Macros->Sound = std::shared_ptr<ISoundPlayer>(MacroSim, &MacroSim->Sound);
  Platform.Macros->Files = std::shared_ptr<IFileOpener>(MacroSim, &MacroSim->Files);
  Platform.Macros->Udp = std::shared_ptr<IUdpSender>(MacroSim, &MacroSim->Udp);
  // These devices record to Journal by reference; Journal is declared before Platform, so it is
  // destroyed after them.
  Platform.Hid = Keep(Hid, std::make_unique<TSimHidDevices>(Journal));
  Platform.Joysticks = Keep(Joysticks, std::make_unique<TSimJoystickDevices>(Journal));
  Platform.SpaceMouse = Keep(SpaceMouse, std::make_unique<TSimSpaceMouse>(Journal));
  Platform.VoiceRecognizer = Keep(Voice, std::make_unique<TSimVoiceRecognizer>());
  Platform.AudioSource = Keep(Audio, std::make_unique<TSimAudioSource>(QStringList{SimMicrophone()}));
}

void TManualMainThread::Post(std::function<void()> ATask) {
  const std::lock_guard lock(FLock);
  // Posting from any thread only queues the task; it runs at the next RunPending.
  FTasks.push_back(std::move(ATask));
}

// The main thread is the one that constructed this object.
bool TManualMainThread::IsMainThread() const { return std::this_thread::get_id() == FOwner; }

int TManualMainThread::RunPending() {
  int count = 0;
  for (;;) {
    std::function<void()> task;
    {
      const std::lock_guard lock(FLock);
      if (FTasks.empty()) return count;
      // The lock is released before the task runs, so a task may Post; those tasks run in this
      // same call, and a task that always posts another keeps the loop going.
      task = std::move(FTasks.front());
      FTasks.pop_front();
    }
    task();
    ++count;
  }
}
