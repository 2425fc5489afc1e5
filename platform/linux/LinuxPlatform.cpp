/*
 * Builds the Linux platform: folders from the XDG settings and Qt's standard paths, and one
 * concrete implementation for each service, stored in a TPlatform. The settings store takes the
 * config folder before the folders object is moved into the platform.
 */
#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/EvdevJoysticks.h"
#include "platform/linux/IniSettingsStore.h"
#include "platform/linux/LocalServerInstance.h"
#include "platform/linux/PulseSoundPlayer.h"
#include "platform/linux/SocketUdpSender.h"
#include "platform/linux/QtMicrophone.h"
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/SpnavMouse.h"
#include "platform/linux/UinputHid.h"
#include "platform/linux/X11Desktop.h"
#include "platform/linux/X11Keystrokes.h"
#include "platform/linux/X11WindowTargeting.h"
#include "platform/linux/XdgFileOpener.h"
#include "platform/linux/X11KeyboardState.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

// The folder that holds the running executable.
QString TLinuxFolders::ExecutableFolder() const { return QCoreApplication::applicationDirPath(); }

QString TLinuxFolders::DocumentsFolder() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt gives an empty string when it knows no documents location; HOME/Documents is used then.
  return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : folder;
}

QString TLinuxFolders::ConfigFolder() const {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Stickweave");
}

QStringList TLinuxFolders::DataFolders() const { return XdgDataFolders(qEnvironmentVariable("XDG_DATA_DIRS")); }

QStringList XdgDataFolders(const QString& AValue) {
  QStringList folders;
  // Relative entries are to be ignored: they would depend on the current folder.
  for (const QString& folder : AValue.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (folder.startsWith(QLatin1Char('/'))) folders << QDir::cleanPath(folder);
  // An unset, empty or all-relative value falls back to these two folders.
  if (folders.isEmpty()) folders = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
  return folders;
}

TPlatform CreateLinuxPlatform() {
  TPlatform platform;
  auto folders = std::make_unique<TLinuxFolders>();
  // Read before the next line moves folders away.
  platform.Settings = std::make_unique<TIniSettingsStore>(folders->ConfigFolder());
  platform.Folders = std::move(folders);
  platform.Instance = std::make_unique<TLocalServerInstance>();
  platform.Keyboard = std::make_unique<TX11KeyboardState>();
  platform.Files = std::make_unique<TRealFileSystem>();
  platform.Clock = std::make_unique<TSystemClock>();
  platform.Timers = std::make_unique<TQtTimerFactory>();
  platform.Desktop = std::make_unique<TX11Desktop>();
  platform.Macros = std::make_shared<TMacroServices>();
  // Each macro service is set on the shared TMacroServices after that object exists.
  platform.Macros->Keystrokes = std::make_shared<TX11Keystrokes>();
  platform.Macros->Targeting = std::make_shared<TX11WindowTargeting>();
  platform.Macros->Sound = std::make_shared<TPulseSoundPlayer>();
  platform.Macros->Files = std::make_shared<TXdgFileOpener>();
  platform.Macros->Udp = std::make_shared<TSocketUdpSender>();
  // STICKWEAVE_UINPUT_PATH lets a test run the whole program without creating
  // devices on the machine it runs on.
  platform.Hid = std::make_unique<TUinputHidDevices>(
      qEnvironmentVariable("STICKWEAVE_UINPUT_PATH", QStringLiteral("/dev/uinput")));
  // Uses the default folders /dev/input and /sys/class/input.
  platform.Joysticks = std::make_unique<TEvdevJoystickDevices>();
  platform.SpaceMouse = std::make_unique<TSpnavMouse>();
  platform.VoiceRecognizer = std::make_unique<TSphinxRecognizer>();
  platform.AudioSource = std::make_unique<TQtMicrophone>();
  return platform;
}
