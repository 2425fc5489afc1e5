#pragma once

#include <QGroupBox>

class QComboBox;
class QMenu;
class TActionRegistry;
class TEngine;

// The group "Profile": the profile box with its pop-up menu, and the profile
// actions (New, Rename, Duplicate, Delete, Explore, Edit Target, Import,
// Backup). Selecting a profile in the box loads it.
class TProfileBox final : public QGroupBox {
  Q_OBJECT
public:
  TProfileBox(TEngine& AEngine, TActionRegistry& AActions, QWidget* AParent);

  // Lists the profiles anew with the current one selected.
  void Refresh();
  int Count() const;

signals:
  // The profiles or the current profile changed: every view shows it anew.
  void ProfilesChanged();
  // The current profile's target changed.
  void TargetChanged();
  // Another profile is about to be loaded: what is being edited is to be kept first.
  void AboutToSelect();
  // A tutorial profile was loaded: it opens on its notes.
  void TutorialSelected();

private:
  void Wire();
  // After an operation begun at profile generation AGeneration.
  void Finish(int AGeneration);
  void SelectProfile(int AIndex);
  void NewProfile();
  void RenameProfile();
  void DuplicateProfile();
  void DeleteProfile();
  void ExploreProfile();
  void EditTarget();
  void ImportProfiles();
  void BackupProfiles();

  TEngine& FEngine;
  TActionRegistry& FActions;
  QComboBox* cbProfiles;
  QMenu* pumProfile;
};
