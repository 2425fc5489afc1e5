/*
 * Shows the current profile's notes in one text field on a single "Profile" tab. Refresh fills the
 * field and enables it only when a profile exists; Store, run when the field loses the focus or on
 * the pop-up's "Save", writes the lines back through the engine's profile operations.
 */
#include "ui/NotesPanel.h"

#include "app/Engine.h"
#include "ui/RunOnFocusOut.h"

#include <QMenu>
#include <QPlainTextEdit>

TNotesPanel::TNotesPanel(TEngine& AEngine, QWidget* AParent) : QTabWidget(AParent), FEngine(AEngine) {
  setObjectName(QStringLiteral("pcNotes"));
  memNotes = new QPlainTextEdit(this);
  memNotes->setObjectName(QStringLiteral("memNotes"));
  memNotes->setEnabled(false);
  memNotes->setContextMenuPolicy(Qt::CustomContextMenu);
  addTab(memNotes, QStringLiteral("Profile"));

  FStoreOnLeave = new TRunOnFocusOut(memNotes, [this] { Store(); });
  pumNotes = new QMenu(memNotes);
  connect(pumNotes->addAction(QStringLiteral("Save")), &QAction::triggered, this, &TNotesPanel::Store);
  // The request's point is in viewport coordinates, so it is mapped to the screen from the
  // viewport, not from the field.
  connect(memNotes, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { pumNotes->popup(memNotes->viewport()->mapToGlobal(APos)); });
}

// The field may still lose the focus while the page goes.
TNotesPanel::~TNotesPanel() { delete FStoreOnLeave; }

void TNotesPanel::Refresh() {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  memNotes->setEnabled(profile != nullptr);
  memNotes->setPlainText(profile != nullptr ? profile->Notes.join(QLatin1Char('\n')) : QString());
}

void TNotesPanel::Store() {
  if (FEngine.Profiles().Current() == nullptr || !memNotes->isEnabled()) return;
  QStringList lines = memNotes->toPlainText().split(QLatin1Char('\n'));
  // Splitting an empty field gives one empty line; clearing it stores no notes rather than one
  // blank line.
  if (lines.size() == 1 && lines[0].isEmpty()) lines.clear();
  FEngine.Profiles().SetNotes(lines);
}
