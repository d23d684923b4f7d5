// The entry points a package's setup library exports by name with C linkage. The installer calls them
// around copying and removing files; each returns 0 to go on (the two init calls) or when finished.
#pragma once

#include <cstdint>

extern "C" {
using InstallInitFn = int (*)(void* parentWindow, int firstCall, int previouslyInstalled,
                              const char16_t* installDir);
using InstallExitFn = int (*)(void* parentWindow, const char16_t* installDir, std::uint32_t failedDirs,
                              std::uint32_t failedFiles, std::uint32_t failedRegKeys,
                              std::uint32_t failedRegValues, std::uint32_t failedShortcuts);
using UninstallInitFn = int (*)(void* parentWindow, const char16_t* installDir);
using UninstallExitFn = int (*)(void* parentWindow);
// Self-registration of a library of the package: 0 on success. The same form serves the optional
// "DllCanUnregisterServer": 0 when the library's unregistration can go ahead.
using DllRegisterFn = int (*)();
}
