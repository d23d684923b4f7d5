// Linguistic text order: ICU's root collator. "Ignoring case" is secondary strength (accents still
// count, case does not); case-sensitive is tertiary strength.
#pragma once

#include <string>
#include <string_view>

enum class CollationStrength { kIgnoreCase, kCaseSensitive };

// Negative, zero or positive as a sorts before, equal to or after b.
int CollateCompare(std::u16string_view a, std::u16string_view b, CollationStrength strength);

// The collation sort key of the text: comparing two keys bytewise (memcmp order, shorter first on a
// common prefix) gives the same order as CollateCompare. The key holds no zero byte.
std::string CollationSortKey(std::u16string_view text, CollationStrength strength);

// The version of the collator in use, as text; keys made under another version must be rebuilt.
std::string CollatorVersion();
