/*
 * Builds the modal dialogs that edit script commands: sending UDP data, absolute and relative
 * mouse moves, typed keyboard text, choosing a macro, joystick button, hat or curve group, a key
 * picker, and driver keyboard text. Each constructor creates named widgets through the helpers in
 * the anonymous namespace, lays them out with ButtonRow and wires Ok and Cancel. The caller runs
 * exec and then reads the values through getters such as X, Text or HatNum. Several dialogs keep
 * their input valid while it is typed: hex-only data, single-line text, and Ok enabled only when
 * something is selected. The two mouse move dialogs share their layout through BuildMouseMove.
 */
#include "ui/ScriptDialogs.h"

#include "core/MouseScale.h"
#include "core/ScriptCommand.h"
#include "ui/DialogParts.h"
#include "ui/LastRowOnEmpty.h"

#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sets the object name, so each button can later be looked up by name, for example with findChild.
QPushButton* NewButton(QWidget* AParent, const QString& ACaption, const char* AName) {
  auto* button = new QPushButton(ACaption, AParent);
  button->setObjectName(QLatin1String(AName));
  return button;
}

// The range is set before the value so that an out-of-range AValue is clamped into AMin..AMax. Set
// the other way round, the value would first be clamped to QSpinBox's default range of 0 to 99.
// AStep is the arrow-key increment, which is 100 for the joystick delays.
QSpinBox* NewSpin(QWidget* AParent, const char* AName, int AMin, int AMax, int AValue, int AStep = 1) {
  auto* spin = new QSpinBox(AParent);
  spin->setObjectName(QLatin1String(AName));
  spin->setRange(AMin, AMax);
  spin->setSingleStep(AStep);
  spin->setValue(AValue);
  return spin;
}

QListWidget* NewList(QWidget* AParent, const char* AName, const QStringList& AItems) {
  auto* list = new QListWidget(AParent);
  list->setObjectName(QLatin1String(AName));
  list->addItems(AItems);
  return list;
}

