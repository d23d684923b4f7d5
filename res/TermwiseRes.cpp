// Lookups over the generated tables. Nothing here allocates or keeps state, so the library can be
// loaded and unloaded at will and used from any thread.
#include "TermwiseRes.h"

#include <algorithm>
#include <iterator>

#include "ResTables.h"

namespace {

using namespace termwise_res;

// The one template every dialog is created from; dialogs build their controls in code.
constexpr unsigned kCommonDialogId = 135;
const TermwiseResDialog kDialogs[] = {{kCommonDialogId, 0}};

template <typename T>
const T* FindById(const T* table, unsigned count, unsigned id) {
    const T* end = table + count;
    const T* found =
        std::lower_bound(table, end, id, [](const T& entry, unsigned key) { return entry.id < key; });
    return found != end && found->id == id ? found : nullptr;
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Resource types are names the caller spells; the platform treats them without regard to case.
int CompareType(const char* entryType, const char* type) {
    for (;; ++entryType, ++type) {
        char a = *entryType, b = UpperAscii(*type);
        if (a != b || a == '\0') return static_cast<unsigned char>(a) - static_cast<unsigned char>(b);
    }
}

}  // namespace

unsigned int TermwiseRes_ApiVersion(void) {
    return TERMWISE_RES_API_VERSION;
}

const char16_t* TermwiseRes_String(unsigned int id) {
    const StringEntry* entry = FindById(kStrings, kStringCount, id);
    return entry ? entry->text : nullptr;
}

const TermwiseResMenu* TermwiseRes_Menu(unsigned int id) {
    return FindById(kMenus, kMenuCount, id);
}

const TermwiseResToolbar* TermwiseRes_Toolbar(unsigned int id) {
    return FindById(kToolbars, kToolbarCount, id);
}

const TermwiseResDialog* TermwiseRes_Dialog(unsigned int id) {
    return FindById(kDialogs, static_cast<unsigned>(std::size(kDialogs)), id);
}

const unsigned char* TermwiseRes_Image(const char* type, unsigned int id, unsigned int* size) {
    if (size) *size = 0;
    if (!type) return nullptr;
    const ImageEntry* end = kImages + kImageCount;
    const ImageEntry* found =
        std::lower_bound(kImages, end, id, [type](const ImageEntry& entry, unsigned key) {
            int order = CompareType(entry.type, type);
            return order < 0 || (order == 0 && entry.id < key);
        });
    if (found == end || found->id != id || CompareType(found->type, type) != 0) return nullptr;
    if (size) *size = found->size;
    return found->bytes;
}
