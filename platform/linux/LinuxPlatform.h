#pragma once

#include "platform/Platform.h"

// The folders of the user's session from the XDG settings (HOME, XDG_CONFIG_HOME,
// XDG_DATA_DIRS and user-dirs.dirs), so a test redirects them through the environment.
class TLinuxFolders final : public IFolders {
public:
  QString ExecutableFolder() const override;
  QString DocumentsFolder() const override;
  QString ConfigFolder() const override;
  QStringList DataFolders() const override;
};

// The folders of an XDG_DATA_DIRS value (colon-separated): its absolute entries,
// or /usr/local/share and /usr/share when it names none.
QStringList XdgDataFolders(const QString& AValue);

TPlatform CreateLinuxPlatform();
