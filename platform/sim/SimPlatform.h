#pragma once

#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/sim/SimDevices.h"
#include "platform/sim/SimHid.h"
#include "platform/sim/SimMacroServices.h"
#include "platform/sim/SimTimers.h"
#include "platform/sim/SimVoice.h"

#include <QMap>
#include <QVariant>

#include <deque>
#include <mutex>
#include <thread>

// In-memory settings. Values keep their written type so a test can check
// that a value was stored as an integer or as a string.
class TSimSettingsStore final : public ISettingsStore {
public:
  bool Open(const QString& AKey) override;
  QString Problem() const override { return FProblem; }
  bool IsNew() const override { return FIsNew; }
  std::optional<bool> ReadBool(const QString& AName) const override;
  std::optional<int> ReadInteger(const QString& AName) const override;
  std::optional<QString> ReadString(const QString& AName) const override;
  void WriteBool(const QString& AName, bool AValue) override;
  void WriteInteger(const QString& AName, int AValue) override;
  void WriteString(const QString& AName, const QString& AValue) override;
  bool Flush() override;

  // Every key with its values, as a test sees the registry.
  QMap<QString, QMap<QString, QVariant>> Keys;
  QString OpenKey;
  bool FailOpen = false;  // the key exists (when it is in Keys) but cannot be opened
  bool FailFlush = false;  // Flush fails as on a full disk
  int Flushes = 0;
  QStringList* Journal = nullptr;  // "settings: flush" per successful flush

private:
  QString FProblem;
  bool FIsNew = false;
};

// Folders below one root chosen by the test.
class TSimFolders final : public IFolders {
public:
  explicit TSimFolders(QString ARoot) : Root(std::move(ARoot)) {}
  QString ExecutableFolder() const override { return Root + QStringLiteral("/bin"); }
  QString DocumentsFolder() const override { return Root + QStringLiteral("/Documents"); }
  QString ConfigFolder() const override { return Root + QStringLiteral("/config"); }
  QStringList DataFolders() const override { return DataDirs; }
  QString Root;
  QStringList DataDirs;  // none unless a test names some
};

// Names held by any simulated process in this test process.
class TSimSingleInstance final : public ISingleInstance {
public:
  ~TSimSingleInstance() override;
  TInstanceResult Acquire(const QString& AName) override;
  QString ErrorText() const override { return FailWith; }
  QString FailWith;  // non-empty: Acquire fails with this system error

private:
  QString FHeld;
};

class TSimKeyboardState final : public IKeyboardState {
public:
  bool IsShiftDown() const override { return ShiftDown; }
  bool ShiftDown = false;
};

// The real file system with copy failures on demand and a record of copies.
class TSimFileSystem final : public TRealFileSystem {
public:
  bool CopyFileReplacing(const QString& ASource, const QString& ADest, QString& AProblem) override;
  bool WriteLines(const QString& APath, const QStringList& ALines, QString& AProblem) override;
  // Moves the file into <root>/Trash (kept, so a test can check it is recoverable).
  bool RenameFile(const QString& AFrom, const QString& ATo, QString& AProblem) override;
  bool MoveToTrash(const QString& APath, QString& AError) override;
  QString TrashFolder;
  bool FailCopies = false;
  bool FailRenames = false;
  bool FailTrash = false;
  QStringList Copies;              // "source -> dest" of every attempted copy
  QStringList* Journal = nullptr;  // "files: write <name>" per written file
};

// A desktop with windows a test names; shown files are recorded.
class TSimDesktop final : public IDesktop {
public:
  bool ShowInFileManager(const QString& APath, QString& AError) override;
  QStringList VisibleWindowTitles() override { return Titles; }
  std::optional<TPointerSample> Pointer() override { return PointerNow; }
  QStringList Titles;
  std::optional<TPointerSample> PointerNow;
  QStringList Shown;
  bool FailShow = false;
};

// A platform whose services are the simulated ones; the typed pointers stay
// valid while the TPlatform lives.
struct TSimPlatform {
  explicit TSimPlatform(const QString& ARoot);
  TSimPlatform(const TSimPlatform&) = delete;
  TSimPlatform& operator=(const TSimPlatform&) = delete;
  // What the services did, in order; recording components of the engine add to it.
  QStringList Journal;
  TPlatform Platform;
  TSimSettingsStore* Settings;
  TSimFolders* Folders;
  TSimSingleInstance* Instance;
  TSimKeyboardState* Keyboard;
  TSimFileSystem* Files;
  TSimClock* Clock;
  TSimTimers* Timers;
  TSimDesktop* Desktop;
  // The macro tasks' services; Platform.Macros shares them.
  std::shared_ptr<TSimMacroServices> MacroSim;
  TSimHidDevices* Hid;
  TSimJoystickDevices* Joysticks;
  TSimSpaceMouse* SpaceMouse;
  TSimVoiceRecognizer* Voice;
  TSimAudioSource* Audio;  // one input, SimMicrophone()
  static QString SimMicrophone() { return QStringLiteral("Simulated Microphone"); }
};

// Queues posted tasks; RunPending() runs them on the calling thread.
class TManualMainThread final : public IMainThread {
public:
  TManualMainThread() : FOwner(std::this_thread::get_id()) {}
  void Post(std::function<void()> ATask) override;
  bool IsMainThread() const override;
  // Runs the tasks queued so far (and those they post); returns how many ran.
  int RunPending();

private:
  std::thread::id FOwner;
  mutable std::mutex FLock;
  std::deque<std::function<void()>> FTasks;
};
