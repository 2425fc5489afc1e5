/*
 * Filters key presses on one widget and runs the action bound to the pressed key when that
 * binding's gate action is enabled, and decides whether the key is consumed.
 */
#include "ui/KeysRunActions.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

TKeysRunActions::TKeysRunActions(QWidget* AWidget, std::vector<TBinding> ABindings, TKeep AKeep)
    : QObject(AWidget), FBindings(std::move(ABindings)), FKeep(AKeep) {
  AWidget->installEventFilter(this);
}

std::vector<TKeysRunActions::TBinding> TKeysRunActions::ListKeys(QAction* ADelete, QAction* AOpen) {
  return {{Qt::Key_Delete, ADelete}, {Qt::Key_Return, AOpen}, {Qt::Key_Enter, AOpen}};
}

bool TKeysRunActions::eventFilter(QObject*, QEvent* AEvent) {
  if (AEvent->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(AEvent)->key();
  for (const TBinding& binding : FBindings) {
    if (binding.Key != key) continue;
    // Only the first binding with a matching key is used. When the gate is disabled, the action is
    // not triggered, and the key is consumed only under kaAlways.
    const bool open = (binding.Gate != nullptr ? binding.Gate : binding.Action)->isEnabled();
    if (open) binding.Action->trigger();
    return open || FKeep == TKeep::kaAlways;
  }
  return false;
}
