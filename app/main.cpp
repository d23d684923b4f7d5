// Termwise: the program. Makes the process-wide objects in their order, runs the start step, the
// message loop and the exit step, and lets the objects go in reverse order.
#include <QApplication>

#include <cstdio>
#include <future>
#include <memory>
#include <system_error>

#include "CeDatabaseEx.h"
#include "DatabaseCheck.h"
#include "StartupPreload.h"
#include "UiMessageBox.h"
#include "common/AppState.h"
#include "grades/WhatIfState.h"
#include "shell/SampleData.h"
#include "shell/gui/TermwiseApp.h"
#include "shell/gui/WindowScale.h"

int main(int argc, char** argv) {
    // The handheld's screen, enlarged to suit this one: Qt reads the scale as the application is made.
    // Before the preload: where the scale is not known yet, a Qt application made and dropped here to
    // ask the screen takes fontconfig's configuration down with it as it goes.
    ApplyWindowScale(argc, argv);
    // Runs beside everything up to the first text on screen.
    ui::StartPreload();
    // The database check reads the registry and the database file, nothing of Qt's: it runs while Qt
    // starts (here, or at once below when no thread can be had).
    CString problem;
    // A usable database is also mounted there, so that the first table finds its volume open; this hold
    // goes once that table has its own.
    std::unique_ptr<CCeMount> mountedAhead;
    std::future<DatabaseState> check;
    try {
        check = std::async(std::launch::async, [&problem, &mountedAhead] {
            return CheckAndMountDatabase(&problem, &mountedAhead);
        });
    } catch (const std::system_error&) {
    }
    QApplication qtApp(argc, argv);
    const ui::ApplicationPreload preload;
    // A database that cannot be used (or is not there) is named once, and the program ends before
    // anything could write to it or show an empty semester as if the student's data were gone.
    if ((check.valid() ? check.get() : CheckDatabase(&problem)) != DatabaseState::kUsable) {
        ui::WaitForFontConfiguration();
        std::fprintf(stderr, "Termwise: %s\n", problem.ToUtf8().c_str());
        ui::MessageBox::Show(nullptr, problem, CString(u"Termwise"), kMbOk | kMbIconExclamation);
        return 1;
    }
    int code = 0;
    {
        CTermwiseApp app;
        // The program's first table: opening it mounts the database volume at the database path.
        g_appState.Open();
        mountedAhead.reset();
        // TERMWISE_SAMPLE=1 fills a sample semester into an empty one, to try the program out.
        FillSampleSemesterIfAsked();
        CWhatIfState::Instance();
        code = app.InitInstance() ? app.Run() : 1;
        code = app.ExitInstance(code);
    }
    // Closes g_appState and lets go of the volume while the data library is whole, rather than leaving it
    // to the order in which the libraries' static objects go.
    ReleaseDatabase();
    return code;
}
