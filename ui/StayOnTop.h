#pragma once

#include <QObject>

class QWidget;

// Keeps AWindow above all other windows while wanted, except while a modal
// dialog of the program blocks it: the dialog must not hide below it. One
// mechanism for every dialog, from Qt's WindowBlocked and WindowUnblocked
// events; nested dialogs change nothing until the last one closes.
// Main thread only.
class TStayOnTop final : public QObject {
public:
  explicit TStayOnTop(QWidget* AWindow);

  void SetWanted(bool AWanted);
  bool Wanted() const { return FWanted; }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Apply();
  QWidget* FWindow;
  bool FWanted = false;
  bool FBlocked = false;
};

// Puts AWindow on top of all others, or takes it off. A shown window changes
// in place: its native window is kept (on X11 the window manager is asked
// through _NET_WM_STATE), so it neither blinks nor moves.
void SetKeptOnTop(QWidget* AWindow, bool AOnTop);
