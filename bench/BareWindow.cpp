// The baseline of the start-up benchmark: a bare Qt program that opens one empty window and prints
// "painted" on stdout from its first paint event. With --text the window shows one line of text, the
// least any window that says something must do (the font configuration and one font are loaded).
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>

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
    QApplication app(argc, argv);
    Window window;
    window.resize(240, 320);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("Today")));
    window.show();
    return app.exec();
}
