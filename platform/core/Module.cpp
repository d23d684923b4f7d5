/*
 * Wraps the dynamic loader and translates handheld file names for it. A load settles where the
 * library is, opens it, and yields the handle that symbol and string lookups then take. Loads and
 * lookups clear a per-thread error text on entry and fill it on failure, so it must be read before
 * the next such call on that thread.
 */
#include "Module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace module {

namespace {

thread_local std::string t_lastError;

void NoteError() {
    const char* message = dlerror();
    // dlerror returns null when no error is pending, and a std::string cannot be built from null.
    t_lastError = message ? message : "unknown loader error";
}

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty path on failure makes Load skip the folder check and leave the search to the
    // loader.
    return ec ? std::filesystem::path() : exe.parent_path();
}

// Only text is folded, and only A to Z, so suffix must be given in lower case.
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    text.remove_prefix(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

Handle Load(const std::string& pathOrName) {
    t_lastError.clear();
    if (pathOrName.empty()) {
        t_lastError = "empty library name";
        return nullptr;
    }
    std::string target = pathOrName;
    if (pathOrName.find('/') == std::string::npos) {
        // The package keeps its libraries beside its programs, which the loader does not search.
        const std::filesystem::path folder = ProgramFolder();
        std::error_code ec;
        // When no such file is here, target stays a bare name, which dlopen looks up in its own
        // search path.
        if (!folder.empty() && std::filesystem::is_regular_file(folder / pathOrName, ec)) {
            target = (folder / pathOrName).string();
        }
    }
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's symbols from resolving references in libraries loaded afterwards.
    Handle library = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) NoteError();
    return library;
}

Handle Load(const CString& pathOrName) {
    return Load(pathOrName.ToUtf8());
}

void* Symbol(Handle library, const char* name) {
    t_lastError.clear();
    if (!library || !name) {
        t_lastError = "no library or no symbol name";
        return nullptr;
    }
    dlerror();  // clear a stale message, so a failure below is this lookup's
    void* address = dlsym(library, name);
    if (!address) NoteError();
    return address;
}

void Free(Handle library) {
    if (library) dlclose(library);
}

std::string LastError() {
    return t_lastError;
}

std::string MapFileName(std::string_view windowsName) {
    std::string path(windowsName);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    // Only the last component is renamed: in "Folder.dll/Termwise.htm" the slash is at 10, so the
    // name starts at 11 and the folder keeps its ".dll".
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(path).substr(nameStart);
    // More than four characters means something precedes the extension; a bare ".dll" stays as it
    // is instead of becoming "lib.so".
    if (name.size() > 4 && EndsWithNoCase(name, ".dll")) {
        return path.substr(0, nameStart) + "lib" + std::string(name.substr(0, name.size() - 4)) + ".so";
    }
    if (name.size() > 4 && EndsWithNoCase(name, ".exe")) return path.substr(0, path.size() - 4);
    return path;
}

CString LoadStringResource(Handle resourceLibrary, unsigned id) {
    auto function = reinterpret_cast<StringResourceFunction>(Symbol(resourceLibrary, kStringResourceExport));
    if (!function) return CString();
    const char16_t* text = function(id);
    return text ? CString(text) : CString();
}

}  // namespace module
