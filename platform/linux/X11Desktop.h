#pragma once

#include "platform/Desktop.h"

// The file manager through the freedesktop FileManager1 interface on the
// session bus, falling back to xdg-open on the folder; window titles from
// the X server named by DISPLAY (EWMH client list, or the root's mapped
// children without a window manager).
class TX11Desktop final : public IDesktop {
public:
  // ADisplayName empty: the display named by DISPLAY.
  explicit TX11Desktop(QString ADisplayName = QString()) : FDisplayName(std::move(ADisplayName)) {}
  bool ShowInFileManager(const QString& APath, QString& AError) override;
  QStringList VisibleWindowTitles() override;

private:
  QString FDisplayName;
};
