#pragma once

#include <QProxyStyle>

// Fusion with check indicators and focus frames drawn from the skin's roles so
// that they stand out on every skin: an unchecked box is outlined in the text
// colour, a checked one filled with Highlight; keyboard focus is a frame in
// Highlight. The rest is Fusion's.
class TSkinStyle final : public QProxyStyle {
  Q_OBJECT
public:
  TSkinStyle();

  void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                     const QWidget* AWidget = nullptr) const override;
  void drawControl(ControlElement AElement, const QStyleOption* AOption, QPainter* APainter,
                   const QWidget* AWidget = nullptr) const override;
  void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex* AOption, QPainter* APainter,
                          const QWidget* AWidget = nullptr) const override;
};
