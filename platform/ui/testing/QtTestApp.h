// The Qt application of a widget test program, made on first use and destroyed after the last test.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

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

// QtTest's own checks report into QtTest's log, which a GoogleTest program never reads: a failing
// QTRY_VERIFY would only end the test early, and the test would pass. These report to GoogleTest and end
// the test (or the helper they are in) as a failed ASSERT does; they wait as QtTest's do, 5 s unless told.
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeoutMs) \
    ASSERT_TRUE(::termwise_testing::WaitFor([&] { return static_cast<bool>(expr); }, (timeoutMs))) << #expr
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeoutMs)                                               \
    do {                                                                                                     \
        ::termwise_testing::WaitFor([&] { return static_cast<bool>((actual) == (expected)); }, (timeoutMs)); \
        ASSERT_EQ(actual, expected);                                                                         \
    } while (0)
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
