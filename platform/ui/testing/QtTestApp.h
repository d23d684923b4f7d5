// The Qt application of a widget test program, made on first use and destroyed after the last test.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

namespace termwise_testing {

// The application; made at the first call (with QT_QPA_PLATFORM from the environment, offscreen under
// CTest). A modal window left open for 60 s fails the running test and is closed, so no test hangs.
QApplication& QtApp();

// A base for fixtures that hold widgets as members: it makes the application before they are built.
struct WithQtApp {
    WithQtApp() { QtApp(); }
};

// Sets how long a modal window may stay open before it is closed (60 s at first); returns the old
// bound. For the test of that bound itself.
int SetModalLimitMs(int limitMs);

// Processes events until `done` answers true or `timeoutMs` passes; the last answer of `done`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);

// Runs `step` on the modal dialog of type T once it is up: for code that opens a dialog modally and
// waits in its loop. Looks every 10 ms from the event loop, without a loop of its own, so modal loops
// can end meanwhile; `step` is dropped when no such dialog comes up within `tries` looks.
template <typename T>
void WhenModal(std::function<void(T&)> step, int tries = 1000) {
    QTimer::singleShot(10, [step = std::move(step), tries]() mutable {
        if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            step(*dialog);
        } else if (tries > 1) {
            WhenModal<T>(std::move(step), tries - 1);
        }
    });
}

}  // namespace termwise_testing
