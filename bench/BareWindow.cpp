// The baseline of the start-up benchmark: a bare Qt program that opens one empty window and prints
// "painted" on stdout from its first paint event.
#include <QApplication>
#include <QWidget>

#include <cstdio>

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
    window.show();
    return app.exec();
}
