#include "Package.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "CString.h"
#include "DeviceRoot.h"
#include "Module.h"
#include "Registry.h"
#include "SetupHooks.h"

namespace fs = std::filesystem;

namespace installer {

namespace {

constexpr const char* kDescriptionFile = "package.txt";

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

// A plain file name: no folder part, nothing that could leave the installation folder.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != kDescriptionFile;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    for (const auto& item : list)
        if (item == name) return true;
    return false;
}

bool ParseLine(const std::vector<std::string>& f, PackageDescription* p, std::string* error) {
    const std::string& kind = f[0];
    if (kind == "package" && f.size() == 2) {
        p->name = f[1];
    } else if (kind == "file" && f.size() == 2 && IsPlainFileName(f[1])) {
        p->files.push_back(f[1]);
    } else if (kind == "setup" && f.size() == 2) {
        p->setupLibrary = f[1];
    } else if (kind == "selfreg" && f.size() == 2) {
        p->selfRegistering.push_back(f[1]);
    } else if (kind == "reg" && f.size() == 6 && (f[1] == "HKCU" || f[1] == "HKLM") &&
               (f[4] == "sz" || f[4] == "dword") && !f[2].empty()) {
        p->registry.push_back({f[1] == "HKLM", f[2], f[3], f[4] == "dword", f[5]});
    } else {
        *error = "unreadable line: " + kind;
        return false;
    }
    return true;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::is_regular_file(a, ec) || !fs::is_regular_file(b, ec)) return false;
    if (fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(fb));
}

bool IsUpToDate(const fs::path& folder, const PackageDescription& package) {
    const fs::path target = device::InstallFolder();
    if (!SameBytes(folder / kDescriptionFile, target / kDescriptionFile)) return false;
    for (const auto& file : package.files)
        if (!SameBytes(folder / file, target / file)) return false;
    return true;
}

// Copies beside the target, then renames over it, so a running program keeps its mapped old file and
// a crash never leaves a half-written one.
bool CopyFileAtomically(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::path temp = to;
    temp += ".installing";
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    fs::permissions(temp, fs::status(from, ec).permissions(), ec);
    fs::rename(temp, to, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

CString FillPlaceholders(const std::string& data) {
    CString text = CString::FromUtf8(data);
    text.Replace(u"{InstallDir}", CString(device::InstallFolder().string()));
    text.Replace(u"{Root}", CString(device::Root().string()));
    return text;
}

// Writes one value; false when the registry refused it.
bool WriteEntry(const RegistryEntry& entry) {
    registry::Key key;
    auto hive = entry.localMachine ? registry::Hive::kLocalMachine : registry::Hive::kCurrentUser;
    if (!registry::CreateKey(hive, CString::FromUtf8(entry.key), &key)) return false;
    CString name = CString::FromUtf8(entry.value);
    if (entry.isNumber) return registry::WriteNumber(key, name, static_cast<std::uint32_t>(std::stoul(entry.data, nullptr, 0)));
    return registry::WriteString(key, name, FillPlaceholders(entry.data));
}

void DeleteEntry(const RegistryEntry& entry) {
    registry::Key key;
    auto hive = entry.localMachine ? registry::Hive::kLocalMachine : registry::Hive::kCurrentUser;
    if (!registry::OpenKey(hive, CString::FromUtf8(entry.key), &key)) return;
    registry::DeleteValue(key, CString::FromUtf8(entry.value));
    // A key left with nothing in it was the package's own.
    std::vector<CString> values, subkeys;
    if (registry::EnumValues(key, &values) && registry::EnumSubKeys(key, &subkeys) && values.empty() && subkeys.empty())
        registry::DeleteKey(hive, key.path);
}

// Loads a library of the installation and calls a function of it; false when either is missing.
template <typename Fn, typename... Args>
bool CallExport(module::Handle library, const char* name, int* result, Args... args) {
    auto fn = reinterpret_cast<Fn>(module::Symbol(library, name));
    if (!fn) return false;
    *result = fn(args...);
    return true;
}

struct Counts {
    std::uint32_t dirs = 0, files = 0, keys = 0, values = 0;
};

}  // namespace

bool ReadPackage(const fs::path& folder, PackageDescription* package, std::string* error) {
    *package = {};
    std::ifstream in(folder / kDescriptionFile);
    if (!in) {
        *error = "no package description " + (folder / kDescriptionFile).string();
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!ParseLine(SplitTabs(line), package, error)) return false;
    }
    if (package->name.empty() || package->files.empty()) {
        *error = "the package description names no package or no files";
        return false;
    }
    std::error_code ec;
    for (const auto& file : package->files) {
        if (!fs::is_regular_file(folder / file, ec)) {
            *error = "the package is incomplete: " + file + " is missing";
            return false;
        }
    }
    if (!package->setupLibrary.empty() && !Contains(package->files, package->setupLibrary)) {
        *error = "the setup library is not among the package's files";
        return false;
    }
    for (const auto& lib : package->selfRegistering) {
        if (!Contains(package->files, lib)) {
            *error = "the self-registering library " + lib + " is not among the package's files";
            return false;
        }
    }
    return true;
}

