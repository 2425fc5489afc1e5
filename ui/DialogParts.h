#pragma once

#include <QHBoxLayout>
#include <QPushButton>

#include <initializer_list>

// The buttons of a dialog, right-aligned in one row.
inline QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> AButtons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* button : AButtons) row->addWidget(button);
  return row;
}
