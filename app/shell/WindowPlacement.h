// Where and how large the main window opens: on the first start a size that suits the screen, later
// the size and position it had when it last closed. Both are kept in the registry under
// HKEY_CURRENT_USER "Software\Termwise\Window": "Scale" (the screen scale chosen on the first start,
// as text such as "1.5"), and "Left", "Top", "Width", "Height" (dwords; a negative position is stored
// as its two's complement).
#pragma once

#include <optional>

#include "CString.h"
#include "Types.h"

// The handheld's portrait screen, which the window keeps the proportions of on its first start.
inline constexpr int kHandheldWidth = 240;
inline constexpr int kHandheldHeight = 320;

// The scale (1, 1.5, 2, 2.5, ...) at which the handheld's screen fills no more than three quarters of
// `availableHeight` pixels, with room for the window's title bar; 1 for any smaller screen.
double ChooseWindowScale(int availableHeight);

// The scale remembered by SaveWindowScale; nothing when none is stored or the stored text is not a
// scale from 1 to 8 in half steps (a hand-edited value is then ignored, not used).
std::optional<double> LoadWindowScale();
// Remembers `scale`; FALSE when the registry cannot be written.
BOOL SaveWindowScale(double scale);
// The scale as the registry and QT_SCALE_FACTOR spell it: "1", "1.5", "2".
CString FormatWindowScale(double scale);

struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// The placement SaveWindowPlacement stored; nothing when a value is missing or out of bounds (a size
// from 100 to 20000 pixels, a position within 100000 pixels of the origin).
std::optional<WindowPlacement> LoadWindowPlacement();
// Remembers `placement`; FALSE when the registry cannot be written.
BOOL SaveWindowPlacement(const WindowPlacement& placement);
