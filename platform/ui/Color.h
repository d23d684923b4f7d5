// The handheld's colour references (0x00BBGGRR) and Qt colours.
#pragma once

#include <QColor>

#include "Types.h"

using COLORREF = DWORD;

inline constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

namespace ui {

// The colour of a reference; the top byte is ignored.
inline QColor ColorFromRef(COLORREF ref) {
    return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                  static_cast<int>((ref >> 16) & 0xFF));
}

// The reference of a colour (alpha dropped).
inline COLORREF RefFromColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

}  // namespace ui
