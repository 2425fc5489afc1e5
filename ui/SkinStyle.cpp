/*
 * Replaces Fusion's check indicators and focus rectangle with drawings taken from the palette's
 * roles. It also adds a Highlight frame over focused, enabled line edits, push buttons, combo
 * boxes, spin boxes and sliders, drawn after Fusion has painted them. The helpers keep no state
 * and restore the painter, so Fusion's later drawing is unaffected.
 */
#include "ui/SkinStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The foreground the indicator sits on: list rows use Text on Base, panels
// WindowText on Window.
QColor IndicatorColor(const QStyleOption& AOption, bool AInItemView) {
  // Normal is the same group as Active, so an inactive window keeps its active colours; only
  // disabled widgets switch group.
  const QPalette::ColorGroup group = AOption.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  return AOption.palette.color(group, AInItemView ? QPalette::Text : QPalette::WindowText);
}

void DrawCheck(const QStyleOption& AOption, QPainter& APainter, bool AInItemView) {
  // The 1.5 inset keeps the 1.5-wide outline, which is centred on the edge, inside the rect; a
  // 16×16 rect gives a 13×13 box.
  const QRectF box = QRectF(AOption.rect).adjusted(1.5, 1.5, -1.5, -1.5);
  const bool enabled = AOption.state & QStyle::State_Enabled;
  const QColor outline = IndicatorColor(AOption, AInItemView);
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing);
  const bool on = AOption.state & QStyle::State_On;
  const bool partial = AOption.state & QStyle::State_NoChange;
  // Only an enabled box is filled; a disabled checked box looks like an unchecked one, with its
  // mark in the outline colour.
  if ((on || partial) && enabled) {
    APainter.setPen(QPen(outline, 1.0));
    APainter.setBrush(AOption.palette.color(QPalette::Highlight));
  } else {
    APainter.setPen(QPen(outline, 1.5));
    APainter.setBrush(AOption.palette.color(AInItemView ? QPalette::Base : QPalette::Window));
  }
  APainter.drawRoundedRect(box, 2, 2);
  // The mark is drawn in HighlightedText only when it sits on the Highlight fill; otherwise it
  // takes the outline colour.
  const QColor mark = enabled ? AOption.palette.color(QPalette::HighlightedText) : outline;
  // The stroke grows with the box and has a floor. A 13-wide box gives 13/7 ≈ 1.86, while a 9-wide
  // box gives 1.29, which is raised to 1.5.
  APainter.setPen(QPen(mark, qMax(1.5, box.width() / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (on) {
    QPainterPath tick;
    // The tick's points are fractions of the box. For a 13×13 box they are (2.86, 6.76), (5.46,
    // 9.36) and (10.14, 3.9), measured from its top-left corner.
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
    APainter.setBrush(Qt::NoBrush);
    APainter.drawPath(tick);
  } else if (partial) {
    const double y = box.center().y();
    // The partial state is a bar across the middle half of the box, at its vertical centre.
    APainter.drawLine(QPointF(box.left() + box.width() * 0.25, y), QPointF(box.right() - box.width() * 0.25, y));
  }
  APainter.restore();
}

void DrawFocusFrame(const QStyleOption& AOption, QPainter& APainter, const QRect& ARect) {
  APainter.save();
  // With antialiasing off, the 1-pixel pen lands on whole pixels. The -1 adjustment keeps the
  // right and bottom edges inside ARect, because drawRect with a 1-pixel pen extends one pixel
  // right and below.
  APainter.setRenderHint(QPainter::Antialiasing, false);
  APainter.setPen(QPen(AOption.palette.color(QPalette::Highlight), 1));
  APainter.setBrush(Qt::NoBrush);
  APainter.drawRect(ARect.adjusted(0, 0, -1, -1));
  APainter.restore();
}

bool HasFocus(const QStyleOption& AOption) {
  // A disabled widget that still holds focus gets no frame.
  return (AOption.state & QStyle::State_HasFocus) && (AOption.state & QStyle::State_Enabled);
}

}  // namespace

// QProxyStyle takes ownership of the Fusion style it is given.
TSkinStyle::TSkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TSkinStyle::drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                               const QWidget* AWidget) const {
  switch (AElement) {
    case PE_IndicatorCheckBox: DrawCheck(*AOption, *APainter, false); return;
    case PE_IndicatorItemViewItemCheck: DrawCheck(*AOption, *APainter, true); return;
    // Fusion's focus rectangle is replaced outright, not drawn over.
    case PE_FrameFocusRect: DrawFocusFrame(*AOption, *APainter, AOption->rect); return;
    case PE_FrameLineEdit:
      QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
      if (HasFocus(*AOption)) DrawFocusFrame(*AOption, *APainter, AOption->rect);
      return;
    default: QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
  }
}

void TSkinStyle::drawControl(ControlElement AElement, const QStyleOption* AOption, QPainter* APainter,
                             const QWidget* AWidget) const {
  QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
  // The frame follows Fusion's bevel so that it lies on top of it.
  if (AElement == CE_PushButtonBevel && HasFocus(*AOption)) DrawFocusFrame(*AOption, *APainter, AOption->rect);
}

void TSkinStyle::drawComplexControl(ComplexControl AControl, const QStyleOptionComplex* AOption, QPainter* APainter,
                                    const QWidget* AWidget) const {
  QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
  // The frame surrounds the whole option rect of the complex control, sub-controls included.
  if ((AControl == CC_ComboBox || AControl == CC_SpinBox || AControl == CC_Slider) && HasFocus(*AOption))
    DrawFocusFrame(*AOption, *APainter, AOption->rect);
}
