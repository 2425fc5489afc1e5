/*
 * Builds the Output page for the relative mouse driver: a memo given a callback that resets the
 * driver links' relative mouse part, and a tester whose steps are logged as "X, Y" and then sent
 * as a relative move.
 */
#include "ui/MouseRelPage.h"

#include "app/Engine.h"
#include "ui/DriverParts.h"
#include "ui/PanelParts.h"

#include <QGroupBox>
#include <QVBoxLayout>

TMouseRelPage::TMouseRelPage(TEngine& AEngine, QWidget* AParent) : QWidget(AParent) {
  TDriverLinks& links = AEngine.DriverLinks();
  memMouseRel = new TDriverLogMemo(this, QStringLiteral("memMouseRel"), [&links] { links.MouseRel().Reset(); });
  // Steps range from -127 to 127 and start at 10.
  FTester = new TMouseTester(AEngine, this, QStringLiteral("Rel"), QStringLiteral("Move Cursor by X,Y"), -127, 127, 10,
                             [&links](int AX, int AY) {
                               links.MouseRelActivity(QStringLiteral("%1, %2").arg(AX).arg(AY));
                               links.SendMouseRel(0, AX, AY);
                             });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(NewGroup(this, QStringLiteral("Tester"), FTester));
  layout->addWidget(NewGroup(this, QStringLiteral("Activity"), memMouseRel), 1);
}
