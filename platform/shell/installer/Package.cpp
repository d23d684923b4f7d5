#include "Package.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>

#include "CString.h"
#include "CloseProgram.h"
#include "DeviceRoot.h"
#include "Module.h"
#include "Registry.h"
#include "SetupHooks.h"

namespace fs = std::filesystem;

namespace installer {

namespace {

constexpr const char* kDescriptionFile = "package.txt";
constexpr const char* kDigestFile = "package.digest";
// The main window title of the program the package installs, and how long it is given to close.
constexpr const char* kProgramTitle = "Termwise";
constexpr int kCloseWaitMs = 10000;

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
           name.find('\\') == std::string::npos && name != kDescriptionFile && name != kDigestFile;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    for (const auto& item : list)
        if (item == name) return true;
    return false;
}

// A dword as package.txt writes it: decimal, or hexadecimal after "0x"; no sign, nothing beyond 32 bits.
bool ParseDword(const std::string& text, std::uint32_t* number) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return false;
    std::uint64_t n = 0;
    for (char c : digits) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : hex && std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
        if (d < 0) return false;
        n = n * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
    }
    if (n > 0xFFFFFFFFull) return false;
    *number = static_cast<std::uint32_t>(n);
    return true;
}

// A key path the registry can hold: components joined by "\", none empty.
bool IsKeyPath(const std::string& path) {
    if (path.empty() || path.front() == '\\' || path.back() == '\\') return false;
    return path.find("\\\\") == std::string::npos;
}

// An "icon <name> <size>|scalable <file>" line into *p: a PNG for a size, an SVG for scalable.
bool ParseIcon(const std::vector<std::string>& f, PackageDescription* p, std::string* error) {
    IconEntry icon{f[1], 0, f[3]};
    std::uint32_t size = 0;
    const bool scalable = f[2] == "scalable";
    if (!scalable && (!ParseDword(f[2], &size) || size < 16 || size > 1024)) {
        *error = "the icon size \"" + f[2] + "\" is not scalable or a number from 16 to 1024";
        return false;
    }
    icon.size = static_cast<int>(size);
    const std::string extension = scalable ? ".svg" : ".png";
    const bool named =
        icon.file.size() > extension.size() &&
        icon.file.compare(icon.file.size() - extension.size(), extension.size(), extension) == 0;
    if (!IsDesktopName(icon.name) || !IsPlainFileName(icon.file) || !named) {
        *error = "the icon \"" + icon.name + "\" needs a plain name and a " + extension + " file";
        return false;
    }
    p->icons.push_back(std::move(icon));
    return true;
}

// One line of the description into *p; false with *error saying what is wrong with it.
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
    } else if (kind == "icon" && f.size() == 4) {
        return ParseIcon(f, p, error);
    } else if (kind == "launcher" && f.size() == 6) {
        LauncherEntry launcher{f[1], f[2], f[3], f[4], f[5]};
        if (!IsDesktopName(launcher.id) || !IsPlainFileName(launcher.program) ||
            !IsDesktopName(launcher.icon) || !IsDesktopText(launcher.name) ||
            !IsDesktopText(launcher.comment)) {
            *error = "the launcher \"" + launcher.id + "\" has a name, program or text it cannot have";
            return false;
        }
        p->launchers.push_back(std::move(launcher));
    } else if (kind == "reg" && f.size() == 6 && (f[1] == "HKCU" || f[1] == "HKLM") &&
               (f[4] == "sz" || f[4] == "dword")) {
        RegistryEntry entry{f[1] == "HKLM", f[2], f[3], f[4] == "dword", f[5]};
        if (!IsKeyPath(entry.key)) {
            *error = "the registry key \"" + entry.key + "\" is not a key path";
            return false;
        }
        if (entry.isNumber && !ParseDword(entry.data, &entry.number)) {
            *error = "the dword \"" + entry.data +
                     "\" is not a number from 0 to 4294967295 (decimal, or hex after 0x)";
            return false;
        }
        p->registry.push_back(std::move(entry));
    } else {
        *error = "unreadable line: " + kind;
        return false;
    }
    return true;
}

