#pragma once

#include "app/ProfileOperations.h"
#include "core/SKWProfile.h"

#include <QTreeWidget>

#include <functional>

class QMenu;
class TActionRegistry;

// What a curve group list works on: the profile's own (3D mouse) groups, or
// those of one device. A position is one in the order of SortedNames().
class ICurveGroups {
public:
  virtual ~ICurveGroups() = default;
  // Sorts the groups and hands back their names in order; empty without a profile.
  virtual QStringList SortedNames() = 0;
  // Position of the group named AName, or -1.
  virtual int IndexOf(const QString& AName) const = 0;
  // The group at AIndex; nullptr when there is none.
  virtual const TCurveGroup* Group(int AIndex) const = 0;
  virtual TOutcome New(const QString& AName) = 0;
  virtual TOutcome Duplicate(int AIndex, const QString& AName) = 0;
  virtual TOutcome Rename(int AIndex, const QString& AName) = 0;
  virtual void Delete(int AIndex) = 0;
};

// The names and words of one curve group list.
struct TCurveGroupListSetup {
  QString ObjectName;
  // The registry's actions the list runs and shows in its pop-up menu.
  QString NewAction, RenameAction, DuplicateAction, DeleteAction;
  // The captions of the name prompts and of the delete question.
  QString NewCaption, RenameCaption, DuplicateCaption, DeleteCaption;
  QString NewPrompt;  // also the duplicate's
  QString RenamePrompt;
  QString DeleteQuestion;
};

// A list of curve groups with the four operations New, Rename, Duplicate and
// Delete: through its actions, its pop-up menu, a double click (rename) and
// the keys Delete and Return. Main thread only.
class TCurveGroupList final : public QTreeWidget {
  Q_OBJECT
public:
  TCurveGroupList(ICurveGroups& AGroups, TActionRegistry& AActions, TCurveGroupListSetup ASetup, QWidget* AParent);

  // Lists the groups anew and selects ASelectName (the first group when it is
  // empty or unknown).
  void Refresh(const QString& ASelectName);
  // Position of the selected group; -1 when none.
  int SelectedGroup() const;

signals:
  // Another group is selected, or the list was made anew.
  void CurrentGroupChanged();
  // The list was made anew: what the enabling rules look at may have changed.
  void Listed();

private:
  QString SelectedName() const;
  void NewGroup();
  void DuplicateGroup();
  void RenameGroup();
  void DeleteGroup();
  // Asks for a name (starting with AName), runs AOperation with it, shows its
  // outcome and lists the groups anew with the group of that name selected;
  // with AKeep when the operation failed. The box hands back the name trimmed.
  void AskAndApply(const QString& ACaption, const QString& APrompt, QString AName, const QString& AKeep,
                   const std::function<TOutcome(const QString&)>& AOperation);

  ICurveGroups& FGroups;
  TActionRegistry& FActions;
  TCurveGroupListSetup FSetup;
  QMenu* pumCurveGroups;
};
