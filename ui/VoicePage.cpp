#include "ui/VoicePage.h"

#include "ui/PanelParts.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TVoicePage::TVoicePage(QWidget* AParent) : QWidget(AParent) {
  auto* layout = new QVBoxLayout(this);
  auto* level = new QProgressBar(this);
  level->setObjectName(QStringLiteral("pbVoiceLevel"));
  level->setTextVisible(false);
  level->setMaximumHeight(8);
  level->setValue(0);
  layout->addWidget(level);
  layout->addWidget(NewList(this, QStringLiteral("lvVoiceCommands"), {QStringLiteral("Voice Commands")}));
  auto* copy = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
  copy->setEnabled(false);
  layout->addWidget(copy, 0, Qt::AlignRight);
}
