/*
 * Gives the tools the Fusion style with a dark palette, and places a window in the middle of the
 * free area of a screen.
 */
#include "tools/common/ToolLook.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>

void ApplyToolDarkLook(QApplication& AApp) {
  // The same colours as the main program's window; the tools do not link its code, so they are kept here.
  AApp.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // Starts from a default palette. Roles given no group apply to every group until the Disabled
  // entries below override them.
  QPalette p;
  const QColor window(0x26, 0x2a, 0x30), base(0x1d, 0x20, 0x25), text(0xe6, 0xe8, 0xeb), accent(0x3d, 0x8e, 0xd8);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(0x32, 0x37, 0x3e));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, accent);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, accent);
  p.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x90, 0x99));
  const QColor disabled(0x70, 0x76, 0x7e);
  p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
  p.setColor(QPalette::Disabled, QPalette::Text, disabled);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
  p.setColor(QPalette::Disabled, QPalette::Light, window);
  AApp.setPalette(p);
}

void CentreOnScreen(QWidget& AWindow) {
  // A window may have no screen yet, so the primary one stands in. With no screen at all, the
  // window stays where it is.
  QScreen* screen = AWindow.screen() ? AWindow.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = AWindow.frameGeometry();
  // Only the position changes. The frame keeps its size while its centre moves onto the centre of
  // the screen's available area, which leaves out task bars.
  frame.moveCenter(screen->availableGeometry().center());
  AWindow.move(frame.topLeft());
}
