#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// Where the pointer is, with every screen's rectangle, in desktop pixels.
struct TPointerSample {
  QPoint Cursor;
  QList<QRect> Screens;
};

// The desktop around the program: the file manager and the other windows.
// Main thread only.
class IDesktop {
public:
  virtual ~IDesktop() = default;
  // Shows APath selected in the file manager, or at least its folder opened.
  // False with AError when neither worked (the caller then shows the path).
  virtual bool ShowInFileManager(const QString& APath, QString& AError) = 0;
  // The titles of all visible top-level windows with a non-empty title, each once.
  virtual QStringList VisibleWindowTitles() = 0;
  // The pointer and the screens now; nothing without a window system.
  virtual std::optional<TPointerSample> Pointer() = 0;
};
