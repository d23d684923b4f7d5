// Starting the help viewer "PegHelp.exe" (here the program PegHelp) with a command line such as
// "Termwise.htm#CourseDlg". Tests replace the launcher to see what would have been started.
#pragma once

#include <filesystem>
#include <functional>

#include "CString.h"

namespace ui {

// The help viewer program: beside the running program first, then in the installation folder
// (device::InstallFolder()). Empty when neither holds an executable PegHelp.
std::filesystem::path FindHelpViewer();

// Starts the help viewer as a new process with `commandLine` as its one argument and does not wait for
// it. False when the viewer is missing or cannot be started; callers report nothing then, as the
// handheld does.
bool StartHelpViewer(const CString& commandLine);

// Replaces what StartHelpViewer does (for tests); an empty function restores the real launch. The
// launcher's result is StartHelpViewer's.
using HelpLauncher = std::function<bool(const CString& commandLine)>;
void SetHelpLauncher(HelpLauncher launcher);

}  // namespace ui