// Sorted as text, ignoring letter case ("F1", "F10", "F11", "F12", "F2", ...).
QStringList SortedAsText(QStringList AItems) {
  // The sort is stable, so items that differ only in letter case keep their given order.
  std::stable_sort(AItems.begin(), AItems.end(),
                   [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  return AItems;
}

// Inclusive at both ends, and empty when AFirst > ALast. For example, Range("F%1", 1, 3) gives F1,
// F2, F3.
QStringList Range(const QString& AFormat, int AFirst, int ALast) {
  QStringList items;
  for (int i = AFirst; i <= ALast; ++i) items << AFormat.arg(i);
  return items;
}

// Gives 26 consecutive characters starting at AFirst, relying on ASCII order: 'A' gives A to Z,
// and 'a' gives a to z.
QStringList Letters(char AFirst) {
  QStringList items;
  for (char c = AFirst; c < AFirst + 26; ++c) items << QString(QLatin1Char(c));
  return items;
}

// Every mouse action is added in index order, so the box's index is the action number. An
// out-of-range AAction, such as -1, selects index 0.
QComboBox* NewMouseActionBox(QWidget* AParent, const char* AName, int AAction) {
  auto* box = new QComboBox(AParent);
  box->setObjectName(QLatin1String(AName));
  for (int i = 0; i < MouseActionCount; ++i) box->addItem(MouseActionEditorText(i));
  box->setCurrentIndex(AAction >= 0 && AAction < MouseActionCount ? AAction : 0);
  return box;
}

// The group box takes ownership of ALayout.
QGroupBox* Group(QWidget* AParent, const QString& ATitle, const char* AName, QLayout* ALayout) {
  auto* group = new QGroupBox(ATitle, AParent);
  group->setObjectName(QLatin1String(AName));
  group->setLayout(ALayout);
  return group;
}

QLabel* NewLabel(QWidget* AParent, const QString& AText, const char* AName) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(QLatin1String(AName));
  return label;
}

// The common layout of both mouse move dialogs.
struct TMouseMoveControls {
  QLabel* Explanation;
  QComboBox* Action2;
  QSpinBox* X;
  QSpinBox* Y;
  QComboBox* Action1;
  QSpinBox* PressDuration;
  QPushButton* Ok;
  QPushButton* Cancel;
};

// Creates the shared widgets and installs the dialog's top-level layout, so it must be called once
// per dialog, before any other layout is set. X and Y share the range AMin..AMax, the press
// duration runs from 10 to 60000 ms, and ADialog owns all the returned widgets.
TMouseMoveControls BuildMouseMove(QDialog* ADialog, const QStringList& AExplanation, const QString& AMoveGroup,
                                  const QString& AAfterGroup, int AMin, int AMax, int AX, int AY, int AAction2,
                                  int AAction1, int APressDuration) {
  TMouseMoveControls c{};
  c.Explanation = NewLabel(ADialog, AExplanation.join(QLatin1Char('\n')), "lblExplanation");
  c.Action2 = NewMouseActionBox(ADialog, "cbAction2", AAction2);
  c.X = NewSpin(ADialog, "seX", AMin, AMax, AX);
  c.Y = NewSpin(ADialog, "seY", AMin, AMax, AY);
  c.Action1 = NewMouseActionBox(ADialog, "cbAction1", AAction1);
  c.PressDuration = NewSpin(ADialog, "sePressDuration", 10, 60000, APressDuration);
  c.Ok = NewButton(ADialog, QStringLiteral("Ok"), "btnOk");
  c.Ok->setDefault(true);
  c.Cancel = NewButton(ADialog, QStringLiteral("Cancel"), "btnCancel");

  auto* before = new QVBoxLayout;
  before->addWidget(c.Action2);
  auto* move = new QFormLayout;
  move->addRow(QStringLiteral("X"), c.X);
  move->addRow(QStringLiteral("Y"), c.Y);
  auto* after = new QVBoxLayout;
  after->addWidget(c.Action1);
  auto* options = new QFormLayout;
  options->addRow(QStringLiteral("Press Duration (ms)"), c.PressDuration);

  auto* layout = new QVBoxLayout(ADialog);
  layout->addWidget(c.Explanation);
  layout->addWidget(Group(ADialog, QStringLiteral("1. Set the button state"), "gbBefore", before));
  layout->addWidget(Group(ADialog, AMoveGroup, "gbMove", move));
  layout->addWidget(Group(ADialog, AAfterGroup, "gbAfter", after));
  layout->addWidget(Group(ADialog, QStringLiteral("Button Options"), "gbOptions", options));
  layout->addLayout(ButtonRow({c.Ok, c.Cancel}));
  // Ok and Cancel are wired here, so each dialog only copies the pointers into its own members.
  QObject::connect(c.Ok, &QPushButton::clicked, ADialog, &QDialog::accept);
  QObject::connect(c.Cancel, &QPushButton::clicked, ADialog, &QDialog::reject);
  return c;
}

// Treats CR, LF and Unicode's line and paragraph separators as breaks, so none of them survives in
// keyboard text.
bool IsLineBreak(QChar AChar) {
  return AChar == QLatin1Char('\n') || AChar == QLatin1Char('\r') || AChar == QChar::ParagraphSeparator ||
         AChar == QChar::LineSeparator;
}

// Covers both the main Return key and the keypad Enter; any event other than a key press returns
// false.
bool IsEnterKey(QEvent* AEvent) {
  if (AEvent->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(AEvent)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Separator lines of the driver text dialog's key list.
const QString KeySeparator = QStringLiteral("--------------------");

// The separator lines and the "-- ..." titles of the specials list both start with two hyphens, so
// this one test keeps both out of the text.
bool IsHeading(const QString& AItem) { return AItem.startsWith(QLatin1String("--")); }

// Groups separated by KeySeparator: modifiers, editing keys, arrows, other named keys, A to Z and
// 0 to 9, F1 to F12, then NUMLOCK, K1 to K12 and the keypad operators. A name is inserted as
// [NAME_DN], [NAME_UP] or [NAME_DNUP].
QStringList DriverKeys() {
  QStringList keys{"LALT", "RALT", "LSHIFT", "RSHIFT", "LCTRL", "RCTRL", "LWIN", "RWIN", KeySeparator,
                   "TAB", "ENTER", "ESCAPE", "SPACEBAR", "CAPSLOCK", "BACKSPACE", KeySeparator,
                   "UPARROW", "RIGHTARROW", "DOWNARROW", "LEFTARROW", KeySeparator,
                   "INSERT", "DELETE", "HOME", "END", "PAGEUP", "PAGEDOWN", "PRINTSCREEN", "SCROLLLOCK", "PAUSE",
                   KeySeparator};
  keys << Letters('A') << Range(QStringLiteral("%1"), 0, 9) << KeySeparator;
  keys << Range(QStringLiteral("F%1"), 1, 12) << KeySeparator;
  keys << QStringLiteral("NUMLOCK") << Range(QStringLiteral("K%1"), 1, 12);
  keys << QStringList{"K/", "K*", "K-", "K+", "K.", "KENTER"};
  return keys;
}

QStringList DriverSpecials() {
  const QString quote = QStringLiteral("\"");
  // Builds a quoted target token: target("NONE") gives [TARGET_"NONE"].
  const auto target = [&quote](const char* AName) {
    return QStringLiteral("[TARGET_") + quote + QLatin1String(AName) + quote + QStringLiteral("]");
  };
  // Lines starting with "--" are headings that double clicks ignore. Every other line is inserted
  // at the text cursor exactly as written.
  return {
      QStringLiteral("-- Delays"),
      QStringLiteral("[DELAY_1000]"),
      QStringLiteral("[DELAY_2000]"),
      QStringLiteral("[DELAY_0500]"),
      QStringLiteral("-- Targets"),
      target("Untitled - Notepad"),
      target("your app name here"),
      target("NONE"),
      QStringLiteral("-- Digital axis triggers"),
      QStringLiteral("trigger_async"),
      QStringLiteral("trigger_sync"),
      QStringLiteral("-- Characters"),
      QStringLiteral("1234567890"),
      QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
      QStringLiteral("~!@#$%^&*()_+{}|:\"<>?"),
      QStringLiteral("`-=[]\\;',./"),
      QStringLiteral("-- Samples"),
      QStringLiteral("[LWIN_DN][r_DNUP][LWIN_UP][DELAY_1000][TARGET_\"Run\"]notepad[ENTER_DNUP][DELAY_2000]"
                     "[TARGET_\"Untitled - Notepad\"]Hello from Stickweave!"),
      QStringLiteral("[a_DN][b_DN][c_DN][d_DN][e_DN][f_DN][g_DN][DELAY_1000]"
                     "[a_UP][b_UP][c_UP][d_UP][e_UP][f_UP][g_UP]"),
      QStringLiteral("[w_DN][DELAY_2000][w_UP][a_DN][DELAY_2000][a_UP][s_DN][DELAY_2000][s_UP]"
                     "[d_DN][DELAY_2000][d_UP]"),
  };
}

}  // namespace

// ---------------------------------------------------------------- send UDP

TfrmSendUDP::TfrmSendUDP(QWidget* AParent, const QString& AStoredAddress, int APort, const QString& AData)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmSendUDP"));
  setWindowTitle(QStringLiteral("Send UDP"));
  edtDestAddress = new QLineEdit(this);
  edtDestAddress->setObjectName(QStringLiteral("edtDestAddress"));
  edtDestAddress->setMaxLength(64);
  edtDestAddress->setText(SendUdpAddressForDialog(AStoredAddress));
  sePort = NewSpin(this, "sePort", 1, 65535, APort);
  edtData = new QLineEdit(this);
  edtData->setObjectName(QStringLiteral("edtData"));
  edtData->setMaxLength(256);
  // The stored data is shown upper-cased, and the editor caps input at 256 characters.
  edtData->setText(AData.toUpper());
  btnOk = NewButton(this, QStringLiteral("Ok"), "btnOk");
  btnOk->setDefault(true);
  btnCancel = NewButton(this, QStringLiteral("Cancel"), "btnCancel");

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Address"), edtDestAddress);
  form->addRow(QStringLiteral("Port"), sePort);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(NewLabel(this, QStringLiteral("Data (two hex chars per byte, ex: FF)"), "lblData"));
  layout->addWidget(edtData);
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  setMinimumWidth(420);

  // textEdited fires only for user edits, not for setText, so rewriting the text inside this
  // handler does not trigger it again.
  connect(edtData, &QLineEdit::textEdited, this, [this](const QString& AText) {
    // Typed or pasted characters other than hex digits are dropped; letters are upper-cased.
    const QString filtered = SendUdpDataFilter(AText);
    if (filtered != AText) {
      // The cursor moves back by the number of characters dropped and is clamped at 0. For
      // example, typing "x" after "AB" gives "ABx" with the cursor at 3; this is filtered to "AB"
      // with the cursor at 2.
      const int cursor = edtData->cursorPosition() - int(AText.size() - filtered.size());
      edtData->setText(filtered);
      edtData->setCursorPosition(qMax(0, cursor));
    }
  });
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Address and Data are trimmed, so blanks around the typed text never reach the caller.
QString TfrmSendUDP::Address() const { return edtDestAddress->text().trimmed(); }
// Passes the trimmed address through SendUdpAddressForLine, while Address returns it as typed
// apart from the outer blanks.
QString TfrmSendUDP::AddressForLine() const { return SendUdpAddressForLine(Address()); }
int TfrmSendUDP::Port() const { return sePort->value(); }
QString TfrmSendUDP::Data() const { return edtData->text().trimmed(); }

// ---------------------------------------------------------------- mouse moves

TfrmMouseMove::TfrmMouseMove(QWidget* AParent, int AX, int AY, int AAction2, int AAction1, int APressDuration)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmMouseMove"));
  setWindowTitle(QStringLiteral("Mouse Move (Absolute)"));
  // Absolute coordinates span 0 to 32767 on both axes.
  const TMouseMoveControls c = BuildMouseMove(
      this,
      {QStringLiteral("Enter Desktop [X,Y] coords:"), QStringLiteral("   [0,0] is upper-left."),
       QStringLiteral("   [16384, 16384] is center."), QStringLiteral("   [32767, 32767] is lower right."),
       QStringLiteral("An enabled Profile Target is required."), QStringLiteral("Hold down SHIFT to update coords.")},
      QStringLiteral("2. Then move to"), QStringLiteral("3. And then set the button state again"), 0, 32767, AX, AY,
      AAction2, AAction1, APressDuration);
  lblExplanation = c.Explanation;
  cbAction2 = c.Action2;
  seX = c.X;
  seY = c.Y;
  cbAction1 = c.Action1;
  sePressDuration = c.PressDuration;
  btnOk = c.Ok;
  btnCancel = c.Cancel;

  // tmrCursorTimer reads the cursor, the desktop and the keys only through these three functions,
  // and does nothing while any of them is empty.
  FCursorPos = [] { return QCursor::pos(); };
  // The geometry of every screen is passed together to AbsoluteDesktopRect, so the coordinates
  // cover all monitors.
  FDesktop = [] {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->geometry();
    return AbsoluteDesktopRect(screens);
  };
  FModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
  tmrCursor = new QTimer(this);
  tmrCursor->setObjectName(QStringLiteral("tmrCursor"));
  // Polled every 30 ms, but only between showEvent and hideEvent.
  tmrCursor->setInterval(30);
  connect(tmrCursor, &QTimer::timeout, this, &TfrmMouseMove::tmrCursorTimer);
}

void TfrmMouseMove::tmrCursorTimer() {
  if (!FModifiers || !FCursorPos || !FDesktop) return;
  // Coordinates follow the cursor only while Shift is held. The live keyboard state is queried, so
  // Shift counts even when this dialog does not have the focus.
  if (!FModifiers().testFlag(Qt::ShiftModifier)) return;
  // CursorToAbsolute converts the screen position against the desktop rectangle; the spin boxes'
  // range then clamps the result.
  const QPoint absolute = CursorToAbsolute(FCursorPos(), FDesktop());
  seX->setValue(absolute.x());  // the far edge (32768) shows as 32767
  seY->setValue(absolute.y());
}

void TfrmMouseMove::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  // The timer starts here and stops in hideEvent, so the poll never runs while the dialog is
  // hidden.
  tmrCursor->start();
}

