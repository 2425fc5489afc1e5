#pragma once

#include "app/TriggerDispatch.h"
#include "core/ButtonMovement.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The button capture dialog: the controller's buttons fill its read-only
// field through Add while it is shown. "Ok" takes only a non-empty field;
// "Clear" empties the field, except in mode stButton, where it closes with
// the clear flag set; "Cancel" and Escape close without a result.
class TfrmSelectButtons final : public QDialog, public IButtonCapture {
  Q_OBJECT
public:
  // With ADispatch the devices' presses reach Add while the dialog is shown.
  explicit TfrmSelectButtons(QWidget* AParent, TButtonSelectType AMode = TButtonSelectType::stDown,
                             TTriggerDispatch* ADispatch = nullptr);
  ~TfrmSelectButtons() override;

  TButtonSelectType Mode() const override { return FMode; }
  void SetMode(TButtonSelectType AMode);
  // The accepted text; empty until "Ok".
  QString Button() const { return FButton; }
  // Set when "Clear" closed the dialog in mode stButton.
  bool Clear() const { return FClear; }
  // A press while the dialog is shown: AButton replaces the field.
  void Add(const QString& AButton) override;

  QLabel* lblInstruction;
  QLineEdit* txtButton;
  QPushButton* btnOk;
  QPushButton* btnClear;
  QPushButton* btnCancel;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;

private:
  TTriggerDispatch* FDispatch;
  TButtonSelectType FMode;
  QString FButton;
  bool FClear = false;
};
