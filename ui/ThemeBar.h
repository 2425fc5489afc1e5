#pragma once

#include <QSlider>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTimer;
class TSkinManager;
struct bwkTSettings;

// A slider whose channel shows the hue circle, 0 to 360 degrees.
class THueSlider final : public QSlider {
  Q_OBJECT
public:
  explicit THueSlider(QWidget* AParent = nullptr);

protected:
  void paintEvent(QPaintEvent* AEvent) override;
};

// The theme bar: the skin selector, "Hue", "Saturation", "Brightness" and
// "Reset". Slider moves are applied together 300 ms after the last one
// (tmrTheme) and stored in the settings; choosing a skin applies it at once,
// unshifted.
class TThemeBar final : public QWidget {
  Q_OBJECT
public:
  TThemeBar(TSkinManager& ASkins, bwkTSettings& ASettings, QWidget* AParent = nullptr);

  // The controls show the skin and shift in use; nothing is applied.
  void ShowCurrent();
  QTimer* ThemeTimer() const { return tmrTheme; }

private:
  void ShiftMoved();
  void ApplyShift();
  void SkinChosen(int AIndex);
  void ResetShift();
  void SetSliders(int AHue, int ASaturation, int ABrightness);
  void SetControlsEnabled(bool AEnabled);

  TSkinManager& FSkins;
  bwkTSettings& FSettings;
  QComboBox* cbSkin = nullptr;
  QSlider* tbHue = nullptr;
  QSlider* tbSaturation = nullptr;
  QSlider* tbBrightness = nullptr;
  QPushButton* btnThemeReset = nullptr;
  QTimer* tmrTheme = nullptr;
};
