#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// The string input box every name and number prompt uses.
class bwkTDialogInputString {
public:
  // ATexts[0] is the caption, the rest (joined by line breaks) the label.
  // AValue is the start text, shown as it is, and, on "Ok", the trimmed
  // result. AAllowedChars, when not empty, is the only set of characters
  // typing or pasting can add. "Ok" is enabled only while the trimmed text is
  // not empty (AAllowEmpty, kept for callers, does not change that); Escape
  // cancels. Returns true on "Ok".
  static bool Show(QWidget* AOwner, const QStringList& ATexts, QString& AValue, bool ANumbersOnly = false,
                   bool AAllowEmpty = false, const QString& AAllowedChars = QString(), int AMaxLength = 64);

  // The rules of the box, for tests and for the box itself.
  static QString FilterAllowed(const QString& AText, const QString& AAllowedChars);
  // ANew is AOld after one edit: the characters that edit added outside
  // AAllowedChars are dropped, those that were there before are kept.
  // AInsertEnd is set to the position just after what the edit added.
  static QString FilterInserted(const QString& AOld, const QString& ANew, const QString& AAllowedChars, int& AInsertEnd);
  static bool IsAcceptable(const QString& AText) { return !AText.trimmed().isEmpty(); }
  // Top-left corner that centres ABox over AOwner (halves rounded toward zero).
  static QPoint CentredOver(const QRect& AOwner, const QSize& ABox);
};

// The form of the box (public for tests that drive it).
class TfrmBWKInputBoxString final : public QDialog {
  Q_OBJECT
public:
  TfrmBWKInputBoxString(QWidget* AParent, const QStringList& ATexts, const QString& AValue,
                        const QString& AAllowedChars, int AMaxLength);
  QString Text() const;
  QLineEdit* txtMsg;
  QLabel* lblMsg;
  QPushButton* btnOk;
  QPushButton* btnCancel;

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  QString FAllowed;
  QString FText;  // the text after the last edit
};
