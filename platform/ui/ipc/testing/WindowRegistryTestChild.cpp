// A process with one registered top-level window titled by its first argument. It prints every
// settings-change message it gets ("setting <wParam> <lParam>") and ends when the window is closed.
#include <QApplication>
#include <QWidget>

#include <cstdio>

#include "WindowRegistry.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    ui::WindowRegistry registry;
    if (!registry.Listen()) return 3;
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(argv[1]));
    registry.Register(&window);
    QObject::connect(&registry, &ui::WindowRegistry::settingChanged, [](quint64 wParam, qint64 lParam) {
        std::printf("setting %llu %lld\n", static_cast<unsigned long long>(wParam),
                    static_cast<long long>(lParam));
        std::fflush(stdout);
    });
    window.show();
    return app.exec();
}
