// The Today host program: the "Today" window with the registered Today items. With
// TERMWISE_REPORT_ITEMS set it prints "items <count>" on stdout after every load of the items.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "Fonts.h"
#include "TodayHost.h"
#include "WindowRegistry.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::InstallFontSubstitutes();
    ui::UseHandheldFaceForApplication();
    ui::WindowRegistry registry;
    // Without the registry the window still shows; only other processes cannot reach it.
    if (!registry.Listen()) std::fprintf(stderr, "Today: other programs cannot reach this window\n");
    TodayHost host(&registry);
    if (std::getenv("TERMWISE_REPORT_ITEMS")) {
        auto report = [](int count) {
            std::printf("items %d\n", count);
            std::fflush(stdout);
        };
        report(host.ItemCount());
        QObject::connect(&host, &TodayHost::itemsLoaded, report);
    }
    host.show();
    return app.exec();
}
