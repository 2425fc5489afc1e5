#pragma once

class QApplication;
class QWidget;

// The dark look of the main program, so the tools sit beside it without standing out.
void ApplyToolDarkLook(QApplication& AApp);

// Puts AWindow in the middle of the screen it is on (or the primary one). Call before showing it.
void CentreOnScreen(QWidget& AWindow);
