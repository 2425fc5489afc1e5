/*
 * Builds the Output page for the absolute mouse driver: an activity memo given a callback that
 * resets the driver links' absolute mouse part, a tester that logs and sends absolute coordinates,
 * and two labels that a timer fills with the pointer's desktop position. Every part works through
 * the engine's driver links; links names that object, so the lambdas keep reaching it after the
 * constructor has returned.
 */
#include "ui/MouseAbsPage.h"

#include "app/Engine.h"
#include "ui/DriverParts.h"
#include "ui/PanelParts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TMouseAbsPage::TMouseAbsPage(TEngine& AEngine, QWidget* AParent) : QWidget(AParent), FEngine(AEngine) {
  TDriverLinks& links = FEngine.DriverLinks();
  memMouseAbs = new TDriverLogMemo(this, QStringLiteral("memMouseAbs"), [&links] { links.MouseAbs().Reset(); });
  // The tester's values run from 0 to 32767 and start at 16384, the middle of that range; each
  // chosen point is first written to the activity log as "X, Y", then sent.
  FTester = new TMouseTester(FEngine, this, QStringLiteral("Abs"), QStringLiteral("Move Cursor to Abs Coords"), 0, 32767,
                             16384, [&links](int AX, int AY) {
                               links.MouseAbsActivity(QStringLiteral("%1, %2").arg(AX).arg(AY));
                               links.SendMouseAbs(0, AX, AY);
                             });

  auto* position = new QWidget(this);
  lblCursorX = new QLabel(position);
  lblCursorX->setObjectName(QStringLiteral("lblCursorX"));
  lblCursorY = new QLabel(position);
  lblCursorY->setObjectName(QStringLiteral("lblCursorY"));
  auto* positionLayout = new QFormLayout(position);
  positionLayout->setContentsMargins(0, 0, 0, 0);
  positionLayout->addRow(QStringLiteral("X"), lblCursorX);
  positionLayout->addRow(QStringLiteral("Y"), lblCursorY);

  // One above the other: side by side the captions are cut off in a narrow left panel.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(NewGroup(this, QStringLiteral("Tester"), FTester));
  layout->addWidget(NewGroup(this, QStringLiteral("Current Desktop Cursor Position"), position));
  layout->addWidget(NewGroup(this, QStringLiteral("Activity"), memMouseAbs), 1);

  // Each tick calls ShowCursorPos, which writes the pointer's x and y as plain decimal numbers
  // into the two labels.
  tmrCursorPos = new TWhileShownTimer(FEngine, this, CursorInterval, [this] { ShowCursorPos(); });
}

void TMouseAbsPage::ShowCursorPos() {
  const QPoint pos = FEngine.DriverLinks().PointerAbs();
  lblCursorX->setText(QString::number(pos.x()));
  lblCursorY->setText(QString::number(pos.y()));
}
