#pragma once

#include <QWidget>

class QPushButton;
class TDriverLogMemo;
class TEngine;

// Output > "Keyboard": the keyboard driver's memo and the keystroke editor
// for typing through the driver freely.
class TKeyboardOutputPage final : public QWidget {
  Q_OBJECT
public:
  TKeyboardOutputPage(TEngine& AEngine, QWidget* AParent);
  TDriverLogMemo* Memo() const { return memKeyboard; }
  QPushButton* EditorButton() const { return btnKeystrokeEditor; }

  // The keyboard text editor over the last text and delays tried; "Ok" keeps
  // them for the next time.
  void OpenKeystrokeEditor();

private:
  TEngine& FEngine;
  TDriverLogMemo* memKeyboard = nullptr;
  QPushButton* btnKeystrokeEditor = nullptr;
};
