#pragma once

#include <QTabWidget>

class QMenu;
class QObject;
class QPlainTextEdit;
class TEngine;

// The "Notes" page: the current profile's notes, stored when the field is
// left or "Save" is chosen in its pop-up menu.
class TNotesPanel final : public QTabWidget {
  Q_OBJECT
public:
  TNotesPanel(TEngine& AEngine, QWidget* AParent);
  ~TNotesPanel() override;

  // Shows the current profile's notes; disabled without a profile.
  void Refresh();
  // Copies the field into the current profile's notes and saves the profile.
  void Store();
  void ShowProfileNotes() { setCurrentIndex(0); }

private:
  TEngine& FEngine;
  QPlainTextEdit* memNotes;
  QMenu* pumNotes;
  QObject* FStoreOnLeave;
};
