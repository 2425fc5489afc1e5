#pragma once

#include "core/AxisCommon.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

// "Select Axis": the source axes on offer, the first one selected. "Ok" needs
// a selection and a double click is "Ok"; "Clear" closes as "Ok" with the
// clear flag; "Cancel" and Escape close without a result.
class TfrmSelectAxis final : public QDialog {
  Q_OBJECT
public:
  TfrmSelectAxis(QWidget* AParent, const QString& ACaption, std::vector<TExistingAxisItem> AItems);

  // The chosen item; nullptr when none is selected or after "Clear".
  TExistingAxisItem* Selected();
  bool Clear() const { return FClear; }

  QListWidget* lbAxes;
  QPushButton* btnOk;
  QPushButton* btnClear;
  QPushButton* btnCancel;

private:
  std::vector<TExistingAxisItem> FItems;
  bool FClear = false;
};
