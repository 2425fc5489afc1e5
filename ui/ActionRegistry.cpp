/*
 * Creates actions and menus, gives each its object name and keeps it in a hash under that name for
 * lookup. Actions are triggered by name only while a gate action is enabled.
 */
#include "ui/ActionRegistry.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>

QAction* TActionRegistry::Add(QMenu* AMenu, const QString& AName, const QString& ACaption, bool AEnabled) {
  auto* action = new QAction(ACaption, FOwner);
  action->setObjectName(AName);
  action->setEnabled(AEnabled);
  if (AMenu != nullptr) AMenu->addAction(action);
  // QHash::insert replaces an entry of the same name; the earlier action remains a child of the
  // owner.
  FActions.insert(AName, action);
  return action;
}

void TActionRegistry::AddEach(QMenu* AMenu, std::initializer_list<std::pair<const char*, const char*>> AEntries) {
  for (const auto& [name, caption] : AEntries) Add(AMenu, QLatin1String(name), QLatin1String(caption));
}

QMenu* TActionRegistry::AddMenu(QMenuBar* ABar, const QString& AName, const QString& ATitle) {
  QMenu* menu = ABar->addMenu(ATitle);
  menu->setObjectName(AName);
  FMenus.insert(AName, menu);
  return menu;
}

QMenu* TActionRegistry::AddMenu(QMenu* AParent, const QString& AName, const QString& ATitle) {
  QMenu* menu = AParent->addMenu(ATitle);
  menu->setObjectName(AName);
  FMenus.insert(AName, menu);
  return menu;
}

bool TActionRegistry::TriggerIfEnabled(const QString& AName, const QString& AGate) const {
  const QAction* gate = Action(AGate.isEmpty() ? AName : AGate);
  QAction* action = Action(AName);
  // Only the gate's enabled state is checked; when a separate gate is named, the action's own
  // state does not matter.
  if (gate == nullptr || action == nullptr || !gate->isEnabled()) return false;
  action->trigger();
  return true;
}
