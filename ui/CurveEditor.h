#pragma once

#include "input/CurveEdits.h"

#include <QDialog>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

class ITimer;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;
class TEngine;

// What the editor asks of the main window; any may be left empty.
struct TCurveEditorHooks {
  // The curve's settings changed: repaint the main window's curve list.
  std::function<void()> CurveListChanged;
  // Prev/Next moved to another curve: select it in the main window's list.
  std::function<void(const TCurveAddress&)> CurveSelected;
};

// The curve editor: a stay-on-top modal dialog over one curve of the current
// profile, found by its address each time it is touched. Every edit goes
// into the curve, is saved with the profile at once and (all but the digital
// settings) applied to the live controller. When the profile is replaced the
// editor closes without touching the new one. Main thread only.
class TfrmCurve final : public QDialog {
  Q_OBJECT
public:
  static constexpr auto CaptionDelay = std::chrono::milliseconds(50);

  // AClipboard keeps the copied points between openings: the main window owns it.
  TfrmCurve(TEngine& AEngine, TCurvePointsClipboard& AClipboard, TCurveEditorHooks AHooks, QWidget* AParent = nullptr);
  ~TfrmCurve() override;

  // The largest multiplier a point may reach; sets the sliders' range.
  void SetMaxMultiplier(float AMaxMultiplier);
  float MaxMultiplier() const { return FMaxMultiplier; }
  // Loads the curve at AAddress of the current profile; false (nothing
  // loaded) when the profile has no such curve.
  bool Edit(const TCurveAddress& AAddress);
  const TCurveAddress& Address() const { return FAddress; }
  // The edited curve; nullptr once its profile was replaced or it is gone.
  TCurve* Curve();
  // The main window replaced the current profile: the editor closes.
  void ProfileReplaced();

  QCheckBox* chkEnabled;
  QCheckBox* chkInvert;
  QSpinBox* seTrim;
  QSpinBox* seDeadZone;
  QGroupBox* rgAlignment;
  std::array<QRadioButton*, 3> rbAlignment{};  // Left, Center, Right
  std::array<QSlider*, TCurve::PointCount> tb{};
  QCheckBox* chkMirror;
  QPushButton* btnDownCoarse;  // "<<"
  QPushButton* btnDownFine;    // "<"
  QPushButton* btnUpFine;      // ">"
  QPushButton* btnUpCoarse;    // ">>"
  QPushButton* btnReset;
  QToolButton* btnPresets;
  QPushButton* btnPrev;
  QPushButton* btnNext;
  QCheckBox* chkDigital;
  QLineEdit* txtDigitalNeg;
  QLineEdit* txtDigitalPos;
  QPushButton* btnClose;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void Load();
  void ShowPoints(const TCurve& ACurve);
  // Runs AChange on the curve, then saves, tells the main window and (with
  // AApply) applies the curve. Closes instead when the curve is gone.
  void Change(const std::function<void(TCurve&)>& AChange, bool AApply, bool ADigital = false);
  void Shift(TCurveShift AShift);
  void PresetChosen(const QString& AItem);
  void Step(int ADelta);
  void SliderMoved(int ATag, int APosition);
  void SliderSet(int ATag, int APosition);
  void DeadZoneLeft();

  TEngine& FEngine;
  TCurvePointsClipboard& FClipboard;
  TCurveEditorHooks FHooks;
  TCurveAddress FAddress;
  QString FProfilePath;  // the profile the address belongs to
  float FMaxMultiplier = CurveDefaultMaxMultiplier;
  bool FLoading = false;
  std::unique_ptr<ITimer> FCaptionTimer;
};
