#pragma once

#include "platform/Timers.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QMenu;
class QPushButton;
class QSpinBox;
class TEngine;

// The pieces of the Output pages of the virtual mice and keyboard.

// A driver's activity memo: lines arrive as "> " + text, but only while the
// memo can be seen (its page is the current one and the window is not
// minimised); a hidden memo drops them. Its pop-up has "Clear" and "Reset
// Driver".
class TDriverLogMemo final : public QPlainTextEdit {
  Q_OBJECT
public:
  static QString InitialText() { return QStringLiteral("This log is populated only when visible."); }

  TDriverLogMemo(QWidget* AParent, const QString& AName, std::function<void()> AResetDriver);
  void AddLine(const QString& ALine);
  QMenu* PopupMenu() const { return FPopup; }

private:
  QMenu* FPopup = nullptr;
};

// A mouse tester: two spin boxes and a button. The move runs 500 ms after the
// button is released, so that the hand on the real mouse has let go of it
// before the virtual one moves the pointer.
class TMouseTester final : public QWidget {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds ReleaseDelay{500};
  using TMoveFn = std::function<void(int AX, int AY)>;

  // AMin..AMax and ADefault for both spin boxes; APrefix names the children
  // (seAbsX, seAbsY, btnAbsMove).
  TMouseTester(TEngine& AEngine, QWidget* AParent, const QString& APrefix, const QString& ACaption, int AMin, int AMax,
               int ADefault, TMoveFn AMove);

  QSpinBox* X() const { return FX; }
  QSpinBox* Y() const { return FY; }
  QPushButton* MoveButton() const { return FButton; }

private:
  QSpinBox* FX = nullptr;
  QSpinBox* FY = nullptr;
  QPushButton* FButton = nullptr;
  std::unique_ptr<ITimer> FDelay;
};

// Runs ATick every AInterval while AWidget is shown, on a timer of AEngine's
// factory (so tests advance it); stops when it is hidden, skips its ticks
// while the window is minimised, and ticks no more once closing began.
class TWhileShownTimer final : public QObject {
public:
  TWhileShownTimer(TEngine& AEngine, QWidget* AWidget, std::chrono::milliseconds AInterval, std::function<void()> ATick);
  bool IsActive() const { return FTimer->IsActive(); }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  std::chrono::milliseconds FInterval;
  std::function<void()> FTick;
  std::unique_ptr<ITimer> FTimer;
};