void TfrmMouseMove::hideEvent(QHideEvent* AEvent) {
  tmrCursor->stop();
  QDialog::hideEvent(AEvent);
}

int TfrmMouseMove::X() const { return seX->value(); }
int TfrmMouseMove::Y() const { return seY->value(); }
// Actions are combo box indexes, the same numbering NewMouseActionBox filled the boxes with.
int TfrmMouseMove::Action1() const { return cbAction1->currentIndex(); }
int TfrmMouseMove::Action2() const { return cbAction2->currentIndex(); }
int TfrmMouseMove::PressDuration() const { return sePressDuration->value(); }

TfrmMouseMoveRel::TfrmMouseMoveRel(QWidget* AParent, int AX, int AY, int AAction2, int AAction1, int APressDuration)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmMouseMoveRel"));
  setWindowTitle(QStringLiteral("Mouse Move (Relative)"));
  // Relative moves take -127 to 127 per axis and have no Shift tracking.
  const TMouseMoveControls c = BuildMouseMove(
      this,
      {QStringLiteral("Enter Movement Distance [X,Y]:"), QStringLiteral("   Negative values move left or up."),
       QStringLiteral("   Positive values move right or down."), QStringLiteral("   Enter [0, 0] for no movement."),
       QStringLiteral("An enabled Profile Target is required.")},
      QStringLiteral("2. Then move by"), QStringLiteral("3. And then set button state again"), -127, 127, AX, AY,
      AAction2, AAction1, APressDuration);
  lblExplanation = c.Explanation;
  cbAction2 = c.Action2;
  seX = c.X;
  seY = c.Y;
  cbAction1 = c.Action1;
  sePressDuration = c.PressDuration;
  btnOk = c.Ok;
  btnCancel = c.Cancel;
}

