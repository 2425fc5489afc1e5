#pragma once

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/Hid.h"
#include "platform/InputDevices.h"
#include "platform/Folders.h"
#include "platform/KeyboardState.h"
#include "platform/MacroServices.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/Timers.h"
#include "platform/Voice.h"

#include <memory>

// The platform services one process uses; made by CreateLinuxPlatform() or
// CreateSimPlatform(). The engine borrows them; the caller keeps them alive.
struct TPlatform {
  std::unique_ptr<ISettingsStore> Settings;
  std::unique_ptr<IFolders> Folders;
  std::unique_ptr<ISingleInstance> Instance;
  std::unique_ptr<IKeyboardState> Keyboard;
  std::unique_ptr<IFileSystem> Files;
  std::unique_ptr<IClock> Clock;
  std::unique_ptr<ITimerFactory> Timers;
  std::unique_ptr<IDesktop> Desktop;
  std::shared_ptr<TMacroServices> Macros;
  // The ways to the devices. Null where this system does not offer one (yet):
  // its subsystem then finds nothing and sends nothing.
  std::unique_ptr<IHidDevices> Hid;
  std::unique_ptr<IJoystickDevices> Joysticks;
  std::unique_ptr<ISpaceMouse> SpaceMouse;
  std::unique_ptr<IVoiceRecognizer> VoiceRecognizer;
  std::unique_ptr<IAudioSource> AudioSource;  // the microphones
};

// File operations on the real file system; shared by the Linux and the
// simulated platform (the latter adds failure injection on top).
class TRealFileSystem : public IFileSystem {
public:
  bool ForceFolders(const QString& AFolder) override;
  bool CopyFileReplacing(const QString& ASource, const QString& ADest, QString& AProblem) override;
  QStringList FilesIn(const QString& AFolder, const QString& APattern) const override;
  bool WriteLines(const QString& APath, const QStringList& ALines, QString& AProblem) override;
  bool RenameFile(const QString& AFrom, const QString& ATo, QString& AProblem) override;
  bool MoveToTrash(const QString& APath, QString& AError) override;
};

class TSystemClock final : public IClock {
public:
  QDateTime NowLocal() const override { return QDateTime::currentDateTime(); }
  std::chrono::steady_clock::time_point Steady() const override { return std::chrono::steady_clock::now(); }
};
