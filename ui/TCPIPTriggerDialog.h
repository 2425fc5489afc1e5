#pragma once

#include "core/TCPIPTriggerData.h"

#include <QColor>
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The colours "Copy Colors" keeps for "Paste Colors" for the whole run, as
// the trigger data holds them (red in the low byte): the main window's
// FCopiedButtonColor (black at first) and FCopiedTextColor (white).
struct TCopiedColors {
  int ButtonColor = TTCPIPTriggerData::Black;
  int TextColor = TTCPIPTriggerData::White;
};

// "TCP/IP Trigger": how the trigger's button looks on the remote app (title,
// description, button and text colour, shown at once in the preview), its
// place in the remote's grid and the remote device that shows it. Main
// thread only.
class TfrmTCPIPTrigger final : public QDialog {
  Q_OBJECT
public:
  // Filled from AData; order and device brought into 1..99 and 1..3.
  TfrmTCPIPTrigger(QWidget* AParent, TCopiedColors& ACopied, const TTCPIPTriggerData& AData);

  // What the fields hold now.
  TTCPIPTriggerData Data() const;
  QString Title() const;
  QString Desc() const;
  QColor ButtonColor() const { return FButtonColor; }
  QColor TextColor() const { return FTextColor; }
  void SetButtonColor(const QColor& AColor);
  void SetTextColor(const QColor& AColor);

  QLabel* lblInfo;
  QLineEdit* edtTitle;
  QLineEdit* edtDesc;
  QSpinBox* spnOrder;
  QSpinBox* spnDevice;
  QPushButton* cpButton;
  QPushButton* cpText;
  QPushButton* btnCopyColors;
  QPushButton* btnPasteColors;
  QFrame* pnlPreview;
  QLabel* lblPreviewTitle;
  QLabel* lblPreviewDesc;
  QPushButton* btnOk;
  QPushButton* btnCancel;

private:
  // A colour dialog over this one; the picked colour, or AColor when cancelled.
  QColor PickColor(const QColor& AColor, const QString& ACaption);
  void UpdatePreview();

  TCopiedColors& FCopied;
  QColor FButtonColor;
  QColor FTextColor;
};
