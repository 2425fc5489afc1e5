#pragma once

// The small dialogs the script editors open. Each takes its presets in the
// constructor and hands back what the editor needs to build the command line;
// the line itself is built by the caller. Main thread only.

#include "core/ScriptRules.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;

// ---------------------------------------------------------------- send UDP


// "Send UDP": address (at most 64 characters), port 1..65535 and payload as
// hexadecimal text (at most 256 characters, so 128 bytes).
class TfrmSendUDP final : public QDialog {
  Q_OBJECT
public:
  // AStoredAddress is the address as it stands in a line (shown with ":" for #1).
  TfrmSendUDP(QWidget* AParent, const QString& AStoredAddress = QStringLiteral("127.0.0.1"), int APort = 50000,
              const QString& AData = QStringLiteral("01FF7E"));
  QString Address() const;         // trimmed, as typed (":" kept)
  QString AddressForLine() const;  // SendUdpAddressForLine(Address())
  int Port() const;                // 1..65535
  QString Data() const;            // trimmed, upper-case hexadecimal text

  QLineEdit* edtDestAddress;
  QSpinBox* sePort;
  QLineEdit* edtData;
  QPushButton* btnOk;
  QPushButton* btnCancel;
};

// ---------------------------------------------------------------- mouse moves

// "Mouse Move (Absolute)": buttons before the move (cbAction2), the target on
// the absolute scale 0..32767 (seX, seY), buttons after the move (cbAction1)
// and the press duration in ms (10..60000). While the dialog is shown, a 30 ms
// timer copies the pointer position on the absolute scale into X and Y as long
// as Shift is held.
class TfrmMouseMove final : public QDialog {
  Q_OBJECT
public:
  TfrmMouseMove(QWidget* AParent, int AX = 16384, int AY = 16384, int AAction2 = 0, int AAction1 = 0,
                int APressDuration = 50);
  int X() const;
  int Y() const;
  int Action1() const;  // after the move, 0..6
  int Action2() const;  // before the move, 0..6
  int PressDuration() const;

  // The sources the pointer timer reads; the defaults are QCursor::pos(), the
  // union of every screen's geometry and QGuiApplication::queryKeyboardModifiers().
  void SetCursorSource(std::function<QPoint()> ASource) { FCursorPos = std::move(ASource); }
  void SetDesktopSource(std::function<QRect()> ASource) { FDesktop = std::move(ASource); }
  void SetModifierSource(std::function<Qt::KeyboardModifiers()> ASource) { FModifiers = std::move(ASource); }
  // One tick of tmrCursor.
  void tmrCursorTimer();

  QLabel* lblExplanation;
  QComboBox* cbAction2;
  QSpinBox* seX;
  QSpinBox* seY;
  QComboBox* cbAction1;
  QSpinBox* sePressDuration;
  QTimer* tmrCursor;  // 30 ms, running while shown
  QPushButton* btnOk;
  QPushButton* btnCancel;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;

private:
  std::function<QPoint()> FCursorPos;
  std::function<QRect()> FDesktop;
  std::function<Qt::KeyboardModifiers()> FModifiers;
};

// "Mouse Move (Relative)": the same with a distance of -127..127 on each axis
// and no pointer sampling.
class TfrmMouseMoveRel final : public QDialog {
  Q_OBJECT
public:
  TfrmMouseMoveRel(QWidget* AParent, int AX = 10, int AY = 10, int AAction2 = 0, int AAction1 = 0,
                   int APressDuration = 50);
  int X() const;
  int Y() const;
  int Action1() const;
  int Action2() const;
  int PressDuration() const;

  QLabel* lblExplanation;
  QComboBox* cbAction2;
  QSpinBox* seX;
  QSpinBox* seY;
  QComboBox* cbAction1;
  QSpinBox* sePressDuration;
  QPushButton* btnOk;
  QPushButton* btnCancel;
};

// ---------------------------------------------------------------- keyboard text


// "Keyboard Text": the text of a KEYBOARD_TEXT line (one line, at most 1000
// characters), its key-down delay (10..60000 ms) and interkey delay
// (10..300000 ms). A double click on a key name appends it in braces.
class TfrmKeyboardText final : public QDialog {
  Q_OBJECT
public:
  static constexpr int MaxTextLength = 1000;
  TfrmKeyboardText(QWidget* AParent, const QString& AText = QString(), int AKeyDownDelay = 100,
                   int AInterkeyDelay = 100);
  QString Text() const;
  int KeyDownDelay() const;
  int InterkeyDelay() const;
  // Appends "{" + AName + "}" to the end of the text when it fits.
  void AppendKeyName(const QString& AName);

  QPlainTextEdit* memText;
  QSpinBox* spnDownDelay;
  QSpinBox* spnInterkeyDelay;
  QListWidget* lbSpecials;
  QPushButton* btnOk;
  QPushButton* btnCancel;

protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Normalise();
};

// ---------------------------------------------------------------- select macro