int TfrmMouseMoveRel::X() const { return seX->value(); }
int TfrmMouseMoveRel::Y() const { return seY->value(); }
int TfrmMouseMoveRel::Action1() const { return cbAction1->currentIndex(); }
int TfrmMouseMoveRel::Action2() const { return cbAction2->currentIndex(); }
int TfrmMouseMoveRel::PressDuration() const { return sePressDuration->value(); }

// ---------------------------------------------------------------- keyboard text

TfrmKeyboardText::TfrmKeyboardText(QWidget* AParent, const QString& AText, int AKeyDownDelay, int AInterkeyDelay)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmKeyboardText"));
  setWindowTitle(QStringLiteral("Keyboard Text"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  memText = new QPlainTextEdit(this);
  memText->setObjectName(QStringLiteral("memText"));
  memText->setPlainText(AText);
  // The filter swallows Enter in the text so that no line break can be typed; Normalise removes
  // pasted breaks.
  memText->installEventFilter(this);
  // Both delays start at 10 ms; the interkey delay can go up to 300000 ms.
  spnDownDelay = NewSpin(this, "spnDownDelay", 10, 60000, AKeyDownDelay);
  spnInterkeyDelay = NewSpin(this, "spnInterkeyDelay", 10, 300000, AInterkeyDelay);
  lbSpecials = NewList(this, "lbSpecials", KeyboardTextSpecialNames());
  btnOk = NewButton(this, QStringLiteral("Ok"), "btnOk");
  btnCancel = NewButton(this, QStringLiteral("Cancel"), "btnCancel");
  // Normalise runs once before textChanged is connected, so text passed in with breaks or longer
  // than MaxTextLength is cleaned as well.
  Normalise();

  auto* delays = new QFormLayout;
  delays->addRow(QStringLiteral("Down Delay"), spnDownDelay);
  delays->addRow(QStringLiteral("Interkey Delay"), spnInterkeyDelay);
  auto* left = new QVBoxLayout;
  left->addWidget(memText, 1);
  left->addLayout(delays);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addWidget(lbSpecials);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  resize(560, 360);

  // setPlainText inside Normalise fires textChanged again; that second pass finds nothing to
  // change and returns at the equality test.
  connect(memText, &QPlainTextEdit::textChanged, this, &TfrmKeyboardText::Normalise);
  connect(lbSpecials, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* AItem) { AppendKeyName(AItem->text()); });
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmKeyboardText::Normalise() {
  // One line of at most MaxTextLength characters, whether typed or pasted.
  const QString text = memText->toPlainText();
  QString clean;
  clean.reserve(text.size());
  for (const QChar c : text)
    if (!IsLineBreak(c)) clean += c;
  clean.truncate(MaxTextLength);
  if (clean == text) return;
  // The cursor moves back by the number of characters removed and is clamped to the new length.
  // For example, "ab\ncd" with the cursor at 5 becomes "abcd" with the cursor at 4.
  const int cursor = memText->textCursor().position() - int(text.size() - clean.size());
  memText->setPlainText(clean);
  QTextCursor moved = memText->textCursor();
  moved.setPosition(std::clamp(cursor, 0, int(clean.size())));
  memText->setTextCursor(moved);
}

bool TfrmKeyboardText::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Returning true drops the event, so Return and Enter never reach memText; every other event
  // goes on to the base class.
  if (AWatched == memText && IsEnterKey(AEvent)) return true;  // no line breaks
  return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmKeyboardText::AppendKeyName(const QString& AName) {
  // Names are wrapped in braces, so TAB becomes {TAB}. The token always goes at the end of the
  // text, not at the cursor.
  const QString token = QLatin1Char('{') + AName + QLatin1Char('}');
  // A cut-off name would be typed letter by letter: append whole names only.
  if (memText->toPlainText().size() + token.size() > MaxTextLength) return;
  memText->moveCursor(QTextCursor::End);
  memText->insertPlainText(token);
}

void TfrmKeyboardText::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  // Focus moves to the text each time the dialog is shown, after the base class has handled the
  // show.
  memText->setFocus();
}

