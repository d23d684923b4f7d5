// setup: the package's installer hooks. The package installer loads this library and calls its four
// entry points around installing and removing the package (their types are the installer's, in
// platform/shell/installer/SetupHooks.h). Every parameter is ignored and every entry point returns 0:
// go on (the init calls) or finished (the exit calls). Nothing is shown and no file is read.
//
// Install_Init and Uninstall_Init, in this order: close the window titled "Termwise" (a running
// program), delete the Today item key "SOFTWARE\Microsoft\Today\Items\Termwise" under
// HKEY_LOCAL_MACHINE, broadcast the settings change 0xF2 so a Today screen reloads its items, close the
// window titled "Help" (a help viewer that may show the program's help file).
// Install_Exit broadcasts the settings change 0xF2 again.
// Uninstall_Exit deletes the application key "Software\Apps\Brightmoor Termwise" under
// HKEY_LOCAL_MACHINE.
//
// A missing window or key is passed over. Closing a window waits until its process has handled the
// close (at most winmsg::kDefaultTimeoutMs per process asked); the broadcast waits for each process in
// turn with the same bound, so a hung process delays the installer but never stops it.
#pragma once

#include <cstdint>

#define TERMWISE_SETUP_API extern "C" __attribute__((visibility("default")))

TERMWISE_SETUP_API int Install_Init(void* parentWindow, int firstCall, int previouslyInstalled,
                                    const char16_t* installDir);
TERMWISE_SETUP_API int Install_Exit(void* parentWindow, const char16_t* installDir, std::uint32_t failedDirs,
                                    std::uint32_t failedFiles, std::uint32_t failedRegKeys,
                                    std::uint32_t failedRegValues, std::uint32_t failedShortcuts);
TERMWISE_SETUP_API int Uninstall_Init(void* parentWindow, const char16_t* installDir);
TERMWISE_SETUP_API int Uninstall_Exit(void* parentWindow);

namespace setup {

// The settings-change parameter that makes the Today screen reload its items.
inline constexpr std::uint64_t kTodayReload = 0xF2;

}  // namespace setup
