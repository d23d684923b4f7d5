#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace termwise_testing {

namespace {

class QtAppEnvironment : public testing::Environment {
  public:
    void TearDown() override { m_app.reset(); }
    std::unique_ptr<QApplication> m_app;
};

}  // namespace

QApplication& QtApp() {
    static QtAppEnvironment* environment = nullptr;
    if (!environment) {
        static int argc = 1;
        static char name[] = "termwise-test";
        static char* argv[] = {name, nullptr};
        environment = new QtAppEnvironment;
        environment->m_app = std::make_unique<QApplication>(argc, argv);
        testing::AddGlobalTestEnvironment(environment);  // gtest owns it
    }
    return *environment->m_app;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

}  // namespace termwise_testing