// The text is returned without trimming; after Normalise it is one line of at most MaxTextLength
// characters.
QString TfrmKeyboardText::Text() const { return memText->toPlainText(); }
int TfrmKeyboardText::KeyDownDelay() const { return spnDownDelay->value(); }
int TfrmKeyboardText::InterkeyDelay() const { return spnInterkeyDelay->value(); }

// ---------------------------------------------------------------- select macro

TfrmSelectMacro::TfrmSelectMacro(QWidget* AParent, const QStringList& AMacroNames) : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmSelectMacro"));
  setWindowTitle(QStringLiteral("Select Macro"));
  lvMacros = new QTreeWidget(this);
  lvMacros->setObjectName(QStringLiteral("lvMacros"));
  lvMacros->setColumnCount(1);
  lvMacros->setHeaderLabels({QStringLiteral("Name")});
  lvMacros->setRootIsDecorated(false);
  for (const QString& name : AMacroNames) lvMacros->addTopLevelItem(new QTreeWidgetItem(QStringList{name}));
  // The first macro is current from the start; an empty list leaves none current and Ok disabled.
  if (lvMacros->topLevelItemCount() > 0) lvMacros->setCurrentItem(lvMacros->topLevelItem(0));
  new TLastRowOnEmpty(lvMacros, TLastRowOnEmpty::TSelectOn::soReleaseOnly);
  btnOk = NewButton(this, QStringLiteral("Ok"), "btnOk");
  btnOk->setDefault(true);
  btnCancel = NewButton(this, QStringLiteral("Cancel"), "btnCancel");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lvMacros, 1);
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  resize(360, 400);

  const auto update = [this] { btnOk->setEnabled(lvMacros->currentItem() != nullptr); };
  connect(lvMacros, &QTreeWidget::currentItemChanged, this, update);
  // A double click and Ok both go through Confirm, which stores the current row and its name
  // before accepting.
  connect(lvMacros, &QTreeWidget::itemDoubleClicked, this, &TfrmSelectMacro::Confirm);
  connect(btnOk, &QPushButton::clicked, this, &TfrmSelectMacro::Confirm);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Run once because the first item was made current before currentItemChanged was connected.
  update();
}

