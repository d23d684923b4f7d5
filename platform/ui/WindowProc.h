// Window procedures across libraries. A plug-in and its host are separate binaries that each link their
// own copy of this layer, so a window's procedure is kept as a dynamic property of the widget (a plain
// function address), which every binary of the process reads the same way; no C++ type has to be shared.
#pragma once

#include <cstdint>

class QWidget;

namespace ui {

// Message numbers of the handheld that more than one binary handles.
inline constexpr std::uint32_t kWmActivate = 0x0006;
inline constexpr std::uint32_t kWmPaint = 0x000F;  // wParam: the QPainter* to paint with
inline constexpr std::uint32_t kWmInitDialog = 0x0110;
inline constexpr std::uint32_t kWmCommand = 0x0111;  // low word of wParam: the control or command id

// Handles one message of `window`; the result goes back to the sender.
using WindowProc = std::intptr_t (*)(QWidget* window, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam);

// Gives `window` its procedure (null removes it). The function must stay loaded while the window lives.
void SetWindowProc(QWidget* window, WindowProc proc);
// The procedure given by SetWindowProc; null when none was given or `window` is null.
WindowProc GetWindowProc(const QWidget* window);

// Calls the window's procedure on the calling thread (which must be the window's) and returns its
// result; 0 when the window is null or has no procedure, as unhandled messages answer.
std::intptr_t SendWindowMessage(QWidget* window, std::uint32_t message, std::uintptr_t wParam = 0,
                                std::intptr_t lParam = 0);

}  // namespace ui
