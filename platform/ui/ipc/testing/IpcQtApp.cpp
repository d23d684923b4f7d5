#include "IpcQtApp.h"

#include <QTest>

namespace termwise_testing {

QApplication& IpcQtApp() {
    static int argc = 1;
    static char name[] = "termwise-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets of a failed test may outlive main's locals, and Qt must outlive them.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

}  // namespace termwise_testing
