// The Qt application of a widget test program, made on first use and destroyed after the last test.
#pragma once

#include <QApplication>
#include <QTest>

#include <functional>

namespace termwise_testing {

// The application; made at the first call (with QT_QPA_PLATFORM from the environment, offscreen under
// CTest).
QApplication& QtApp();

// A base for fixtures that hold widgets as members: it makes the application before they are built.
struct WithQtApp {
    WithQtApp() { QtApp(); }
};

// Processes events until `done` answers true or `timeoutMs` passes; the last answer of `done`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace termwise_testing