// "Select Macro": one column "Name". AMacroNames are the profile's macros in
// the order of its (already sorted) macro list, so a row is a macro's index.
class TfrmSelectMacro final : public QDialog {
  Q_OBJECT
public:
  TfrmSelectMacro(QWidget* AParent, const QStringList& AMacroNames);
  // Valid after "Ok": the selected row and its name; -1 and empty otherwise.
  int MacroID() const { return FMacroID; }
  QString MacroName() const { return FMacroName; }

  QTreeWidget* lvMacros;
  QPushButton* btnOk;
  QPushButton* btnCancel;

private:
  void Confirm();
  int FMacroID = -1;
  QString FMacroName;
};

// ---------------------------------------------------------------- output joystick

// "Select Output Joystick Button": button 1..127 and the down delay
// 10..99999 ms (steps of 100).
class TfrmSelectOutputButton final : public QDialog {
  Q_OBJECT
public:
  TfrmSelectOutputButton(QWidget* AParent, int AButtonNumber = 1, int ADownDelay = 200);
  int ButtonNumber() const;
  QString ButtonStr() const;  // "B%.3d", e.g. "B005"
  int DownDelay() const;

  QSpinBox* seButton;
  QSpinBox* seDownDelay;
  QPushButton* btnOk;
  QPushButton* btnCancel;
};

// "Select Output Joystick Hat": the positions "H000".."H315" and the down
// delay 10..99999 ms (steps of 100). "Ok" needs a selected position.
class TfrmSelectOutputHat final : public QDialog {
  Q_OBJECT
public:
  TfrmSelectOutputHat(QWidget* AParent, int AHatNum = 0, int ADownDelay = 200);
  int HatNum() const;  // 0..7, -1 when none is selected
  int DownDelay() const;

  QListWidget* lbHats;
  QSpinBox* seDownDelay;
  QPushButton* btnOk;
  QPushButton* btnCancel;
};

// "Select Curve Group": AGroups are the qualified group names ("[DxWare].x",
// "[device].x"); APreselect (when found) is selected. "Ok" needs a selection;
// a double click is "Ok".
class TfrmSelectCurveGroup final : public QDialog {
  Q_OBJECT
public:
  TfrmSelectCurveGroup(QWidget* AParent, const QStringList& AGroups, const QString& APreselect = QString());
  QString CurveGroupName() const;  // the selected name, empty when none

  QListWidget* lbCurveGroups;
  QPushButton* btnOk;
  QPushButton* btnCancel;
};

// ---------------------------------------------------------------- key picker

// "Enter VKey": five sorted lists of keys; a double click picks one and
// closes the dialog (accepted). "Cancel" and Escape close it without a pick.
class TfrmEnterVKey final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEnterVKey(QWidget* AParent);
  // The key text of the pick: "{" + name + "}" for special and function keys,
  // the letter or digit itself otherwise; empty without a pick.
  QString SelectedKey() const { return FSelectedKey; }

  QListWidget* lbSpecialKeys;
  QListWidget* lbUpperCase;
  QListWidget* lbLowerCase;
  QListWidget* lbDigits;
  QListWidget* lbFunctionKeys;
  QPushButton* btnCancel;

private:
  void Pick(QListWidgetItem* AItem, bool ABraces);
  QString FSelectedKey;
};

// ---------------------------------------------------------------- keyboard driver text

// Sends a text to the virtual keyboard (text, key-down delay ms, interkey
// delay ms); the caller adds the profile target and its activation delay.
using TKeyboardDriverTest = std::function<void(const QString& AText, int ADownDelay, int AInterkeyDelay)>;

// The keyboard driver's text editor ("Keyboard Text"): the text of a
// KEYBOARDDRV_TEXT line with the key and special token lists, the two delays
// (10..60000 and 10..300000 ms) and "Test".
class TfrmKeyboardDriverText final : public QDialog {
  Q_OBJECT
public:
  TfrmKeyboardDriverText(QWidget* AParent, const QString& AText = QString(), int ADownDelay = 100,
                         int AInterkeyDelay = 100, TKeyboardDriverTest ATest = {});
  // The memo's lines joined with carriage return + line feed.
  QString Text() const;
  int DownDelay() const;
  int InterkeyDelay() const;
  // Inserts "[" + selected key + ASuffix at the cursor ("_DNUP]", "_DN]" or
  // "_UP]"); nothing without a selection or for a separator.
  void InsertKeyToken(const QString& ASuffix);

  QPlainTextEdit* memText;
  QSpinBox* spnDownDelay;
  QSpinBox* spnInterkeyDelay;
  QListWidget* lbKeys;
  QPushButton* btnDNUP;
  QPushButton* btnDN;
  QPushButton* btnUP;
  QListWidget* lbSpecials;
  QPushButton* btnTest;
  QTimer* tmrTestSend;    // 250 ms, one shot: sends the text
  QTimer* tmrTestEnable;  // 2000 ms, one shot: enables "Test" again
  QPushButton* btnOk;
  QPushButton* btnCancel;

private:
  TKeyboardDriverTest FTest;
};