// FNV-1a over every file's name and bytes and the description: what "the same package" means. The
// installation keeps it, because the installed files themselves may change (the upgrade library
// deletes itself after its one run).
std::string PackageDigest(const fs::path& folder, const PackageDescription& package) {
    std::uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    };
    std::vector<std::string> names = package.files;
    for (const IconEntry& icon : package.icons) names.push_back(icon.file);
    names.push_back(kDescriptionFile);
    char buffer[65536];
    for (const auto& name : names) {
        add(name.c_str(), name.size() + 1);
        std::ifstream in(folder / name, std::ios::binary);
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            add(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return std::to_string(hash);
}

// Copies beside the target, then renames over it, so a running program keeps its mapped old file and
// a crash never leaves a half-written one. False with *error naming the file and the reason.
bool CopyFileAtomically(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    fs::path temp = to;
    temp += ".installing";
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::permissions(temp, fs::status(from, ec).permissions(), ec);
    if (!ec) fs::rename(temp, to, ec);
    if (!ec) return true;
    *error = "cannot install " + to.string() + ": " + ec.message();
    std::error_code ignored;  // the reason above is the one to report, not the clean-up's
    fs::remove(temp, ignored);
    return false;
}

// Writes `text` beside `path` and renames it over, making the folders first. False with *error naming
// the file and the reason.
bool WriteFileAtomically(const fs::path& path, const std::string& text, std::string* error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    temp += ".installing";
    if (!ec) {
        std::ofstream out(temp, std::ios::trunc | std::ios::binary);
        out << text;
        out.flush();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(temp, path, ec);
    if (!ec) return true;
    *error = "cannot write " + path.string() + ": " + ec.message();
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
}

// The package's icons and launcher entries in the user's XDG data folder; false with *error at the
// first that cannot be written.
bool InstallDesktopFiles(const fs::path& folder, const PackageDescription& package, std::string* error) {
    if (package.icons.empty() && package.launchers.empty()) return true;
    if (XdgDataHome().empty()) {
        *error = "no folder for launcher entries: neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    for (const IconEntry& icon : package.icons) {
        std::error_code ec;
        fs::create_directories(IconTarget(icon).parent_path(), ec);
        if (!CopyFileAtomically(folder / icon.file, IconTarget(icon), error)) return false;
    }
    for (const LauncherEntry& launcher : package.launchers) {
        const std::string text =
            DesktopEntryText(launcher, device::InstallFolder() / launcher.program, device::Root());
        if (!WriteFileAtomically(LauncherTarget(launcher), text, error)) return false;
    }
    return true;
}

// Takes the package's launcher entries and icons away again; what cannot be removed is added to *failures.
void RemoveDesktopFiles(const PackageDescription& package, std::vector<std::string>* failures) {
    if (XdgDataHome().empty()) return;
    std::vector<fs::path> paths;
    for (const LauncherEntry& launcher : package.launchers) paths.push_back(LauncherTarget(launcher));
    for (const IconEntry& icon : package.icons) paths.push_back(IconTarget(icon));
    for (const fs::path& path : paths) {
        std::error_code ec;
        if (!fs::remove(path, ec) && ec)
            failures->push_back("cannot remove " + path.string() + ": " + ec.message());
    }
}

// The digest file: the package's digest, then every installed file that was there when the
// installation ended, one a line. Written beside and renamed over, so a torn one never says "up to date".
bool WriteDigest(const fs::path& target, const std::string& digest, const PackageDescription& package) {
    std::string text = digest + "\n";
    std::error_code ec;
    for (const auto& file : package.files)
        if (fs::is_regular_file(target / file, ec)) text += file + "\n";
    const fs::path temp = target / (std::string(kDigestFile) + ".installing");
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
        out.flush();
        if (!out) return false;
    }
    fs::rename(temp, target / kDigestFile, ec);
    return !ec;
}

// Whether the installation ended with this digest and every file it left is still there.
bool IsUpToDate(const fs::path& target, const std::string& digest) {
    std::ifstream in(target / kDigestFile);
    std::string line;
    if (!std::getline(in, line) || line != digest) return false;
    std::error_code ec;
    while (std::getline(in, line))
        if (!line.empty() && !fs::is_regular_file(target / line, ec)) return false;
    return true;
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
    if (entry.isNumber) return registry::WriteNumber(key, name, entry.number);
    return registry::WriteString(key, name, FillPlaceholders(entry.data));
}

// Deletes one value; false when the registry refused (a value or key already gone is no failure).
bool DeleteEntry(const RegistryEntry& entry) {
    registry::Key key;
    auto hive = entry.localMachine ? registry::Hive::kLocalMachine : registry::Hive::kCurrentUser;
    if (!registry::OpenKey(hive, CString::FromUtf8(entry.key), &key))
        return registry::LastStatus() == registry::Status::kNotFound;
    if (!registry::DeleteValue(key, CString::FromUtf8(entry.value)) &&
        registry::LastStatus() != registry::Status::kNotFound)
        return false;
    // A key left with nothing in it was the package's own.
    std::vector<CString> values, subkeys;
    if (registry::EnumValues(key, &values) && registry::EnumSubKeys(key, &subkeys) && values.empty() &&
        subkeys.empty())
        return registry::DeleteKey(hive, key.path) || registry::LastStatus() == registry::Status::kNotFound;
    return true;
}

// Loads a library of the installation and calls a function of it; false when either is missing.
template <typename Fn, typename... Args>
bool CallExport(module::Handle library, const char* name, int* result, Args... args) {
    auto fn = reinterpret_cast<Fn>(module::Symbol(library, name));
    if (!fn) return false;
    *result = fn(args...);
    return true;
}

// Files and the database must not change under a running program, which would go on writing into a
// database that is gone: it is asked to close first, and the installer refuses when it stays.
bool CloseRunningProgram(std::string* error) {
    int pid = 0;
    switch (winmsg::CloseProgramByTitle(CString(kProgramTitle), kCloseWaitMs, &pid)) {
        case winmsg::CloseResult::kNotRunning:
        case winmsg::CloseResult::kClosed:
            return true;
        case winmsg::CloseResult::kStillRunning:
            *error = std::string(kProgramTitle) + " is running" +
                     (pid ? " (process " + std::to_string(pid) + ")" : "") + " and did not close within " +
                     std::to_string(kCloseWaitMs / 1000) + " s; nothing was changed. Close it and try again";
            return false;
        case winmsg::CloseResult::kUnsafe:
            *error = "the folder " + device::RunFolder().string() +
                     " is not private to this user, so a running " + kProgramTitle +
                     " cannot be asked to close; nothing was changed";
            return false;
    }
    return false;
}

// Asks each self-registering library whether its unregistration can go ahead, before the removal
// changes anything; a library without "DllCanUnregisterServer" has nothing to refuse. False with
// *error when one refuses (it has said why through its own message).
bool SelfRegisteringLibrariesAgree(const fs::path& target, const PackageDescription& package,
                                   std::string* error) {
    for (const auto& lib : package.selfRegistering) {
        module::Handle handle = module::Load((target / lib).string());
        int result = 0;
        const bool asked = handle && CallExport<DllRegisterFn>(handle, "DllCanUnregisterServer", &result);
        module::Free(handle);
        if (asked && result != 0) {
            *error = lib + " refused its unregistration (result " + std::to_string(result) +
                     "); nothing was changed";
            return false;
        }
    }
    return true;
}

struct Counts {
    std::uint32_t dirs = 0, files = 0, keys = 0, values = 0;
};

}  // namespace

