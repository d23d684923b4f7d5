#include "StartupPreload.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>

#include <fontconfig/fontconfig.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "Fonts.h"

namespace ui {

namespace {

// What the main thread has told the worker.
enum class Step { kStarted, kApplicationReady, kStop };

struct Preload {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    Step step = Step::kStarted;
    bool fontConfigurationRead = false;  // the worker's own progress: the one step the main thread waits for
    bool everStarted = false;  // in this process: only the first worker may make the font configuration

    // Joined at the latest as the process ends: a thread still running then would end the program.
    ~Preload() {
        Tell(Step::kStop);
        if (thread.joinable()) thread.join();
    }

    void Tell(Step next) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (step != Step::kStop) step = next;
        }
        changed.notify_all();
    }

    void FontConfigurationRead() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            fontConfigurationRead = true;
        }
        changed.notify_all();
    }

    void WaitForFontConfiguration() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return fontConfigurationRead; });
    }

    Step WaitPastStart() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return step != Step::kStarted; });
        return step;
    }
};

Preload& ThePreload() {
    static Preload preload;
    return preload;
}

void LoadImagePlugins() {
    // Bytes no plugin claims make Qt load each image plugin to ask it, as it would for the first
    // picture of a format it has no built-in reader for (the splash's JPEG, the style's icons).
    QBuffer buffer;
    buffer.setData(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
    QImageReader reader(&buffer);
    reader.canRead();
}

void LoadApplicationFont() {
    QFont font = MakeFont(u"Tahoma", 8);
    font.setPointSizeF(QGuiApplication::font().pointSizeF());
    QFontMetrics(font).horizontalAdvance(QStringLiteral("Today"));
}

// Reads the desktop's font configuration as fontconfig's own first use does, less one step: that one
// also parses every template of its conf.avail folder, only to have their descriptions to list (what
// fc-conflist shows). Nothing a program matches fonts with comes from them, and they take about 40% of
// the time. Everything else (the user's files, FONTCONFIG_FILE and FONTCONFIG_PATH, the caches) is read
// the same. Where the library would do more (no configuration at all, no cache folder named: it then
// warns and falls back to its defaults) or anything fails, the library makes its own as before.
bool ReadFontConfigurationWithoutTemplates() {
#if FC_VERSION >= 21400
    FcConfig* config = FcConfigCreate();
    if (!config) return false;
    bool ok = FcConfigParseAndLoad(config, nullptr, FcTrue) == FcTrue;
    if (ok) {
        FcStrList* cacheDirs = FcConfigGetCacheDirs(config);
        ok = cacheDirs && FcStrListNext(cacheDirs);
        if (cacheDirs) FcStrListDone(cacheDirs);
    }
    ok = ok && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    FcConfigDestroy(config);  // the current configuration holds a reference of its own
    return ok;
#else
    return false;  // an older library, which may read no templates and took the reference over
#endif
}

void Run(Preload* preload, bool firstInProcess) {
    // fontconfig makes its current configuration once, whichever thread asks first. The worker's own
    // is made only when it starts before the application object: nothing of Qt's can have asked yet,
    // and the main thread asks only after WaitForFontConfiguration, so none is replaced under a user.
    // FC_DEBUG asks fontconfig to trace its own start, which it then gets.
    const bool traced = std::getenv("FC_DEBUG") != nullptr;
    if (!firstInProcess || traced || !ReadFontConfigurationWithoutTemplates()) FcInit();
    preload->FontConfigurationRead();
    if (preload->WaitPastStart() == Step::kStop) return;
    // The face first: the main thread measures text as soon as the configuration is read, while the
    // plugins serve pictures drawn after that.
    LoadApplicationFont();
    LoadImagePlugins();
}

}  // namespace

void StartPreload() {
    Preload& preload = ThePreload();
    if (preload.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(preload.mutex);
        preload.step = Step::kStarted;
        preload.fontConfigurationRead = false;
    }
    try {
        const bool firstInProcess = !preload.everStarted && QCoreApplication::instance() == nullptr;
        preload.everStarted = true;
        preload.thread = std::thread(Run, &preload, firstInProcess);
    } catch (const std::system_error&) {
    }
}

ApplicationPreload::ApplicationPreload() {
    InstallFontSubstitutes();
    ThePreload().Tell(Step::kApplicationReady);
}

ApplicationPreload::~ApplicationPreload() {
    Preload& preload = ThePreload();
    preload.Tell(Step::kStop);
    if (preload.thread.joinable()) preload.thread.join();
}

void WaitForFontConfiguration() {
    Preload& preload = ThePreload();
    if (preload.thread.joinable()) preload.WaitForFontConfiguration();
}

}  // namespace ui
