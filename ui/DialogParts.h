#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <initializer_list>

// The "Ok", "Clear", "Cancel" row of a selection dialog, "Ok" the default.
struct TOkClearCancel {
  explicit TOkClearCancel(QWidget* AParent) {
    const auto make = [AParent](const char* ACaption, const char* AName) {
      auto* button = new QPushButton(QLatin1String(ACaption), AParent);
      button->setObjectName(QLatin1String(AName));
      return button;
    };
    Ok = make("Ok", "btnOk");
    Clear = make("Clear", "btnClear");
    Cancel = make("Cancel", "btnCancel");
    Ok->setDefault(true);
  }
  QPushButton* Ok;
  QPushButton* Clear;
  QPushButton* Cancel;
};

// "Ok" (the default) and "Cancel" of ADialog, accepting and rejecting it.
struct TOkCancel {
  explicit TOkCancel(QDialog* ADialog) {
    Ok = new QPushButton(QStringLiteral("Ok"), ADialog);
    Ok->setObjectName(QStringLiteral("btnOk"));
    Ok->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), ADialog);
    Cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(Ok, &QPushButton::clicked, ADialog, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, ADialog, &QDialog::reject);
  }
  QPushButton* Ok;
  QPushButton* Cancel;
};

// The buttons of a dialog, right-aligned in one row.
inline QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> AButtons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* button : AButtons) row->addWidget(button);
  return row;
}
