// The baseline of the start-up benchmark: a bare Qt program that opens one empty window and prints
// "painted" on stdout from its first paint event. With --text the window shows one line of text, the
// least any window that says something must do (the font configuration and one font are loaded).
// With --text-early it has fontconfig make its configuration (FcInit) on a second thread from the first
// line of main (on two cores that thread competes with Qt's own start, so it is not always faster).
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

class Window : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        if (m_painted) return;
        m_painted = true;
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
    }

  private:
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv) {
    const bool early = argc > 1 && std::strcmp(argv[1], "--text-early") == 0;
    const bool text = early || (argc > 1 && std::strcmp(argv[1], "--text") == 0);
    std::thread configuration;
    if (early) configuration = std::thread([] { FcInit(); });
    QApplication app(argc, argv);
    Window window;
    window.resize(240, 320);
    // fontconfig makes its configuration once, but two threads asking at once would both make it.
    if (configuration.joinable()) configuration.join();
    if (text) (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("Today")));
    window.show();
    return app.exec();
}
