/*
 * Derives each storage path from one root folder, which is looked up in the environment again on
 * every call; the path functions only build names and create nothing.
 */
#include "DeviceRoot.h"

#include <cstdlib>
#include <system_error>

namespace device {

namespace {

// A variable set to an empty string counts as unset, so Root moves on to its next choice.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path Root() {
    if (const char* root = NonEmptyEnv("TERMWISE_ROOT")) return root;
    if (const char* data = NonEmptyEnv("XDG_DATA_HOME")) return std::filesystem::path(data) / "termwise";
    if (const char* home = NonEmptyEnv("HOME")) return std::filesystem::path(home) / ".local/share/termwise";
    return std::filesystem::path(".termwise");
}

bool EnsureRoot() {
    std::error_code ec;
    std::filesystem::create_directories(Root(), ec);
    // The error code decides, because create_directories also returns false when the folder
    // already exists.
    return !ec;
}

std::filesystem::path RegistryFile() {
    return Root() / "registry.reg";
}
std::filesystem::path ObjectStoreFile() {
    return Root() / "ObjectStore.vol";
}
std::filesystem::path DatabaseFile() {
    return Root() / "Termwise.db";
}
std::filesystem::path InstallFolder() {
    return Root() / "Program Files" / "Termwise";
}
std::filesystem::path PimFolder() {
    return Root() / "pim";
}
std::filesystem::path RunFolder() {
    return Root() / "run";
}

}  // namespace device
