#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/IniSettingsStore.h"
#include "platform/linux/LocalServerInstance.h"
#include "platform/linux/X11Desktop.h"
#include "platform/linux/X11KeyboardState.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString TLinuxFolders::ExecutableFolder() const { return QCoreApplication::applicationDirPath(); }

QString TLinuxFolders::DocumentsFolder() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : folder;
}

QString TLinuxFolders::ConfigFolder() const {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Stickweave");
}

TPlatform CreateLinuxPlatform() {
  TPlatform platform;
  auto folders = std::make_unique<TLinuxFolders>();
  platform.Settings = std::make_unique<TIniSettingsStore>(folders->ConfigFolder());
  platform.Folders = std::move(folders);
  platform.Instance = std::make_unique<TLocalServerInstance>();
  platform.Keyboard = std::make_unique<TX11KeyboardState>();
  platform.Files = std::make_unique<TRealFileSystem>();
  platform.Clock = std::make_unique<TSystemClock>();
  platform.Desktop = std::make_unique<TX11Desktop>();
  return platform;
}
