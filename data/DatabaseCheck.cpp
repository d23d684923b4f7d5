#include "DatabaseCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "CeDatabaseEx.h"
#include "DeviceRoot.h"
#include "Paths.h"
#include "Registry.h"
#include "Store.h"

namespace fs = std::filesystem;

namespace {

DatabaseState Refuse(const std::string& file, const std::string& reason, CString* message) {
    *message = CString("The database " + file + " cannot be used: " + reason + ". It was left untouched.");
    return DatabaseState::kUnusable;
}

bool IsInside(const fs::path& path, const fs::path& folder) {
    auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

// A symbolic link at the path may lead anywhere; only a target inside the device root is ours to
// create or change.
bool LinkLeavesRoot(const fs::path& path, fs::path* target) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return false;
    // Resolved by hand: a dangling link has no canonical form, but its target still says where a
    // mount would create the file.
    fs::path link = fs::read_symlink(path, ec);
    if (ec) return true;
    if (link.is_relative()) link = path.parent_path() / link;
    *target = fs::weakly_canonical(link, ec);
    if (ec) return true;
    const fs::path root = fs::weakly_canonical(device::Root(), ec);
    return ec || !IsInside(*target, root);
}

std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

DatabaseState CheckDatabase(CString* message) {
    registry::KeyExists(registry::Hive::kCurrentUser, u"Software\\Termwise");
    const registry::Status status = registry::LastStatus();
    if (status == registry::Status::kDamaged || status == registry::Status::kIoError) {
        *message =
            CString("The registry " + device::RegistryFile().string() + " cannot be read (" +
                    registry::StatusName(status) + "), so the database is not known. It was left untouched.");
        return DatabaseState::kUnusable;
    }
    const CString pathText = GetDatabasePath();
    if (pathText.IsEmpty()) return DatabaseState::kUsable;
    const fs::path path(pathText.ToUtf8());
    const std::string file = path.string();

    fs::path target;
    if (LinkLeavesRoot(path, &target))
        return Refuse(file, "it is a symbolic link to " + target.string() + ", outside the device root",
                      message);
    std::error_code ec;
    const fs::path folder = path.parent_path();
    if (!fs::is_directory(folder, ec))
        return Refuse(file, "the folder " + folder.string() + " does not exist", message);

    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0) {
        *message = CString("The database " + file + " is an empty file.");
        return DatabaseState::kEmpty;
    }
    std::string why;
    switch (store::CheckVolumeFile(path, &why)) {
        case store::Error::kNone:
            break;
        case store::Error::kNotFound:
            *message = CString("There is no database at " + file + ".");
            return DatabaseState::kMissing;
        default:
            return Refuse(file, why, message);
    }
    // A rollback journal is made beside the file at every change, so the folder must be writable too.
    if (access(path.c_str(), R_OK | W_OK) != 0)
        return Refuse(file, "the file cannot be written (" + ErrnoText() + ")", message);
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return Refuse(file, "its folder cannot be written (" + ErrnoText() + ")", message);
    return DatabaseState::kUsable;
}

DatabaseState CheckAndMountDatabase(CString* message, std::unique_ptr<CCeMount>* ahead) {
    ahead->reset();
    const DatabaseState state = CheckDatabase(message);
    const CString path = GetDatabasePath();
    if (state != DatabaseState::kUsable || path.IsEmpty()) return state;
    // A failed mount is left to the first table's own, which meets the same failure and reports it.
    auto mount = std::make_unique<CCeMount>();
    mount->MountPath(path);
    if (store::IsMounted(*mount->GetCeGuid())) *ahead = std::move(mount);
    return state;
}