void TfrmSelectMacro::Confirm() {
  QTreeWidgetItem* item = lvMacros->currentItem();
  // With no current item there is no macro to return, so the dialog stays open.
  if (item == nullptr) return;
  // FMacroID is the zero-based row, which is the position of the name in AMacroNames.
  FMacroID = lvMacros->indexOfTopLevelItem(item);
  FMacroName = item->text(0);
  accept();
}

// ---------------------------------------------------------------- output joystick

TfrmSelectOutputButton::TfrmSelectOutputButton(QWidget* AParent, int AButtonNumber, int ADownDelay)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmSelectOutputButton"));
  setWindowTitle(QStringLiteral("Select Output Joystick Button"));
  setMinimumWidth(360);  // room for the caption
  // Button numbers run from 1 to 127; the down delay runs from 10 to 99999 and steps by 100 ms.
  seButton = NewSpin(this, "seButton", 1, 127, AButtonNumber);
  seDownDelay = NewSpin(this, "seDownDelay", 10, 99999, ADownDelay, 100);
  btnOk = NewButton(this, QStringLiteral("Ok"), "btnOk");
  btnOk->setDefault(true);
  btnCancel = NewButton(this, QStringLiteral("Cancel"), "btnCancel");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Button Number (BXXX)"), seButton);
  form->addRow(QStringLiteral("Down Delay (ms)"), seDownDelay);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmSelectOutputButton::ButtonNumber() const { return seButton->value(); }
QString TfrmSelectOutputButton::ButtonStr() const {
  // Zero-padded to three digits: 7 gives "B007", and 127 gives "B127".
  return QStringLiteral("B%1").arg(ButtonNumber(), 3, 10, QLatin1Char('0'));
}
int TfrmSelectOutputButton::DownDelay() const { return seDownDelay->value(); }

TfrmSelectOutputHat::TfrmSelectOutputHat(QWidget* AParent, int AHatNum, int ADownDelay) : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmSelectOutputHat"));
  setWindowTitle(QStringLiteral("Select Output Joystick Hat"));
  setMinimumWidth(360);
  QStringList positions;
  for (int i = 0; i < 8; ++i) positions << HatPositionName(i);
  lbHats = NewList(this, "lbHats", positions);
  // The eight positions are indexes 0 to 7, named by HatPositionName; an out-of-range AHatNum
  // selects 0.
  lbHats->setCurrentRow(AHatNum >= 0 && AHatNum < 8 ? AHatNum : 0);
  seDownDelay = NewSpin(this, "seDownDelay", 10, 99999, ADownDelay, 100);
  btnOk = NewButton(this, QStringLiteral("Ok"), "btnOk");
  btnOk->setDefault(true);
  btnCancel = NewButton(this, QStringLiteral("Cancel"), "btnCancel");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Down Delay (ms)"), seDownDelay);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbHats, 1);
  layout->addLayout(form);
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  resize(300, 320);
  // A hat line needs a position: without a selection there is nothing to write.
  const auto update = [this] { btnOk->setEnabled(HatNum() >= 0); };
  // Watches the selection rather than the current row, which matches HatNum.
  connect(lbHats, &QListWidget::itemSelectionChanged, this, update);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    if (HatNum() >= 0) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Run once so that Ok's state matches the selection made before the connection.
  update();
}

int TfrmSelectOutputHat::HatNum() const {
  // Reads the selected items, not the current row, so a current row that has been deselected
  // counts as no position (-1).
  const QList<QListWidgetItem*> selected = lbHats->selectedItems();
  return selected.isEmpty() ? -1 : lbHats->row(selected.first());
}
int TfrmSelectOutputHat::DownDelay() const { return seDownDelay->value(); }