InstallResult Install(const fs::path& folder, bool onlyIfChanged, std::string* error) {
    PackageDescription package;
    if (!ReadPackage(folder, &package, error)) return InstallResult::kFailed;
    if (onlyIfChanged && IsUpToDate(folder, package)) return InstallResult::kUpToDate;

    // A registry that cannot be written would leave files without their entries: refuse up front.
    registry::KeyExists(registry::Hive::kCurrentUser, u"Software");
    if (registry::LastStatus() == registry::Status::kDamaged || registry::LastStatus() == registry::Status::kIoError) {
        *error = std::string("the registry cannot be used: ") + registry::StatusName(registry::LastStatus());
        return InstallResult::kFailed;
    }

    const fs::path target = device::InstallFolder();
    std::error_code ec;
    const bool previouslyInstalled = fs::exists(target / kDescriptionFile, ec);
    const CString targetText(target.string());

    module::Handle setup = nullptr;
    if (!package.setupLibrary.empty()) {
        setup = module::Load((folder / package.setupLibrary).string());
        int go = 0;
        if (setup && CallExport<InstallInitFn>(setup, "Install_Init", &go, nullptr, 1, previouslyInstalled ? 1 : 0,
                                               targetText.c_str()) && go != 0) {
            module::Free(setup);
            *error = "the setup library cancelled the installation";
            return InstallResult::kFailed;
        }
    }

    Counts failed;
    fs::create_directories(target, ec);
    if (ec) {
        module::Free(setup);
        *error = "cannot create " + target.string() + ": " + ec.message();
        return InstallResult::kFailed;
    }
    for (const auto& file : package.files)
        if (!CopyFileAtomically(folder / file, target / file)) ++failed.files;
    for (const auto& entry : package.registry)
        if (!WriteEntry(entry)) ++failed.values;

    for (const auto& lib : package.selfRegistering) {
        module::Handle handle = module::Load((target / lib).string());
        int result = -1;
        if (!handle || !CallExport<DllRegisterFn>(handle, "DllRegisterServer", &result) || result != 0) ++failed.files;
        module::Free(handle);
    }
    // The installed manifest is written last: it is what says a complete installation is there.
    if (!CopyFileAtomically(folder / kDescriptionFile, target / kDescriptionFile)) ++failed.files;

    if (setup) {
        int done = 0;
        CallExport<InstallExitFn>(setup, "Install_Exit", &done, nullptr, targetText.c_str(), failed.dirs, failed.files,
                                  failed.keys, failed.values, std::uint32_t{0});
        module::Free(setup);
    }
    if (failed.files || failed.values) {
        *error = "the installation is incomplete: " + std::to_string(failed.files) + " file step(s) and " +
                 std::to_string(failed.values) + " registry value(s) failed (registry: " +
                 registry::StatusName(registry::LastStatus()) + ")";
        return InstallResult::kFailed;
    }
    return InstallResult::kInstalled;
}

bool Remove(std::string* error) {
    const fs::path target = device::InstallFolder();
    PackageDescription package;
    if (!ReadPackage(target, &package, error)) {
        *error = "no installed package: " + *error;
        return false;
    }
    const CString targetText(target.string());

    // Kept loaded past the removal of its file: Uninstall_Exit runs after the files are gone.
    module::Handle setup = nullptr;
    if (!package.setupLibrary.empty()) {
        setup = module::Load((target / package.setupLibrary).string());
        int go = 0;
        if (setup && CallExport<UninstallInitFn>(setup, "Uninstall_Init", &go, nullptr, targetText.c_str()) && go != 0) {
            module::Free(setup);
            *error = "the setup library cancelled the removal";
            return false;
        }
    }
    for (const auto& lib : package.selfRegistering) {
        module::Handle handle = module::Load((target / lib).string());
        int result = 0;
        if (handle) CallExport<DllRegisterFn>(handle, "DllUnregisterServer", &result);
        module::Free(handle);
    }
    std::error_code ec;
    for (const auto& file : package.files) fs::remove(target / file, ec);
    for (const auto& entry : package.registry) DeleteEntry(entry);
    fs::remove(target / kDescriptionFile, ec);
    fs::remove(target, ec);  // only when nothing else was left in it

    if (setup) {
        int done = 0;
        CallExport<UninstallExitFn>(setup, "Uninstall_Exit", &done, nullptr);
        module::Free(setup);
    }
    return true;
}

}  // namespace installer
