#include "ResourceStrings.h"

#include <optional>

#include "Module.h"

namespace {

constexpr const char16_t* kResourceLibrary = u"libTermwiseRes.so";

std::optional<module::Module>& Library() {
    static std::optional<module::Module> library;
    return library;
}

}  // namespace

int LoadResourceLibrary() {
    std::optional<module::Module>& library = Library();
    if (library && *library) return 1;
    library = module::Load(kResourceLibrary);
    return *library ? 1 : 0;
}

void FreeResourceLibrary() { Library().reset(); }

CString LoadResString(unsigned id) {
    if (!LoadResourceLibrary()) return CString();
    return module::LoadStringResource(*Library(), id);
}
