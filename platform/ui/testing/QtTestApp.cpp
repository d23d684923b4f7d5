#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <memory>

namespace termwise_testing {

namespace {

class QtAppEnvironment : public testing::Environment {
  public:
    void TearDown() override {
        m_guard.reset();
        m_app.reset();
    }
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<QTimer> m_guard;
};

// A modal window no test answers would wait for ever: one that stays up this long fails the test
// and is closed, so the program goes on to the next test.
constexpr int kModalLimitMs = 60000;
constexpr int kModalLookMs = 250;

void WatchModalWindows(QtAppEnvironment& environment) {
    environment.m_guard = std::make_unique<QTimer>();
    auto since = std::make_shared<QElapsedTimer>();
    auto seen = std::make_shared<QPointer<QWidget>>();
    QObject::connect(environment.m_guard.get(), &QTimer::timeout, [since, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != seen->data()) {
            *seen = modal;
            since->start();
            return;
        }
        if (!modal || since->elapsed() < kModalLimitMs) return;
        ADD_FAILURE() << "a modal window waited " << kModalLimitMs / 1000
                      << " s for an answer no test gave: " << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\"";
        *seen = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    environment.m_guard->start(kModalLookMs);
}

}  // namespace

QApplication& QtApp() {
    static QtAppEnvironment* environment = nullptr;
    if (!environment) {
        static int argc = 1;
        static char name[] = "termwise-test";
        static char* argv[] = {name, nullptr};
        environment = new QtAppEnvironment;
        environment->m_app = std::make_unique<QApplication>(argc, argv);
        WatchModalWindows(*environment);
        testing::AddGlobalTestEnvironment(environment);  // gtest owns it
    }
    return *environment->m_app;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

}  // namespace termwise_testing