bool ReadPackage(const fs::path& folder, PackageDescription* package, std::string* error, bool requireFiles) {
    *package = {};
    std::ifstream in(folder / kDescriptionFile);
    if (!in) {
        *error = "no package description " + (folder / kDescriptionFile).string();
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!ParseLine(SplitTabs(line), package, error)) {
            *error =
                (folder / kDescriptionFile).string() + ", line " + std::to_string(number) + ": " + *error;
            return false;
        }
    }
    if (package->name.empty() || package->files.empty()) {
        *error = "the package description names no package or no files";
        return false;
    }
    std::error_code ec;
    for (const auto& file : package->files) {
        if (requireFiles && !fs::is_regular_file(folder / file, ec)) {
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
    for (const IconEntry& icon : package->icons) {
        if (requireFiles && !fs::is_regular_file(folder / icon.file, ec)) {
            *error = "the package is incomplete: the icon " + icon.file + " is missing";
            return false;
        }
    }
    for (const LauncherEntry& launcher : package->launchers) {
        const bool hasIcon = std::any_of(package->icons.begin(), package->icons.end(),
                                         [&](const IconEntry& icon) { return icon.name == launcher.icon; });
        if (!Contains(package->files, launcher.program) || !hasIcon) {
            *error = "the launcher " + launcher.id +
                     " starts a program or shows an icon the package does not have";
            return false;
        }
    }
    return true;
}

InstallResult Install(const fs::path& folder, bool onlyIfChanged, std::string* error) {
    PackageDescription package;
    if (!ReadPackage(folder, &package, error)) return InstallResult::kFailed;
    const std::string digest = PackageDigest(folder, package);
    if (onlyIfChanged && IsUpToDate(device::InstallFolder(), digest)) return InstallResult::kUpToDate;

    // A registry that cannot be written would leave files without their entries: refuse up front.
    registry::KeyExists(registry::Hive::kCurrentUser, u"Software");
    if (registry::LastStatus() == registry::Status::kDamaged ||
        registry::LastStatus() == registry::Status::kIoError) {
        *error = "the registry cannot be used: " + registry::DescribeLastStatus();
        return InstallResult::kFailed;
    }

    if (!CloseRunningProgram(error)) return InstallResult::kFailed;
    // A registry another process keeps locked, or one that cannot be written, is found before any file
    // changes; the check itself writes nothing, so a refused installation leaves the registry as it was.
    if (!package.registry.empty() && !registry::CheckWritable()) {
        *error = "cannot write the registry: " + registry::DescribeLastStatus();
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
        if (setup &&
            CallExport<InstallInitFn>(setup, "Install_Init", &go, nullptr, 1, previouslyInstalled ? 1 : 0,
                                      targetText.c_str()) &&
            go != 0) {
            module::Free(setup);
            *error = "the setup library cancelled the installation";
            return InstallResult::kFailed;
        }
    }

    Counts failed;
    std::string firstError;
    fs::create_directories(target, ec);
    if (ec) {
        module::Free(setup);
        *error = "cannot create " + target.string() + ": " + ec.message();
        return InstallResult::kFailed;
    }
    // The first failure ends the copying: libraries would otherwise be registered beside missing files.
    for (const auto& file : package.files) {
        if (!CopyFileAtomically(folder / file, target / file, &firstError)) {
            ++failed.files;
            break;
        }
    }
    for (const auto& entry : package.registry) {
        if (failed.files || WriteEntry(entry)) continue;
        ++failed.values;
        if (firstError.empty())
            firstError = "cannot write the registry value " + entry.key + "\\" + entry.value + ": " +
                         registry::DescribeLastStatus();
    }
    for (const auto& lib : package.selfRegistering) {
        if (failed.files || failed.values) break;
        module::Handle handle = module::Load((target / lib).string());
        int result = -1;
        if (!handle || !CallExport<DllRegisterFn>(handle, "DllRegisterServer", &result) || result != 0) {
            ++failed.files;
            firstError = lib + " could not register itself" +
                         (handle ? " (result " + std::to_string(result) + ")" : ": " + module::LastError());
        }
        module::Free(handle);
    }
    if (!failed.files && !failed.values && !InstallDesktopFiles(folder, package, &firstError)) ++failed.files;
    // The installed manifest is written last: it is what says a complete installation is there.
    if (!failed.files && !failed.values &&
        !CopyFileAtomically(folder / kDescriptionFile, target / kDescriptionFile, &firstError))
        ++failed.files;
    // The digest only once every step succeeded, so "--if-changed" never skips a broken installation.
    if (!failed.files && !failed.values && !WriteDigest(target, digest, package)) {
        ++failed.files;
        firstError = "cannot write " + (target / kDigestFile).string();
    }
    if (failed.files || failed.values) fs::remove(target / kDigestFile, ec);

    if (setup) {
        int done = 0;
        CallExport<InstallExitFn>(setup, "Install_Exit", &done, nullptr, targetText.c_str(), failed.dirs,
                                  failed.files, failed.keys, failed.values, std::uint32_t{0});
        module::Free(setup);
    }
    if (failed.files || failed.values) {
        *error = "the installation failed: " + firstError;
        return InstallResult::kFailed;
    }
    return InstallResult::kInstalled;
}

bool Remove(std::string* error) {
    const fs::path target = device::InstallFolder();
    PackageDescription package;
    if (!ReadPackage(target, &package, error, /*requireFiles=*/false)) {
        *error = "no installed package: " + *error;
        return false;
    }
    const CString targetText(target.string());
    if (!CloseRunningProgram(error)) return false;
    if (!SelfRegisteringLibrariesAgree(target, package, error)) return false;

    // Kept loaded past the removal of its file: Uninstall_Exit runs after the files are gone.
    module::Handle setup = nullptr;
    if (!package.setupLibrary.empty()) {
        setup = module::Load((target / package.setupLibrary).string());
        int go = 0;
        if (setup && CallExport<UninstallInitFn>(setup, "Uninstall_Init", &go, nullptr, targetText.c_str()) &&
            go != 0) {
            module::Free(setup);
            *error = "the setup library cancelled the removal";
            return false;
        }
    }
    std::vector<std::string> failures;
    for (const auto& lib : package.selfRegistering) {
        module::Handle handle = module::Load((target / lib).string());
        int result = 0;
        if (handle) CallExport<DllRegisterFn>(handle, "DllUnregisterServer", &result);
        if (result != 0)
            failures.push_back(lib + " could not unregister itself (result " + std::to_string(result) + ")");
        module::Free(handle);
    }
    // What a library could not unregister (its data) still needs the program: the files and registry
    // values stay, so the program goes on working and the removal can be run again.
    if (!failures.empty()) {
        module::Free(setup);
        *error = "the removal stopped: " + failures.front() + "; the program's files were kept";
        return false;
    }
    std::error_code ec;
    auto removeFile = [&](const fs::path& path) {
        // A file already gone is what removal wants (the upgrade library deletes itself).
        if (!fs::remove(path, ec) && ec)
            failures.push_back("cannot remove " + path.string() + ": " + ec.message());
    };
    for (const auto& file : package.files) removeFile(target / file);
    RemoveDesktopFiles(package, &failures);
    for (const auto& entry : package.registry)
        if (!DeleteEntry(entry))
            failures.push_back("cannot delete the registry value " + entry.key + "\\" + entry.value + ": " +
                               registry::DescribeLastStatus());
    // The manifest goes only with everything else, so a failed removal can be run again.
    if (failures.empty()) removeFile(target / kDescriptionFile);
    if (failures.empty()) removeFile(target / kDigestFile);
    if (failures.empty()) fs::remove(target, ec);  // only when nothing else was left in it

    if (setup) {
        int done = 0;
        CallExport<UninstallExitFn>(setup, "Uninstall_Exit", &done, nullptr);
        module::Free(setup);
    }
    if (!failures.empty()) {
        *error = "the removal is incomplete: " + failures.front() +
                 (failures.size() > 1 ? " (and " + std::to_string(failures.size() - 1) + " more)" : "");
        return false;
    }
    return true;
}

}  // namespace installer
