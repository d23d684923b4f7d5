// The Qt application of a test program, made on first use and destroyed after the last test.
#pragma once

#include <QApplication>

#include <functional>

namespace termwise_testing {

// The application; made at the first call (QT_QPA_PLATFORM from the environment, offscreen under CTest).
QApplication& IpcQtApp();

// Processes events until `done` answers true or `timeoutMs` passes; the last answer of `done`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace termwise_testing
