#include "ResourceModule.h"

#include <memory>

#include "ResourceStrings.h"

const ui::ResourceLibrary& GetResourceModule() {
    // One reader per library handle: pictures remember which module they came from, so the reader
    // must stay the same object while the same library is loaded.
    static module::Handle s_handle = nullptr;
    static std::unique_ptr<ui::ResourceLibrary> s_library;
    const module::Handle handle = GetResourceHandle();
    if (!s_library || handle != s_handle) {
        s_library = std::make_unique<ui::ResourceLibrary>(handle);
        s_handle = handle;
    }
    return *s_library;
}
