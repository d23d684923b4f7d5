#include "QtTestApp.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace termwise_testing {

namespace {

class QtAppEnvironment : public testing::Environment {
  public:
    void TearDown() override { m_app.reset(); }
    std::unique_ptr<QApplication> m_app;
};

// A modal window nobody answers (a message box a test did not expect, a dialog a step missed) would
// keep its event loop, and so the test, running for ever. One left open this long fails the test and
// is closed, so the test goes on to its end.
int g_modalLimitMs = 60000;

void WatchModalWindows(QApplication& app) {
    auto* timer = new QTimer(&app);
    auto watched = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, [watched, since] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != *watched) {
            *watched = modal;
            since->start();
            return;
        }
        if (!modal || since->elapsed() < g_modalLimitMs) return;
        const auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "a modal " << modal->metaObject()->className() << " ("
                      << (box ? box->text() : modal->windowTitle()).toStdString() << ") was left open for "
                      << g_modalLimitMs << " ms and is closed now";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        *watched = nullptr;
    });
    timer->start(1000);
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
        WatchModalWindows(*environment->m_app);
        testing::AddGlobalTestEnvironment(environment);  // gtest owns it
    }
    return *environment->m_app;
}

int SetModalLimitMs(int limitMs) {
    const int previous = g_modalLimitMs;
    g_modalLimitMs = limitMs;
    return previous;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

}  // namespace termwise_testing
