// The tables that ResGen generates from the resource sources, each sorted by its key for binary search.
#pragma once

#include "TermwiseRes.h"

namespace termwise_res {

struct StringEntry {
    unsigned id;
    const char16_t* text;
};

struct ImageEntry {
    const char* type;  // upper case
    unsigned id;
    const unsigned char* bytes;
    unsigned size;
};

extern const StringEntry kStrings[];  // by id
extern const unsigned kStringCount;
extern const TermwiseResMenu kMenus[];  // by id
extern const unsigned kMenuCount;
extern const TermwiseResToolbar kToolbars[];  // by id
extern const unsigned kToolbarCount;
extern const ImageEntry kImages[];  // by type, then id
extern const unsigned kImageCount;

}  // namespace termwise_res
