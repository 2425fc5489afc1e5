#pragma once

#include <QString>

class QWidget;

// The main window's message boxes.
class bwkTDialogSimpleMessage {
public:
  // An error: caption, text and "Ok".
  static void ShowError(QWidget* AOwner, const QString& ACaption, const QString& AText);
  // A question with an extra line and "Yes"/"No"; true on "Yes".
  static bool Ask(QWidget* AOwner, const QString& ACaption, const QString& AText, const QString& AExtra);
};
