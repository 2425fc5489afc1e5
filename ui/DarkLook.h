#pragma once

class QApplication;

// The default dark look ("Material Dark") until themes can be chosen.
void ApplyDarkLook(QApplication& AApp);
