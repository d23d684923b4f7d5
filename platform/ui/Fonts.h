// The handheld's font faces on this desktop. "Tahoma" and "Arial" are rarely installed on Linux; each
// is given free substitutes so text keeps close metrics: Liberation Sans (metric-compatible with Arial)
// and DejaVu Sans (close to Tahoma), whichever fontconfig has.
#pragma once

#include <QFont>

#include "CString.h"

namespace ui {

// Registers the substitutes of "Tahoma" and "Arial" with Qt. Safe to call more than once; needs the
// Qt application to exist.
void InstallFontSubstitutes();

// The font of a handheld face name at `points` points. A face ending in " Bold" ("Tahoma Bold") is the
// bold weight of the family before it; `bold` asks for the bold weight as well. Installs the
// substitutes first.
QFont MakeFont(const CString& face, int points, bool bold = false);

}  // namespace ui
