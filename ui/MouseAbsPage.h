#pragma once

#include <QWidget>

#include <chrono>

class QLabel;
class TDriverLogMemo;
class TEngine;
class TMouseTester;
class TWhileShownTimer;

// Output > "Mouse Abs": the absolute mouse driver's memo, the tester that
// moves the pointer to absolute coordinates and where the pointer is now.
class TMouseAbsPage final : public QWidget {
  Q_OBJECT
public:
  // The pointer's place is shown this often while the page is shown.
  static constexpr std::chrono::milliseconds CursorInterval{30};

  TMouseAbsPage(TEngine& AEngine, QWidget* AParent);
  TDriverLogMemo* Memo() const { return memMouseAbs; }
  TMouseTester* Tester() const { return FTester; }

private:
  void ShowCursorPos();

  TEngine& FEngine;
  TDriverLogMemo* memMouseAbs = nullptr;
  TMouseTester* FTester = nullptr;
  QLabel* lblCursorX = nullptr;
  QLabel* lblCursorY = nullptr;
  TWhileShownTimer* tmrCursorPos = nullptr;
};
