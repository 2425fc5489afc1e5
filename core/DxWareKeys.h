#pragma once

// The keys of the 3D mouse: the identifier of each virtual key code the input
// library reports, and the readable name shown in triggers and displays.
// Pure functions over constant tables; callable from any thread.

#include <QString>

// The identifier of virtual key code ACode: "V3DK_INVALID" (0), "V3DK_MENU"
// (1) ... "V3DK_MENU_16" (192), "V3DK_USER" (65536); empty for any other code.
QString DxWareKeyIdentifier(int ACode);

// The readable name of a key identifier ("V3DK_FIT" gives "Fit", "V3DK_12"
// gives "12", "V3DK_PLUS" gives "+"); any other text comes back unchanged.
// The comparison is exact, with letter case.
QString DxWareReadableName(const QString& AIdentifier);
