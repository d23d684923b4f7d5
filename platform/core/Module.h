// Dynamic libraries: the platform's LoadLibrary, GetProcAddress and FreeLibrary on dlopen and dlsym,
// and the mapping of the handheld's file names to this platform's.
#pragma once

#include <string>
#include <string_view>

#include "CString.h"

namespace module {

// An open library; null when none. Each successful Load must be matched by one Free.
using Handle = void*;

// Opens a library with all its symbols bound now. A name with a "/" is a path, opened as it is. A bare
// name ("libTermwiseRes.so") is looked for beside the running program first (the folder of
// /proc/self/exe), then in the loader's search path. Null when it cannot be opened; LastError tells why.
Handle Load(const std::string& pathOrName);
Handle Load(const CString& pathOrName);
inline Handle Load(const char* pathOrName) {
    return Load(std::string(pathOrName ? pathOrName : ""));
}

// The address of an exported symbol; null when the handle is null or the symbol is missing.
void* Symbol(Handle library, const char* name);

// Closes a library opened by Load; a null handle is ignored. Symbols from it are invalid afterwards.
void Free(Handle library);

// The loader's message for the last failed Load or Symbol of this thread, empty when none failed.
std::string LastError();

// The file name of the handheld's name on this platform: "X.dll" is "libX.so", "X.exe" is "X"
// (extensions in any case), a path joined with "\" uses "/". Any other name only has its separators
// changed: "\Windows\PegHelp.exe" -> "/Windows/PegHelp", "Folder\TermwiseRes.dll" ->
// "Folder/libTermwiseRes.so", "Termwise.htm" -> "Termwise.htm".
std::string MapFileName(std::string_view windowsName);

// The string resource `id` of a resource library, read through its export
// `extern "C" const char16_t* TermwiseRes_String(unsigned int id)` (null when the string does not
// exist). Empty when the handle is null, the export is missing or the string does not exist.
CString LoadStringResource(Handle resourceLibrary, unsigned id);

// The signature of the resource library's string export.
using StringResourceFunction = const char16_t* (*)(unsigned int id);
inline constexpr const char* kStringResourceExport = "TermwiseRes_String";

}  // namespace module
