#include "shell/gui/WindowScale.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/WindowPlacement.h"

namespace {

// The primary screen's available height, from a Qt application made and dropped for the purpose;
// 0 when there is no screen.
int ProbeAvailableHeight(int argc, char** argv) {
    // Qt may take its own options out of the arguments: it gets a copy.
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    int count = argc;
    QGuiApplication probe(count, args.data());
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 0;
}

}  // namespace

double ApplyWindowScale(int argc, char** argv) {
    if (const char* set = std::getenv("QT_SCALE_FACTOR"); set && *set)
        return std::atof(set) > 0 ? std::atof(set) : 1.0;
    // A platform without a real screen has nothing to fit; asking it would only slow the start.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform &&
        (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0))
        return 1.0;
    std::optional<double> scale = LoadWindowScale();
    if (!scale) {
        const int height = ProbeAvailableHeight(argc, argv);
        if (height <= 0) return 1.0;
        scale = ChooseWindowScale(height);
        // Not remembered, the next start asks the screen again; nothing else depends on it.
        SaveWindowScale(*scale);
    }
    if (*scale != 1.0) setenv("QT_SCALE_FACTOR", FormatWindowScale(*scale).ToUtf8().c_str(), 1);
    return *scale;
}
