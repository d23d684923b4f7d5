// installer: the package installer of the device.
//   installer install <package folder> [--if-changed]
//   installer remove
#include <cstdio>
#include <cstring>
#include <string>

#include "DeviceRoot.h"
#include "Package.h"

namespace {

// Exit code 2 marks a wrong command line, apart from 1 for a failed operation and 0 for success.
int Usage() {
    std::fprintf(stderr,
                 "usage: installer install <package folder> [--if-changed]\n"
                 "       installer remove\n"
                 "Installs into %s\n",
                 device::InstallFolder().c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string error;
    // A wrong argument count does not fail here; it falls through both commands to the final Usage
    // call.
    if (std::strcmp(argv[1], "install") == 0 && (argc == 3 || argc == 4)) {
        bool onlyIfChanged = argc == 4 && std::strcmp(argv[3], "--if-changed") == 0;
        // A fourth argument other than the flag is refused before the device root is touched, so a
        // mistyped "--if-change" does not turn into a full installation.
        if (argc == 4 && !onlyIfChanged) return Usage();
        if (!device::EnsureRoot()) {
            std::fprintf(stderr, "installer: cannot create the device root %s\n", device::Root().c_str());
            return 1;
        }
        // Each result returns from main, so control does not run on to the remove check.
        switch (installer::Install(argv[2], onlyIfChanged, &error)) {
            case installer::InstallResult::kInstalled:
                std::printf("Installed into %s\n", device::InstallFolder().c_str());
                return 0;
            case installer::InstallResult::kUpToDate:
                std::printf("Already installed and up to date in %s\n", device::InstallFolder().c_str());
                return 0;
            case installer::InstallResult::kFailed:
                std::fprintf(stderr, "installer: %s\n", error.c_str());
                return 1;
        }
    }
    // Takes no further arguments: "remove x" has argc 3 and prints the usage instead of removing
    // anything.
    if (std::strcmp(argv[1], "remove") == 0 && argc == 2) {
        if (!installer::Remove(&error)) {
            std::fprintf(stderr, "installer: %s\n", error.c_str());
            return 1;
        }
        std::printf("Removed from %s\n", device::InstallFolder().c_str());
        return 0;
    }
    return Usage();
}
