// The handheld's font faces on this desktop. "Tahoma" and "Arial" are rarely installed on Linux; both
// are given the same free substitutes, so that a screen shows one typeface: Liberation Sans
// (metric-compatible with Arial, and as narrow as Tahoma where the handheld's 240 pixels are tight),
// else DejaVu Sans, whichever fontconfig has.
#pragma once

#include <QFont>

#include "CString.h"

namespace ui {

// Registers the substitutes of "Tahoma" and "Arial" with Qt. Safe to call more than once; needs the
// Qt application to exist.
void InstallFontSubstitutes();

// Makes the handheld's system face, "Tahoma", the application's font (menus, tabs, buttons, edits), at
// the size the desktop gives the application; installs the substitutes first.
void UseHandheldFaceForApplication();

// The font of a handheld face name at `points` points. A face ending in " Bold" ("Tahoma Bold") is the
// bold weight of the family before it; `bold` asks for the bold weight as well. Installs the
// substitutes first.
QFont MakeFont(const CString& face, int points, bool bold = false);

}  // namespace ui
