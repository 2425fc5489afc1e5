#pragma once

#include "platform/FileOpener.h"
#include "platform/Keystrokes.h"
#include "platform/SoundPlayer.h"
#include "platform/UdpSender.h"
#include "platform/WindowTargeting.h"

#include <memory>

// What a macro task does on its own thread. Shared by every task; a task keeps
// the services alive while it runs, even when it is abandoned.
struct TMacroServices {
  std::shared_ptr<IKeystrokes> Keystrokes;
  std::shared_ptr<IWindowTargeting> Targeting;
  std::shared_ptr<ISoundPlayer> Sound;
  std::shared_ptr<IFileOpener> Files;
  std::shared_ptr<IUdpSender> Udp;
};
