#include "ResourceStrings.h"

#include "Module.h"

namespace {

// The handheld's "TermwiseRes.dll", found by its bare name beside the program.
constexpr const char* kResourceLibrary = "libTermwiseRes.so";

module::Handle g_resourceLibrary = nullptr;

}  // namespace

int LoadResourceLibrary() {
    if (!g_resourceLibrary) g_resourceLibrary = module::Load(kResourceLibrary);
    return g_resourceLibrary ? 1 : 0;
}

void FreeResourceLibrary() {
    module::Free(g_resourceLibrary);
    g_resourceLibrary = nullptr;
}

CString LoadResString(unsigned id) {
    if (!LoadResourceLibrary()) return CString();
    return module::LoadStringResource(g_resourceLibrary, id);
}
