// The application object: its start step loads the resource library, the program title and the main
// frame; its exit step lets go of them. It carries out the About command.
//
// Process-wide objects, made in this order before InitInstance and destroyed in reverse after
// ExitInstance (main.cpp): the Qt application, this object, g_appState (opening it mounts the
// database volume), g_appTitle, the what-if overlay; drawing objects are made on first use.
#pragma once

#include <memory>

#include "controls/CmdTarget.h"
#include "Module.h"
#include "Types.h"

class CMainFrame;

namespace ui {
class WindowRegistry;
}

class CTermwiseApp : public CCmdTarget {
  public:
    static constexpr int kIdAppAbout = 57664;

    CTermwiseApp();
    virtual ~CTermwiseApp();
    CTermwiseApp(const CTermwiseApp&) = delete;
    CTermwiseApp& operator=(const CTermwiseApp&) = delete;

    // Loads the resource library "TermwiseRes.dll" beside the program (start-up goes on without it),
    // enables the splash, loads g_appTitle from string 65012, creates the main frame from resource 128,
    // registers it with the window registry under its title so other processes can close it, and shows
    // it. TRUE on success; FALSE when the frame cannot be created (nothing is left on screen then).
    virtual BOOL InitInstance();
    // Destroys the main frame if it still exists, leaves the window registry and frees the resource
    // library. Returns the exit code `code`. Safe to call without InitInstance.
    virtual int ExitInstance(int code = 0);
    // Runs the message loop until the main window closes; returns its exit code.
    int Run();

    // The main frame while it exists; null before InitInstance and after ExitInstance.
    CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
    // The handle of the resource library loaded by InitInstance; null when it could not be loaded.
    module::Handle GetResourceHandle() const { return m_resourceLibrary; }

    // Shows the About box modally.
    void OnAppAbout();

    BOOL OnCmdMsg(int id) override;
    BOOL OnUpdateCmdMsg(ui::CmdUI& cmdUI) override;

  private:
    module::Handle m_resourceLibrary = nullptr;
    std::unique_ptr<ui::WindowRegistry> m_registry;
    std::unique_ptr<CMainFrame> m_mainFrame;
};
