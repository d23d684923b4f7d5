/*
 * Keeps the program's main window in a guarded pointer that turns null when the window is
 * destroyed.
 */
#include "controls/CmdTarget.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& MainWnd() {
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

QWidget* AfxGetMainWnd() {
    return MainWnd().data();
}

void AfxSetMainWnd(QWidget* window) {
    MainWnd() = window;
}
