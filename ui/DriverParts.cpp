/*
 * Three helpers for the output pages: a read-only log view that drops lines while it cannot be
 * seen and carries a Clear / Reset Driver pop-up, a pair of spin boxes whose move runs after a
 * delay, and an object that ticks a callback only while its widget is shown. Both timers come from
 * AEngine.Platform().Timers, so their timing follows that factory.
 */
#include "ui/DriverParts.h"

#include "app/Engine.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

TDriverLogMemo::TDriverLogMemo(QWidget* AParent, const QString& AName, std::function<void()> AResetDriver)
    : QPlainTextEdit(AParent) {
  setObjectName(AName);
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // A fixed-width font with no wrapping keeps each logged line on one row.
  setFont(QFont(QStringLiteral("Monospace"), 9));
  setPlainText(InitialText());
  setContextMenuPolicy(Qt::CustomContextMenu);
  FPopup = new QMenu(this);
  // The pop-up's name replaces the first three characters of AName, so "memMouse" gives
  // "pumMouse".
  FPopup->setObjectName(QStringLiteral("pum") + AName.mid(3));
  connect(FPopup->addAction(QStringLiteral("Clear")), &QAction::triggered, this, &QPlainTextEdit::clear);
  connect(FPopup->addAction(QStringLiteral("Reset Driver")), &QAction::triggered, this, std::move(AResetDriver));
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { FPopup->popup(viewport()->mapToGlobal(APos)); });
}

void TDriverLogMemo::AddLine(const QString& ALine) {
  // Filling a memo nobody sees costs time in the middle of a macro's moves.
  if (!isVisible() || window()->isMinimized()) return;
  appendPlainText(QStringLiteral("> ") + ALine);
}

TMouseTester::TMouseTester(TEngine& AEngine, QWidget* AParent, const QString& APrefix, const QString& ACaption, int AMin,
                           int AMax, int ADefault, TMoveFn AMove)
    : QWidget(AParent) {
  // Both spin boxes get the same range and default; QSpinBox clamps a default that falls outside
  // AMin..AMax.
  const auto newSpin = [&](const QString& AName) {
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QStringLiteral("se") + APrefix + AName);
    spin->setRange(AMin, AMax);
    spin->setValue(ADefault);
    return spin;
  };
  FX = newSpin(QStringLiteral("X"));
  FY = newSpin(QStringLiteral("Y"));
  FButton = new QPushButton(ACaption, this);
  FButton->setObjectName(QStringLiteral("btn") + APrefix + QStringLiteral("Move"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("X"), this), 0, 0);
  layout->addWidget(FX, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Y"), this), 1, 0);
  layout->addWidget(FY, 1, 1);
  layout->addWidget(FButton, 2, 0, 1, 2);
  layout->setColumnStretch(1, 1);

  // The values are read when the timer fires, as the move is made.
  FDelay = AEngine.Platform().Timers->CreateTimer(true, [this, AMove = std::move(AMove)] { AMove(FX->value(), FY->value()); });
  // The delay counts from the release, not the press, so the 500 ms of ReleaseDelay begin once the
  // button has been let go.
  connect(FButton, &QPushButton::released, this, [this] { FDelay->Start(ReleaseDelay); });
}

TWhileShownTimer::TWhileShownTimer(TEngine& AEngine, QWidget* AWidget, std::chrono::milliseconds AInterval,
                                   std::function<void()> ATick)
    : QObject(AWidget), FInterval(AInterval), FTick(std::move(ATick)) {
  FTimer = AEngine.Platform().Timers->CreateTimer(false, [this, &AEngine, AWidget] {
    // Nobody sees a minimised window, and nothing is refreshed once closing
    // began (the devices are being let go).
    if (!AEngine.CloseAttempted() && !AWidget->window()->isMinimized()) FTick();
  });
  AWidget->installEventFilter(this);
  // A widget already visible gets no Show event, so the timer starts here, without the immediate
  // tick that a Show gives.
  if (AWidget->isVisible()) FTimer->Start(FInterval);
}

bool TWhileShownTimer::eventFilter(QObject*, QEvent* AEvent) {
  // Show and Hide arrive as the widget's page becomes current or stops being current.
  if (AEvent->type() == QEvent::Show) {
    FTick();  // at once: the page shows no stale values until the first tick
    FTimer->Start(FInterval);
  } else if (AEvent->type() == QEvent::Hide) {
    FTimer->Stop();
  }
  // Returning false lets the widget still handle its own show and hide events.
  return false;
}
