// Test helper: GoogleTest shows a CString as its UTF-8 text.
#pragma once

#include <ostream>

#include "CString.h"

inline void PrintTo(const CString& text, std::ostream* out) {
    *out << '"' << text.ToUtf8() << '"';
}
