// Text rules shared by the iCalendar and vCard files of the store.
#pragma once

#include <string>
#include <string_view>

#include "CString.h"

namespace pim::detail {

// The text as UTF-8 with every line break ("\r\n", "\r" or "\n") made one "\n", the form both file
// kinds hold. False (and *utf8 unchanged) when the text holds another control character than a line
// break or a tab, which neither file kind can carry.
bool ToFileText(const CString& text, std::string* utf8);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// A new random identifier in the 8-4-4-4-12 hexadecimal form of a version 4 UUID.
std::string NewUuid();

}  // namespace pim::detail