TfrmSelectCurveGroup::TfrmSelectCurveGroup(QWidget* AParent, const QStringList& AGroups, const QString& APreselect)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmSelectCurveGroup"));
  setWindowTitle(QStringLiteral("Select Curve Group"));
  lbCurveGroups = NewList(this, "lbCurveGroups", AGroups);
  // No row is current at first, so without a match for APreselect nothing is selected and Ok
  // starts disabled.
  lbCurveGroups->setCurrentRow(-1);
  if (!APreselect.isEmpty()) {
    // MatchFixedString compares whole names and ignores letter case: APreselect "default" selects
    // "Default" but not "Defaults".
    const auto found = lbCurveGroups->findItems(APreselect, Qt::MatchFixedString);  // letter case ignored
    if (!found.isEmpty()) lbCurveGroups->setCurrentItem(found.first());
  }
  btnOk = NewButton(this, QStringLiteral("Ok"), "btnOk");
  btnOk->setDefault(true);
  btnCancel = NewButton(this, QStringLiteral("Cancel"), "btnCancel");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbCurveGroups, 1);
  layout->addLayout(ButtonRow({btnOk, btnCancel}));
  resize(360, 400);
  const auto update = [this] { btnOk->setEnabled(!CurveGroupName().isEmpty()); };
  // A double click and Ok share this guard, so they accept only while a group is selected.
  const auto confirm = [this] {
    if (!CurveGroupName().isEmpty()) accept();
  };
  connect(lbCurveGroups, &QListWidget::itemSelectionChanged, this, update);
  connect(lbCurveGroups, &QListWidget::itemDoubleClicked, this, confirm);
  connect(btnOk, &QPushButton::clicked, this, confirm);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  update();
}

