#pragma once

#include <QWidget>

class TDriverLogMemo;
class TEngine;
class TMouseTester;

// Output > "Mouse Rel": the relative mouse driver's memo and the tester that
// moves the pointer by steps.
class TMouseRelPage final : public QWidget {
  Q_OBJECT
public:
  TMouseRelPage(TEngine& AEngine, QWidget* AParent);
  TDriverLogMemo* Memo() const { return memMouseRel; }
  TMouseTester* Tester() const { return FTester; }

private:
  TDriverLogMemo* memMouseRel = nullptr;
  TMouseTester* FTester = nullptr;
};
