/*
 * Builds and runs the curve editor dialog. Every control writes through Change, which looks the
 * curve up again by address and profile path, saves the profile and, for most settings, applies
 * the curve to the engine. FLoading is raised whenever the code itself sets a control, so the
 * signals that setting fires do not write back. Edit and Load fill the controls from the curve,
 * and ShowPoints sets only the sliders. Slider drags only move sliders; the curve is changed and
 * saved when the slider is released.
 */
#include "ui/CurveEditor.h"

#include "app/Engine.h"
#include "ui/DialogParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

TfrmCurve::TfrmCurve(TEngine& AEngine, TCurvePointsClipboard& AClipboard, TCurveEditorHooks AHooks, QWidget* AParent)
    : QDialog(AParent), FEngine(AEngine), FClipboard(AClipboard), FHooks(std::move(AHooks)) {
  setObjectName(QStringLiteral("frmCurve"));
  setWindowTitle(QStringLiteral("Curve Editor"));
  setModal(true);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // The title is set when this timer fires, using FAddress as it is at that moment. The timer is
  // restarted on show and after each load while visible.
  FCaptionTimer = FEngine.Platform().Timers->CreateTimer(true, [this] { setWindowTitle(CurveEditorCaption(FAddress)); });

  // Settings.
  chkEnabled = new QCheckBox(QStringLiteral("Enabled"));
  chkInvert = new QCheckBox(QStringLiteral("Invert"));
  seTrim = new QSpinBox;
  seDeadZone = new QSpinBox;
  auto* settings = new QHBoxLayout;
  settings->addWidget(chkEnabled);
  settings->addWidget(chkInvert);
  settings->addWidget(new QLabel(QStringLiteral("Trim")));
  settings->addWidget(seTrim);
  settings->addWidget(new QLabel(QStringLiteral("Deadzone")));
  settings->addWidget(seDeadZone);
  settings->addStretch();

  rgAlignment = new QGroupBox(QStringLiteral("Alignment"));
  auto* alignment = new QHBoxLayout(rgAlignment);
  const char* alignmentNames[] = {"Left", "Center", "Right"};
  for (int row = 0; row < 3; ++row) {
    rbAlignment[static_cast<size_t>(row)] = new QRadioButton(QLatin1String(alignmentNames[row]));
    alignment->addWidget(rbAlignment[static_cast<size_t>(row)]);
    // Only the button being switched on acts, so changing the alignment makes one change rather
    // than two.
    connect(rbAlignment[static_cast<size_t>(row)], &QRadioButton::toggled, this, [this, row](bool AOn) {
      // Load checks these buttons itself. Without this guard, loading a curve would write its own
      // alignment back and save the profile.
      if (FLoading || !AOn) return;
      Change([row](TCurve& ACurve) { ACurve.Alignment = CurveAlignmentOfRow(row); }, true);
    });
  }

  // The control points: one vertical slider each, the low end of the axis
  // at the left, a larger multiplier higher up.
  auto* sliders = new QHBoxLayout;
  for (int tag = 0; tag < TCurve::PointCount; ++tag) {
    auto* slider = new QSlider(Qt::Vertical);
    slider->setObjectName(QStringLiteral("tb%1").arg(tag));
    slider->setSingleStep(1);
    slider->setPageStep(10);
    tb[static_cast<size_t>(tag)] = slider;
    sliders->addWidget(slider);
    // sliderMoved fires only while dragging, and SliderMoved neither saves nor applies. The edit
    // is committed by the release handler below.
    connect(slider, &QSlider::sliderMoved, this, [this, tag](int APosition) { SliderMoved(tag, APosition); });
    connect(slider, &QSlider::sliderReleased, this, [this, tag, slider] { SliderSet(tag, slider->value()); });
    // Keys, clicks on the groove and the wheel move the slider without a drag.
    connect(slider, &QSlider::valueChanged, this, [this, tag, slider](int APosition) {
      // This also fires during a drag and when mirrored sliders are moved. The isSliderDown test
      // skips the dragged slider, and the FLoading guard in SliderSet skips the moved partners.
      if (!slider->isSliderDown()) SliderSet(tag, APosition);
    });
  }
  // Gives the sliders their range before any curve is loaded.
  SetMaxMultiplier(CurveDefaultMaxMultiplier);

  chkMirror = new QCheckBox(QStringLiteral("Mirror"));
  chkMirror->setChecked(true);
  btnDownCoarse = new QPushButton(QStringLiteral("<<"));
  btnDownFine = new QPushButton(QStringLiteral("<"));
  btnUpFine = new QPushButton(QStringLiteral(">"));
  btnUpCoarse = new QPushButton(QStringLiteral(">>"));
  btnReset = new QPushButton(QStringLiteral("Reset Curve"));
  btnPresets = new QToolButton;
  btnPresets->setText(QStringLiteral("Curve Presets"));
  btnPresets->setPopupMode(QToolButton::MenuButtonPopup);
  auto* presets = new QMenu(btnPresets);
  for (const QString& item : CurvePresetMenuItems()) {
    presets->addAction(item, this, [this, item] { PresetChosen(item); });
    // A separator follows the paste item, setting copy and paste apart from the presets below
    // them.
    if (item == CurvePasteItem()) presets->addSeparator();
  }
  btnPresets->setMenu(presets);
  // Clicking the main part of the button opens the same menu as its arrow.
  connect(btnPresets, &QToolButton::clicked, btnPresets, &QToolButton::showMenu);
  btnPrev = new QPushButton(QStringLiteral("Prev"));
  btnNext = new QPushButton(QStringLiteral("Next"));
  auto* tools = new QHBoxLayout;
  for (QWidget* widget : std::initializer_list<QWidget*>{chkMirror, btnDownCoarse, btnDownFine, btnUpFine, btnUpCoarse,
                                                         btnReset, btnPresets})
    tools->addWidget(widget);
  tools->addStretch();
  tools->addWidget(btnPrev);
  tools->addWidget(btnNext);

  auto* digital = new QGroupBox(QStringLiteral("Digital"));
  chkDigital = new QCheckBox(QStringLiteral("Enabled"));
  txtDigitalNeg = new QLineEdit;
  txtDigitalPos = new QLineEdit;
  auto* digitalRow = new QHBoxLayout(digital);
  digitalRow->addWidget(chkDigital);
  digitalRow->addWidget(txtDigitalNeg);
  digitalRow->addWidget(new QLabel(QStringLiteral("ex. [A_DN]")));
  digitalRow->addWidget(txtDigitalPos);
  digitalRow->addWidget(new QLabel(QStringLiteral("ex. [D_DN]")));

  btnClose = new QPushButton(QStringLiteral("Close"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(settings);
  layout->addWidget(rgAlignment);
  layout->addLayout(sliders, 1);
  layout->addLayout(tools);
  layout->addWidget(digital);
  layout->addLayout(ButtonRow({btnClose}));

  connect(chkEnabled, &QCheckBox::toggled, this, [this](bool AOn) {
    if (!FLoading) Change([AOn](TCurve& ACurve) { ACurve.Enabled = AOn; }, true);
  });
  connect(chkInvert, &QCheckBox::toggled, this, [this](bool AOn) {
    if (!FLoading) Change([AOn](TCurve& ACurve) { ACurve.Invert = AOn; }, true);
  });
  // Trim is written on every value change, including each spin-box step.
  connect(seTrim, &QSpinBox::valueChanged, this, [this](int AValue) {
    if (!FLoading) Change([AValue](TCurve& ACurve) { ACurve.Trim = AValue; }, true);
  });
  // Dead zone is written only when its field loses focus or Return is pressed, through
  // DeadZoneLeft.
  connect(seDeadZone, &QSpinBox::editingFinished, this, &TfrmCurve::DeadZoneLeft);
  connect(btnDownCoarse, &QPushButton::clicked, this, [this] { Shift(TCurveShift::csDownCoarse); });
  connect(btnDownFine, &QPushButton::clicked, this, [this] { Shift(TCurveShift::csDownFine); });
  connect(btnUpFine, &QPushButton::clicked, this, [this] { Shift(TCurveShift::csUpFine); });
  connect(btnUpCoarse, &QPushButton::clicked, this, [this] { Shift(TCurveShift::csUpCoarse); });
  connect(btnReset, &QPushButton::clicked, this, [this] { Change(ResetCurve, true); });
  connect(btnPrev, &QPushButton::clicked, this, [this] { Step(-1); });
  connect(btnNext, &QPushButton::clicked, this, [this] { Step(1); });
  connect(chkDigital, &QCheckBox::toggled, this, [this](bool AOn) {
    // The digital settings are not applied to the curve. Instead, ADigital makes the engine reload
    // its scrollable axis data.
    if (!FLoading) Change([AOn](TCurve& ACurve) { ACurve.Digital = AOn; }, false, true);
  });
  connect(txtDigitalNeg, &QLineEdit::textEdited, this, [this](const QString& AText) {
    // textEdited fires only for typing, not for setText in Load, so no FLoading check is needed
    // here.
    Change([AText](TCurve& ACurve) { ACurve.Digital_Char_Neg = AText; }, false, true);
  });
  connect(txtDigitalPos, &QLineEdit::textEdited, this, [this](const QString& AText) {
    Change([AText](TCurve& ACurve) { ACurve.Digital_Char_Pos = AText; }, false, true);
  });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  // Closing with the dead zone still in its field keeps what was typed.
  connect(this, &QDialog::finished, this, [this] { DeadZoneLeft(); });
}

TfrmCurve::~TfrmCurve() = default;

// setRange can clamp a slider's value and emit valueChanged, which would reach SliderSet and save.
// FLoading blocks that, and ShowPoints then places the points against the new maximum.
void TfrmCurve::SetMaxMultiplier(float AMaxMultiplier) {
  FMaxMultiplier = AMaxMultiplier;
  FLoading = true;
  for (QSlider* slider : tb) slider->setRange(0, CurveSliderMax(AMaxMultiplier));
  FLoading = false;
  if (TCurve* curve = Curve()) ShowPoints(*curve);
}

// On failure the previous address and path are put back, so an open editor keeps pointing at the
// curve it had.
bool TfrmCurve::Edit(const TCurveAddress& AAddress) {
  const TSKWProfile* profile = FEngine.Profiles().Current();
  if (!profile) return false;
  const TCurveAddress previous = FAddress;
  const QString previousPath = FProfilePath;
  FAddress = AAddress;
  FProfilePath = profile->FullPath;
  if (!Curve()) {
    FAddress = previous;
    FProfilePath = previousPath;
    return false;
  }
  Load();
  return true;
}

// Checking the path ties the address to the profile it came from. After a replacement, or after
// ProfileReplaced, the editor finds nothing and never touches the new profile.
TCurve* TfrmCurve::Curve() {
  TSKWProfile* profile = FEngine.Profiles().Current();
  if (!profile || profile->FullPath != FProfilePath) return nullptr;
  return FindCurve(*profile, FAddress);
}

void TfrmCurve::ProfileReplaced() {
  FProfilePath.clear();
  reject();
}

void TfrmCurve::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  FCaptionTimer->Start(CaptionDelay);
}

// Ranges depend on the address type and are set before each value, so the value is not clamped to
// the previous type's range.
void TfrmCurve::Load() {
  const TCurve* curve = Curve();
  if (!curve) return;
  FLoading = true;
  const TCurveEditorRanges ranges = CurveEditorRanges(FAddress.Type);
  chkEnabled->setChecked(curve->Enabled);
  chkInvert->setChecked(curve->Invert);
  seTrim->setRange(ranges.TrimMin, ranges.TrimMax);
  seTrim->setSingleStep(ranges.Step);
  seTrim->setValue(curve->Trim);
  seDeadZone->setRange(ranges.DeadZoneMin, ranges.DeadZoneMax);
  seDeadZone->setSingleStep(ranges.Step);
  seDeadZone->setValue(curve->DeadZone);
  chkDigital->setChecked(curve->Digital);
  txtDigitalNeg->setText(curve->Digital_Char_Neg);
  txtDigitalPos->setText(curve->Digital_Char_Pos);
  rgAlignment->setVisible(CurveAlignmentShown(FAddress.Type));
  const int row = CurveAlignmentRow(curve->Alignment);
  // A caDefault curve shows no choice, so the group must let all go.
  for (QRadioButton* button : rbAlignment) button->setAutoExclusive(false);
  // When the curve's row is none of 0, 1 or 2, all three buttons end up unchecked.
  for (int i = 0; i < 3; ++i) rbAlignment[static_cast<size_t>(i)]->setChecked(i == row);
  for (QRadioButton* button : rbAlignment) button->setAutoExclusive(true);
  FLoading = false;
  ShowPoints(*curve);
  // A hidden dialog gets its title from showEvent instead.
  if (isVisible()) FCaptionTimer->Start(CaptionDelay);
}

// Positions are scaled by each slider's maximum, so they follow the current multiplier range.
void TfrmCurve::ShowPoints(const TCurve& ACurve) {
  FLoading = true;
  for (int tag = 0; tag < TCurve::PointCount; ++tag) {
    QSlider* slider = tb[static_cast<size_t>(tag)];
    slider->setValue(CurveSliderPosition(ACurve.ControlPoints[static_cast<size_t>(tag)], slider->maximum()));
  }
  FLoading = false;
}

// Order matters: the change is saved before the main window repaints its list and before the
// engine reloads or applies. Each of those therefore reads the stored curve.
void TfrmCurve::Change(const std::function<void(TCurve&)>& AChange, bool AApply, bool ADigital) {
  TCurve* curve = Curve();
  if (!curve) {
    // The profile was replaced or the curve deleted under the editor.
    reject();
    return;
  }
  AChange(*curve);
  FEngine.Profiles().Store().SaveCurrent();
  if (FHooks.CurveListChanged) FHooks.CurveListChanged();
  if (ADigital) FEngine.LoadAllAxisScrollableData();
  if (AApply) FEngine.ApplyEditedCurve(FAddress, *curve);
}

void TfrmCurve::Shift(TCurveShift AShift) {
  Change([this, AShift](TCurve& ACurve) { ShiftCurve(ACurve, AShift, FMaxMultiplier); }, true);
  // Change does not move the sliders, so the shifted points are shown here.
  if (const TCurve* curve = Curve()) ShowPoints(*curve);
}

// Copy leaves the curve alone and returns without reloading. Paste with nothing copied does
// nothing. Every other choice reloads all controls, because a preset may change more than the
// points.
void TfrmCurve::PresetChosen(const QString& AItem) {
  if (AItem == CurveCopyItem()) {
    if (const TCurve* curve = Curve()) FClipboard.Copy(*curve);
    return;
  }
  if (AItem == CurvePasteItem()) {
    if (!FClipboard.HasPoints()) return;
    Change([this](TCurve& ACurve) { FClipboard.Paste(ACurve); }, true);
  } else if (AItem == CurveResetItem()) {
    Change(ResetCurve, true);
  } else if (const TCurvePreset* preset = FindCurvePreset(AItem)) {
    Change([preset](TCurve& ACurve) { ApplyCurvePreset(ACurve, *preset); }, true);
  }
  Load();
}

// Both the curve and the profile must still be there; otherwise the editor closes. The hook lets
// the main window select the curve reached by Prev or Next.
void TfrmCurve::Step(int ADelta) {
  TSKWProfile* profile = FEngine.Profiles().Current();
  if (!Curve() || !profile) {
    reject();
    return;
  }
  FAddress = StepCurveAddress(*profile, FAddress, ADelta);
  Load();
  if (FHooks.CurveSelected) FHooks.CurveSelected(FAddress);
}

void TfrmCurve::SliderMoved(int ATag, int APosition) {
  if (FLoading) return;
  TCurve* curve = Curve();
  if (!curve) {
    reject();
    return;
  }
  // A drag is an edit in progress: the curve follows, the controller and
  // the file get it when the slider is let go.
  for (int index : CurveSliderDragged(*curve, ATag, APosition, chkMirror->isChecked())) {
    if (index == ATag) continue;
    FLoading = true;
    tb[static_cast<size_t>(index)]->setValue(APosition);
    FLoading = false;
  }
}

void TfrmCurve::SliderSet(int ATag, int APosition) {
  if (FLoading) return;
  Change([ATag, APosition](TCurve& ACurve) { CurveSliderReleased(ACurve, ATag, APosition); }, true);
}

// Runs on editingFinished and when the dialog finishes. It writes nothing when the value is
// unchanged or the curve is gone, so closing without an edit does not save.
void TfrmCurve::DeadZoneLeft() {
  const TCurve* curve = Curve();
  if (FLoading || !curve || curve->DeadZone == seDeadZone->value()) return;
  const int value = seDeadZone->value();
  Change([value](TCurve& ACurve) { ACurve.DeadZone = value; }, true);
}