QString TfrmSelectCurveGroup::CurveGroupName() const {
  const QList<QListWidgetItem*> selected = lbCurveGroups->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

// ---------------------------------------------------------------- key picker

TfrmEnterVKey::TfrmEnterVKey(QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("TfrmEnterVKey"));
  setWindowTitle(QStringLiteral("Enter VKey"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  QStringList specials{"ARROWDOWN", "ARROWLEFT", "ARROWRIGHT", "ARROWUP", "BACKSPACE", "DELETE", "END",
                       "ENTER",     "ESC",       "HOME",       "INSERT",  "LCTRL",     "LSHIFT", "PAGEDOWN",
                       "PAGEUP",    "RCTRL",     "RSHIFT",     "TAB"};
  // NUMPAD0 to NUMPAD7 are added to the named keys before sorting, so they land between LSHIFT and
  // PAGEDOWN.
  specials << Range(QStringLiteral("NUMPAD%1"), 0, 7);
  lbSpecialKeys = NewList(this, "lbSpecialKeys", SortedAsText(specials));
  lbUpperCase = NewList(this, "lbUpperCase", Letters('A'));
  lbLowerCase = NewList(this, "lbLowerCase", Letters('a'));
  lbDigits = NewList(this, "lbDigits", Range(QStringLiteral("%1"), 0, 9));
  lbFunctionKeys = NewList(this, "lbFunctionKeys", SortedAsText(Range(QStringLiteral("F%1"), 1, 12)));
  btnCancel = NewButton(this, QStringLiteral("Cancel"), "btnCancel");

  auto* lists = new QHBoxLayout;
  for (QListWidget* list : {lbSpecialKeys, lbUpperCase, lbLowerCase, lbDigits, lbFunctionKeys}) lists->addWidget(list);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewLabel(this, QStringLiteral("Double-click on an item in the list."), "lblHint"));
  layout->addLayout(lists, 1);
  // There is no Ok button: a double click picks a key and closes the dialog, and Cancel closes it
  // without one.
  layout->addLayout(ButtonRow({btnCancel}));
  resize(640, 420);

  connect(lbSpecialKeys, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* AItem) { Pick(AItem, true); });
  connect(lbFunctionKeys, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* AItem) { Pick(AItem, true); });
  for (QListWidget* list : {lbUpperCase, lbLowerCase, lbDigits})
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* AItem) { Pick(AItem, false); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Special and function keys come back wrapped in braces, letters and digits bare: TAB gives
// "{TAB}", and q gives "q". A null item does nothing and leaves the dialog open.
void TfrmEnterVKey::Pick(QListWidgetItem* AItem, bool ABraces) {
  if (AItem == nullptr) return;
  FSelectedKey = ABraces ? QLatin1Char('{') + AItem->text() + QLatin1Char('}') : AItem->text();
  accept();
}

// ---------------------------------------------------------------- keyboard driver text

TfrmKeyboardDriverText::TfrmKeyboardDriverText(QWidget* AParent, const QString& AText, int ADownDelay,
                                               int AInterkeyDelay, TKeyboardDriverTest ATest)
    : QDialog(AParent), FTest(std::move(ATest)) {
  setObjectName(QStringLiteral("TfrmKeyboardDriverText"));
  setWindowTitle(QStringLiteral("Keyboard Text"));
  memText = new QPlainTextEdit(this);
  memText->setObjectName(QStringLiteral("memText"));
  QString shown = AText;
  // Stored text uses CRLF line ends and the editor shows LF; Text() turns each LF back into CRLF,
  // so "a\r\nb" comes back unchanged.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  memText->setPlainText(shown);
  spnDownDelay = NewSpin(this, "spnDownDelay", 10, 60000, ADownDelay);
  spnInterkeyDelay = NewSpin(this, "spnInterkeyDelay", 10, 300000, AInterkeyDelay);
  // The key list mixes key names with separator lines, which InsertKeyToken skips.
  lbKeys = NewList(this, "lbKeys", DriverKeys());
  btnDNUP = NewButton(this, QStringLiteral("DNUP"), "btnDNUP");
  btnDN = NewButton(this, QStringLiteral("DN"), "btnDN");
  btnUP = NewButton(this, QStringLiteral("UP"), "btnUP");
  lbSpecials = NewList(this, "lbSpecials", DriverSpecials());
  btnTest = NewButton(this, QStringLiteral("Test"), "btnTest");
  btnOk = NewButton(this, QStringLiteral("Ok"), "btnOk");
  btnCancel = NewButton(this, QStringLiteral("Cancel"), "btnCancel");
  tmrTestSend = new QTimer(this);
  tmrTestSend->setObjectName(QStringLiteral("tmrTestSend"));
  tmrTestSend->setSingleShot(true);
  tmrTestSend->setInterval(250);
  tmrTestEnable = new QTimer(this);
  tmrTestEnable->setObjectName(QStringLiteral("tmrTestEnable"));
  tmrTestEnable->setSingleShot(true);
  tmrTestEnable->setInterval(2000);

  auto* delays = new QFormLayout;
  delays->addRow(QStringLiteral("Down Delay"), spnDownDelay);
  delays->addRow(QStringLiteral("Interkey Delay"), spnInterkeyDelay);
  auto* left = new QVBoxLayout;
  left->addLayout(delays);
  left->addWidget(memText, 1);
  auto* keyButtons = new QHBoxLayout;
  keyButtons->addWidget(btnDNUP);
  keyButtons->addWidget(btnDN);
  keyButtons->addWidget(btnUP);
  auto* keys = new QVBoxLayout;
  keys->addWidget(NewLabel(this, QStringLiteral("Keys"), "lblKeys"));
  keys->addWidget(lbKeys, 1);
  keys->addLayout(keyButtons);
  auto* specials = new QVBoxLayout;
  specials->addWidget(NewLabel(this, QStringLiteral("Specials"), "lblSpecials"));
  specials->addWidget(lbSpecials, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 2);
  body->addLayout(keys);
  body->addLayout(specials, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnTest);
  bottom->addStretch();
  bottom->addWidget(btnOk);
  bottom->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(bottom);
  resize(900, 460);

  // Each button closes a token for the selected key with its own suffix: LSHIFT with DN inserts
  // [LSHIFT_DN] at the cursor.
  connect(btnDNUP, &QPushButton::clicked, this, [this] { InsertKeyToken(QStringLiteral("_DNUP]")); });
  connect(btnDN, &QPushButton::clicked, this, [this] { InsertKeyToken(QStringLiteral("_DN]")); });
  connect(btnUP, &QPushButton::clicked, this, [this] { InsertKeyToken(QStringLiteral("_UP]")); });
  connect(lbSpecials, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* AItem) {
    // Heading lines are ignored; any other special is inserted at the cursor exactly as listed.
    if (AItem != nullptr && !IsHeading(AItem->text())) memText->insertPlainText(AItem->text());
  });
  connect(btnTest, &QPushButton::clicked, this, [this] {
    // The send follows 250 ms later, and the button stays disabled for 2000 ms, so clicks within
    // those two seconds cannot start a second send.
    btnTest->setEnabled(false);
    tmrTestEnable->start();
    tmrTestSend->start();
  });
  connect(tmrTestSend, &QTimer::timeout, this, [this] {
    // The text and delays are read when the timer fires, not when Test was clicked; with no test
    // function nothing is sent.
    if (FTest) FTest(Text(), DownDelay(), InterkeyDelay());
  });
  connect(tmrTestEnable, &QTimer::timeout, this, [this] { btnTest->setEnabled(true); });
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmKeyboardDriverText::InsertKeyToken(const QString& ASuffix) {
  const QListWidgetItem* item = lbKeys->currentItem();
  // Nothing is inserted unless the current key is also selected and is not a separator line.
  if (item == nullptr || !lbKeys->selectedItems().contains(item) || IsHeading(item->text())) return;
  memText->insertPlainText(QLatin1Char('[') + item->text() + ASuffix);
}

QString TfrmKeyboardDriverText::Text() const {
  return memText->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
int TfrmKeyboardDriverText::DownDelay() const { return spnDownDelay->value(); }
int TfrmKeyboardDriverText::InterkeyDelay() const { return spnInterkeyDelay->value(); }
