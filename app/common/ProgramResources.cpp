#include "common/ProgramResources.h"

#include "Module.h"

namespace {

module::Handle g_resourceLibrary = nullptr;

}  // namespace

int LoadResourceLibrary() {
    // Loaded by its bare file name, which module::Load looks for beside the running program first.
    if (!g_resourceLibrary) g_resourceLibrary = module::Load(module::MapFileName("TermwiseRes.dll"));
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

module::Handle ResourceLibraryHandle() {
    return g_resourceLibrary;
}
