// Loading that Qt would otherwise do on the main thread before the first window shows, done on a worker
// thread beside the program's own start-up work (the database, the resource library, the splash):
//   - reading the desktop's font configuration (fontconfig's files), the longest single step;
//   - once the application object exists: the image plugins and the application face's font.
// All of it fills caches that fontconfig and Qt share between threads under their own locks; nothing
// is shown or changed. Called from the main thread only, in this order.
#pragma once

namespace ui {

// Starts the worker; before the QApplication is made, and after any Qt application object made and
// dropped before it (Qt's font database takes fontconfig's configuration down as it goes, and must not
// meet the worker making it). Without a thread the program simply does the loading itself when it
// first needs it. Without an ApplicationPreload the worker only reads the font configuration, and is
// joined as the process ends.
void StartPreload();

// Made right after the QApplication: installs the handheld faces' substitutes (here, so that the
// worker never meets them half made) and lets the worker load plugins and the font. Going, it waits for
// the worker to end, so that nothing of Qt's is used on the worker once the application object is gone.
class ApplicationPreload {
  public:
    ApplicationPreload();
    ~ApplicationPreload();
    ApplicationPreload(const ApplicationPreload&) = delete;
    ApplicationPreload& operator=(const ApplicationPreload&) = delete;
};

// Waits until the worker has read the font configuration; before the first text is measured, so that
// Qt does not read the same files a second time beside it. The rest of its loading goes on beside the
// main thread, which meets it only at Qt's own locks. Safe to call more than once.
void WaitForFontConfiguration();

}  // namespace ui
