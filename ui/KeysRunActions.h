#pragma once

#include <QObject>

#include <vector>

class QAction;
class QWidget;

// Keys on a widget run the window's actions: a key runs its action when the
// gate action (the action itself when none is given) is enabled. Modifiers
// are not looked at. Owned by the widget.
class TKeysRunActions final : public QObject {
public:
  struct TBinding {
    int Key;
    QAction* Action;
    QAction* Gate = nullptr;
  };
  // kaAlways: a bound key goes no further even when its gate is closed (a
  // list's own Space would flip the check box that the action guards).
  enum class TKeep { kaAlways, kaWhenRun };
  TKeysRunActions(QWidget* AWidget, std::vector<TBinding> ABindings, TKeep AKeep);
  // The keys of a list: Delete runs ADelete, Return and Enter run AOpen.
  static std::vector<TBinding> ListKeys(QAction* ADelete, QAction* AOpen);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  std::vector<TBinding> FBindings;
  TKeep FKeep;
};
