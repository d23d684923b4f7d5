/*
 * Keeps a window's procedure as an unsigned 64-bit number in a dynamic property of the widget and
 * calls it from there.
 */
#include "WindowProc.h"

#include <QVariant>
#include <QWidget>

namespace ui {

namespace {
constexpr const char* kProcProperty = "termwiseWindowProc";
}

void SetWindowProc(QWidget* window, WindowProc proc) {
    if (!window) return;
    window->setProperty(kProcProperty,
                        proc ? QVariant::fromValue(reinterpret_cast<qulonglong>(proc)) : QVariant());
}

WindowProc GetWindowProc(const QWidget* window) {
    if (!window) return nullptr;
    // A widget without the property gives an invalid QVariant, which converts to 0 and so to a
    // null procedure.
    return reinterpret_cast<WindowProc>(window->property(kProcProperty).toULongLong());
}

std::intptr_t SendWindowMessage(QWidget* window, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
    WindowProc proc = GetWindowProc(window);
    return proc ? proc(window, message, wParam, lParam) : 0;
}

}  // namespace ui
