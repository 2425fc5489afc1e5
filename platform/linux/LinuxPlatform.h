#pragma once

#include "platform/Platform.h"

// The folders of the user's session from the XDG settings (HOME, XDG_CONFIG_HOME
// and user-dirs.dirs), so a test redirects them through the environment.
class TLinuxFolders final : public IFolders {
public:
  QString ExecutableFolder() const override;
  QString DocumentsFolder() const override;
  QString ConfigFolder() const override;
};

TPlatform CreateLinuxPlatform();
