#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// The main window's place in the numbers the settings keep, one coordinate
// system both ways: the frame's top-left corner (what move() takes and the
// window manager places) and the client size (what resize() takes). While the
// window is maximised or minimised, the normal placement beneath it is kept,
// so a maximised window comes back to its old place when restored.
// Main thread only.
class TWindowPlacement final : public QObject {
public:
  explicit TWindowPlacement(QWidget* AWindow);

  // Places the window at ANormal (frame position, client size), wholly on a
  // screen, then maximises it when AMaximized.
  void Restore(QRect ANormal, bool AMaximized);
  // The normal placement to store.
  QRect Normal() const;
  // Moves the window so that its frame lies wholly on a screen: the one it
  // overlaps most, else the primary one. Nothing while maximised.
  void EnsureVisible();

  // ARect moved (and shrunk where needed) so that it lies wholly inside AArea.
  static QRect Inside(QRect ARect, const QRect& AArea);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  bool InNormalState() const;
  QWidget* FWindow;
  QRect FNormal;
};
