#pragma once

#include <QAction>
#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QMenu;
class QMenuBar;
class QWidget;

// The window's named actions and menus. Each is made here once, with its
// object name, as a child of the owner window: the menu bar, the pop-ups and
// the buttons of every panel share one action, and tests and the enabling
// rules find it by name. Main thread only.
class TActionRegistry final {
public:
  explicit TActionRegistry(QWidget* AOwner) : FOwner(AOwner) {}

  // A new action, disabled unless AEnabled, appended to AMenu when given.
  QAction* Add(QMenu* AMenu, const QString& AName, const QString& ACaption, bool AEnabled = false);
  // One action a (name, caption) entry, in this order; as Add.
  void AddEach(QMenu* AMenu, std::initializer_list<std::pair<const char*, const char*>> AEntries);
  QMenu* AddMenu(QMenuBar* ABar, const QString& AName, const QString& ATitle);
  QMenu* AddMenu(QMenu* AParent, const QString& AName, const QString& ATitle);
  // nullptr when there is none of that name.
  QAction* Action(const QString& AName) const { return FActions.value(AName); }
  QMenu* Menu(const QString& AName) const { return FMenus.value(AName); }

  // Runs AHandler (a function, or a method of AContext) on every trigger of
  // AName, while AContext lives; the action is made without a caption when it
  // is missing. From then on the action follows the enabling rules.
  template <typename ContextT, typename FnT>
  QAction* Wire(const QString& AName, ContextT* AContext, FnT AHandler) {
    QAction* action = Action(AName);
    if (action == nullptr) action = Add(nullptr, AName, QString());
    QObject::connect(action, &QAction::triggered, AContext, std::move(AHandler));
    if (!FWired.contains(AName)) FWired << AName;
    return action;
  }
  // The actions with a handler, in the order they were wired: only these
  // follow the enabling rules; the rest keep the state they were made with.
  const QStringList& Wired() const { return FWired; }

  // Triggers AName when AGate (AName itself when empty) is enabled; true when it ran.
  bool TriggerIfEnabled(const QString& AName, const QString& AGate = QString()) const;

private:
  QWidget* FOwner;
  QHash<QString, QAction*> FActions;
  QHash<QString, QMenu*> FMenus;
  QStringList FWired;
};
