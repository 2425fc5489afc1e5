/*
 * Builds a row with a skin combo box, three shift sliders and a Reset button, and keeps the skin
 * manager and the settings in step with them. Slider moves and Reset only restart a single-shot
 * 300 ms timer. When it fires, ApplyShift reads all three sliders together, applies them to the
 * current skin and stores them. Choosing a skin stops that timer, zeroes the sliders and applies
 * the new skin unshifted at once. ShowCurrent and SetSliders change the controls under signal
 * blockers, so showing a state never starts an apply.
 */
#include "ui/ThemeBar.h"

#include "core/Settings.h"
#include "ui/SkinManager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <QTimer>

THueSlider::THueSlider(QWidget* AParent) : QSlider(Qt::Horizontal, AParent) {}

// Paints the groove as a hue gradient, then lets the style draw only the handle on top of it.
void THueSlider::paintEvent(QPaintEvent*) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  QPainter painter(this);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  // The channel, a little taller than the style's, in the hue of each position.
  const QRect channel = groove.adjusted(0, -2, 0, 2);
  QLinearGradient gradient(channel.topLeft(), channel.topRight());
  // Seven stops at 0, 60, …, 360 degrees; 360 % 360 gives 0, so the right end is red like the left
  // and the circle closes.
  for (int degrees = 0; degrees <= 360; degrees += 60)
    gradient.setColorAt(degrees / 360.0, QColor::fromHsv(degrees % 360, 255, 255));
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
  painter.setBrush(gradient);
  // The half-pixel inset puts the 1 px outline on pixel centres, so it stays inside the channel
  // and is not blurred across two pixels.
  painter.drawRoundedRect(QRectF(channel).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  // Limiting the sub-controls to the handle keeps drawComplexControl from painting the style's
  // groove over the gradient.
  option.subControls = QStyle::SC_SliderHandle;
  style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

namespace {

// Sets up an already created slider, adds a label whose buddy it is, then the slider with stretch
// 1 so the sliders share the spare width; returns the same pointer for the caller to keep.
QSlider* AddSlider(QHBoxLayout* ALayout, QWidget* AParent, QSlider* ASlider, const char* AName, const QString& ACaption,
                   int AMinimum, int AMaximum) {
  ASlider->setObjectName(QLatin1String(AName));
  ASlider->setOrientation(Qt::Horizontal);
  ASlider->setRange(AMinimum, AMaximum);
  ASlider->setPageStep(10);
  ASlider->setMinimumWidth(140);
  auto* label = new QLabel(ACaption, AParent);
  label->setBuddy(ASlider);
  ALayout->addWidget(label);
  ALayout->addWidget(ASlider, 1);
  return ASlider;
}

}  // namespace

TThemeBar::TThemeBar(TSkinManager& ASkins, bwkTSettings& ASettings, QWidget* AParent)
    : QWidget(AParent), FSkins(ASkins), FSettings(ASettings) {
  setObjectName(QStringLiteral("pnlTheme"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  cbSkin = new QComboBox(this);
  cbSkin->setObjectName(QStringLiteral("cbSkin"));
  cbSkin->setToolTip(QStringLiteral("Skin"));
  cbSkin->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  layout->addWidget(cbSkin);
  tbHue = AddSlider(layout, this, new THueSlider(this), "tbHue", QStringLiteral("Hue"), 0, 360);
  tbSaturation = AddSlider(layout, this, new QSlider(this), "tbSaturation", QStringLiteral("Saturation"), -100, 100);
  tbBrightness = AddSlider(layout, this, new QSlider(this), "tbBrightness", QStringLiteral("Brightness"), -100, 100);
  btnThemeReset = new QPushButton(QStringLiteral("Reset"), this);
  btnThemeReset->setObjectName(QStringLiteral("btnThemeReset"));
  layout->addWidget(btnThemeReset);

  tmrTheme = new QTimer(this);
  tmrTheme->setObjectName(QStringLiteral("tmrTheme"));
  tmrTheme->setSingleShot(true);
  tmrTheme->setInterval(300);
  connect(tmrTheme, &QTimer::timeout, this, &TThemeBar::ApplyShift);
  // Any user move of any slider ends in ShiftMoved; only SetSliders' own changes are blocked.
  for (QSlider* slider : {tbHue, tbSaturation, tbBrightness})
    connect(slider, &QSlider::valueChanged, this, &TThemeBar::ShiftMoved);
  connect(btnThemeReset, &QPushButton::clicked, this, &TThemeBar::ResetShift);
  // activated is emitted only for a user's choice, not for setCurrentIndex in ShowCurrent.
  connect(cbSkin, &QComboBox::activated, this, &TThemeBar::SkinChosen);
}

void TThemeBar::ShowCurrent() {
  // The blocker keeps clearing and refilling from emitting signals; findText gives -1 when the
  // current name is not listed, which leaves no item selected.
  const QSignalBlocker blocker(cbSkin);
  cbSkin->clear();
  cbSkin->addItems(FSkins.Names());
  cbSkin->setCurrentIndex(cbSkin->findText(FSkins.Current().Name));
  const TThemeShift& shift = FSkins.Shift();
  SetSliders(shift.Hue, shift.Saturation, shift.Brightness);
}

void TThemeBar::SetSliders(int AHue, int ASaturation, int ABrightness) {
  for (auto [slider, value] : {std::pair{tbHue, AHue}, {tbSaturation, ASaturation}, {tbBrightness, ABrightness}}) {
    // Blocked one slider at a time so setValue does not emit valueChanged and restart the timer;
    // values outside a slider's range are clamped by QSlider.
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
  }
  tbHue->update();
}

void TThemeBar::ShiftMoved() {
  // Applying is what may take a moment, not the movement: the controls stay
  // usable while a drag goes on.
  tmrTheme->start();
}

void TThemeBar::SetControlsEnabled(bool AEnabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{cbSkin, tbHue, tbSaturation, tbBrightness, btnThemeReset})
    control->setEnabled(AEnabled);
}

void TThemeBar::ApplyShift() {
  // The controls are off while the skin is applied, and the shift is read from all three sliders
  // at the same moment.
  SetControlsEnabled(false);
  const TThemeShift shift{tbHue->value(), tbSaturation->value(), tbBrightness->value()};
  FSkins.Apply(FSkins.Current().Name, shift);
  FSettings.ThemeHue = shift.Hue;
  FSettings.ThemeSaturation = shift.Saturation;
  FSettings.ThemeBrightness = shift.Brightness;
  SetControlsEnabled(true);
}

void TThemeBar::ResetShift() {
  // Zeroed silently, then the timer restarts so the zero shift is applied and stored 300 ms later,
  // like a slider move.
  SetSliders(0, 0, 0);
  tmrTheme->start();
}

void TThemeBar::SkinChosen(int AIndex) {
  const QString name = cbSkin->itemText(AIndex);
  // An empty item text applies and stores nothing.
  if (name.isEmpty()) return;
  // Stopping the timer keeps a pending slider shift from being applied to the new skin after it.
  tmrTheme->stop();
  SetSliders(0, 0, 0);
  SetControlsEnabled(false);
  FSkins.Apply(name, {});
  // The manager's current name is stored after Apply, not the text that was chosen.
  FSettings.Theme = FSkins.Current().Name;
  FSettings.ThemeHue = FSettings.ThemeSaturation = FSettings.ThemeBrightness = 0;
  SetControlsEnabled(true);
}
