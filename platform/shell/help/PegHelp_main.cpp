// PegHelp: the help viewer program. "PegHelp Termwise.htm#topic" shows the topic, in the viewer already
// running when there is one.
#include <QApplication>
#include <QStringList>

#include "HelpViewer.h"
#include "WindowRegistry.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The launcher passes one command line; a path with spaces may still arrive split into several.
    const QString argument = QApplication::arguments().mid(1).join(u' ');
    if (help::ForwardToRunningViewer(argument)) return 0;

    ui::WindowRegistry registry;
    // Without the registry the viewer still shows; it just cannot be found by its title.
    registry.Listen();
    help::HelpViewer viewer(&registry);
    viewer.Open(argument);
    viewer.show();
    return app.exec();
}
