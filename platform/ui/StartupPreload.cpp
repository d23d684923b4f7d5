#include "StartupPreload.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>

#include <fontconfig/fontconfig.h>

#include <condition_variable>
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

void Run(Preload* preload) {
    // fontconfig makes its current configuration once, whichever thread asks first.
    FcInit();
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
        preload.thread = std::thread(Run, &preload);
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
