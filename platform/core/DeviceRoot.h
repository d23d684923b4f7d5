// The device root: the one folder where every stand-in for the handheld keeps its files.
#pragma once

#include <filesystem>

namespace device {

// $TERMWISE_ROOT when set and not empty, else $XDG_DATA_HOME/termwise, else ~/.local/share/termwise.
// Read on every call, so a test that points the variable elsewhere takes effect at once.
std::filesystem::path Root();

// Root() after creating it (and its parents) when missing; false when it cannot be created.
bool EnsureRoot();

std::filesystem::path RegistryFile();     // registry.reg
std::filesystem::path ObjectStoreFile();  // ObjectStore.vol
std::filesystem::path DatabaseFile();     // Termwise.db, the volume the installer chooses
std::filesystem::path InstallFolder();    // Program Files/Termwise
std::filesystem::path PimFolder();        // pim/
std::filesystem::path RunFolder();        // run/

}  // namespace device
