/*
 * Converts text between UTF-8 and UTF-16 and carries out the comparing, cutting, searching and
 * changing of CString. Positions and lengths count UTF-16 units, so a character outside the basic
 * plane counts as two and can be cut in half. Cutting methods return new strings, while trimming,
 * case mapping and Replace change the object itself. Positions and counts from callers go through
 * Clamp before they reach the standard string.
 */
#include "CString.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include "Collation.h"

namespace {

// Goes by the Unicode White_Space property, so a no-break space is trimmed as well as blanks and
// tabs.
bool IsSpace(char16_t c) {
    return u_isUWhiteSpace(c);
}

// The sign is tested before the cast: -3 turned into an unsigned size would be huge and end up as
// max instead of 0.
std::size_t Clamp(int value, std::size_t max) {
    if (value < 0) return 0;
    return std::min(static_cast<std::size_t>(value), max);
}

}  // namespace

std::u16string CString::Utf8ToUtf16(std::string_view utf8) {
    if (utf8.empty()) return {};
    std::u16string out(utf8.size(), u'\0');  // UTF-16 never needs more units than UTF-8 has bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Plain ASCII fills the buffer to the last unit, leaving no room for a terminator. ICU reports
    // that as a warning, which U_FAILURE does not count as an error.
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                         utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string CString::Utf16ToUtf8(std::u16string_view utf16) {
    if (utf16.empty()) return {};
    std::string out(utf16.size() * 3, '\0');  // one UTF-16 unit takes at most three UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // An unpaired surrogate becomes U+FFFD, which takes three bytes and so still fits the buffer.
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()),
                       0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

int CString::CompareNoCase(const CString& other) const {
    return CollateCompare(m_text, other.m_text, CollationStrength::kIgnoreCase);
}

int CString::Collate(const CString& other) const {
    return CollateCompare(m_text, other.m_text, CollationStrength::kCaseSensitive);
}

CString CString::Left(int count) const {
    return CString(m_text.substr(0, Clamp(count, m_text.size())));
}

CString CString::Right(int count) const {
    std::size_t n = Clamp(count, m_text.size());
    return CString(m_text.substr(m_text.size() - n));
}

CString CString::Mid(int first) const {
    // Without the clamp, substr would throw for a start beyond the end; clamped, it gives an empty
    // string.
    return CString(m_text.substr(Clamp(first, m_text.size())));
}

CString CString::Mid(int first, int count) const {
    std::size_t start = Clamp(first, m_text.size());
    // The count is limited by what is left after start: Mid(6, 5) of an eight-unit text takes two
    // units.
    return CString(m_text.substr(start, Clamp(count, m_text.size() - start)));
}

int CString::Find(char16_t c, int start) const {
    std::size_t pos = m_text.find(c, Clamp(start, m_text.size()));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

// An empty sub matches at the clamped start, so searching for it from 99 in an eight-unit text
// returns 8, not -1.
int CString::Find(const CString& sub, int start) const {
    std::size_t pos = m_text.find(sub.m_text, Clamp(start, m_text.size()));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t c) const {
    std::size_t pos = m_text.rfind(c);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString& CString::TrimLeft() {
    auto it = std::find_if(m_text.begin(), m_text.end(), [](char16_t c) { return !IsSpace(c); });
    m_text.erase(m_text.begin(), it);
    return *this;
}

CString& CString::TrimRight() {
    while (!m_text.empty() && IsSpace(m_text.back())) m_text.pop_back();
    return *this;
}

CString& CString::MakeUpper() {
    icu::UnicodeString s(reinterpret_cast<const UChar*>(m_text.data()), static_cast<int32_t>(m_text.size()));
    // The root locale keeps the result independent of the user's language, such as the Turkish
    // rules for i. The text may grow, as ß becomes SS.
    s.toUpper(icu::Locale::getRoot());
    m_text.assign(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<std::size_t>(s.length()));
    return *this;
}

CString& CString::MakeLower() {
    icu::UnicodeString s(reinterpret_cast<const UChar*>(m_text.data()), static_cast<int32_t>(m_text.size()));
    s.toLower(icu::Locale::getRoot());
    m_text.assign(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<std::size_t>(s.length()));
    return *this;
}

int CString::Replace(const CString& from, const CString& to) {
    // An empty pattern matches everywhere, so the loop below would never end.
    if (from.m_text.empty()) return 0;
    int count = 0;
    std::size_t pos = 0;
    while ((pos = m_text.find(from.m_text, pos)) != std::u16string::npos) {
        m_text.replace(pos, from.m_text.size(), to.m_text);
        // Continues behind the inserted text, so a replacement that contains the pattern is not
        // replaced again: "a" to "aa" turns "aba" into "aabaa" with a count of 2.
        pos += to.m_text.size();
        ++count;
    }
    return count;
}
