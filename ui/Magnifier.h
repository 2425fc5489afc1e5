#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// View > "Magnifier": a small frameless window beside the pointer, above all
// others, that shows the screen around the pointer enlarged and follows it.
// Its timer runs only while it is shown. Where the program cannot read the
// screen (no X11 display: Wayland, the offscreen platform) the window says so
// instead. Hidden with the window that owns it. Main thread only.
class TMagnifier final : public QWidget {
  Q_OBJECT
public:
  static constexpr int Zoom = 3;
  static constexpr int Radius = 40;           // pixels of the screen each side of the pointer
  static constexpr int FollowInterval = 40;   // ms between two looks at the pointer
  static constexpr int PointerGap = 16;       // pixels between the grabbed square and the window

  explicit TMagnifier(QWidget* AOwner);

  // Shown at the pointer when hidden, else hidden.
  void Toggle();
  bool Following() const { return FTimer.isActive(); }
  // Empty where the screen can be read; else why not, as the window shows it.
  static QString CannotGrabReason();
  // Where the window goes for a pointer at APointer on a screen of AArea: to the
  // lower right of the grabbed square, or mirrored where that leaves the screen.
  static QPoint PlaceFor(const QPoint& APointer, const QSize& ASize, const QRect& AArea);

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Follow();
  QTimer FTimer;
  QPixmap FView;
  QString FReason;
};
