#pragma once

#include "platform/Desktop.h"

#include <memory>

class TX11Connection;

// The file manager through the freedesktop FileManager1 interface on the
// session bus, falling back to xdg-open on the folder; window titles from
// the X server named by DISPLAY (EWMH client list, or the root's mapped
// children without a window manager).
class TX11Desktop final : public IDesktop {
public:
  ~TX11Desktop() override;
  // ADisplayName empty: the display named by DISPLAY.
  explicit TX11Desktop(QString ADisplayName = QString());
  bool ShowInFileManager(const QString& APath, QString& AError) override;
  QStringList VisibleWindowTitles() override;
  // The pointer on the root window. Every monitor of an X screen lies inside
  // its root window, whose origin is the desktop's, so the root's rectangle
  // is the one screen rectangle given. The connection stays open between
  // calls (the pointer is sampled every few milliseconds while a page shows it).
  std::optional<TPointerSample> Pointer() override;

private:
  QString FDisplayName;
  std::unique_ptr<TX11Connection> FPointerConnection;
};
