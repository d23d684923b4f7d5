/*
 * Converts between REGEDIT4 text and the in-memory key tree of two hives. Parse decodes the bytes,
 * walks the text line by line and lets ParseSection pick the node that ParseValue then fills,
 * until the next section line; Format goes the other way by walking each hive depth first. Fold
 * supplies the form names are indexed under, so lookups take folded names while the first spelling
 * is kept for output. Parse adds to the tree as it goes, so after a false result the tree may hold
 * part of the file.
 */
#include "RegistryTree.h"

#include <algorithm>

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "CString.h"

namespace registry::detail {

namespace {

constexpr std::u16string_view kHiveNames[kHiveCount] = {u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"};
constexpr std::u16string_view kHeader = u"REGEDIT4";

// The line feed is absent because Parse splits at it; the carriage return is what lets CRLF files
// be read.
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r';
}

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Strict UTF-8 to UTF-16: any invalid sequence fails rather than becoming U+FFFD, so a foreign file
// is never read into a different value.
bool DecodeStrict(std::string_view utf8, std::u16string* out) {
    if (utf8.empty()) return true;
    // UTF-16 needs at most one unit per UTF-8 byte (é is 2 bytes and 1 unit, a 4-byte character is
    // 2 units), so the first attempt fits.
    std::u16string text(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()), &length,
                  utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return false;
    text.resize(static_cast<std::size_t>(length));
    *out = std::move(text);
    return true;
}

// Reads a quoted string with \\ and \" escapes at the start of *s and removes it from *s.
bool TakeQuoted(std::u16string_view* s, std::u16string* out) {
    if (s->empty() || s->front() != u'"') return false;
    std::u16string text;
    for (std::size_t i = 1; i < s->size(); ++i) {
        const char16_t c = (*s)[i];
        if (c == u'"') {
            // *s and *out change only here, at the closing quote, so a failed call leaves both as
            // they were. What follows the quote stays in *s for the caller to check.
            s->remove_prefix(i + 1);
            *out = std::move(text);
            return true;
        }
        if (c == u'\\') {
            if (i + 1 >= s->size()) return false;
            const char16_t next = (*s)[++i];
            // A backslash before another character fails, so an unescaped "C:\Program Files"
            // counts as damage instead of losing its backslash.
            if (next != u'\\' && next != u'"') return false;
            text += next;
        } else {
            text += c;
        }
    }
    return false;  // unterminated
}

bool ParseHex(std::u16string_view digits, std::uint32_t* number) {
    // Eight digits fill 32 bits exactly, so the shift below cannot lose a digit. Fewer are fine:
    // "FF" gives 15, then 15 << 4 | 15 = 255.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t n = 0;
    for (char16_t c : digits) {
        int d;
        if (c >= u'0' && c <= u'9') {
            d = c - u'0';
        } else if (c >= u'a' && c <= u'f') {
            d = c - u'a' + 10;
        } else if (c >= u'A' && c <= u'F') {
            d = c - u'A' + 10;
        } else {
            return false;
        }
        n = n << 4 | static_cast<std::uint32_t>(d);
    }
    *number = n;
    return true;
}

// ASCII is enough because one side is always a hive name or "dword:". The size check comes first
// so that std::equal cannot run past the end of b.
bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// "[HKEY_...\A\B]": the node of that key, created with its parents when missing.
Node* ParseSection(std::u16string_view line, Tree* tree) {
    if (line.size() < 3 || line.back() != u']') return nullptr;
    std::u16string_view inner = line.substr(1, line.size() - 2);
    const std::size_t slash = inner.find(u'\\');
    // Without a backslash slash is npos, and substr then takes the whole inner text as the hive
    // name.
    const std::u16string_view hiveName = inner.substr(0, slash);
    Node* node = nullptr;
    for (int i = 0; i < kHiveCount; ++i) {
        if (EqualsAsciiNoCase(hiveName, kHiveNames[i])) node = &tree->hives[i];
    }
    if (!node) return nullptr;  // another hive, or "[-...]" deletion syntax
    if (slash == std::u16string_view::npos) return node;
    std::vector<std::u16string> parts;
    // "[HKEY_CURRENT_USER\]" leaves an empty path, which SplitPath accepts as no components, hence
    // the extra check.
    if (!SplitPath(inner.substr(slash + 1), &parts) || parts.empty()) return nullptr;
    for (const std::u16string& part : parts) {
        // A section repeated in another case lands on the existing node, which merges the two and
        // keeps the first spelling.
        Node* child = node->FindChild(Fold(part));
        node = child ? child : node->AddChild(part);
    }
    return node;
}

// "\"Name\"=\"text\"", "\"Name\"=dword:0000000a" or "@=..." into the node.
bool ParseValue(std::u16string_view line, Node* node) {
    Value value;
    // Needs a non-empty line, which Parse ensures. "@" leaves the name empty, so the default value
    // is simply the one named "".
    if (line.front() == u'@') {
        line.remove_prefix(1);
    } else if (!TakeQuoted(&line, &value.name)) {
        return false;
    }
    line = Trim(line);
    if (line.empty() || line.front() != u'=') return false;
    line = Trim(line.substr(1));
    constexpr std::u16string_view kDword = u"dword:";
    if (!line.empty() && line.front() == u'"') {
        if (!TakeQuoted(&line, &value.text) || !Trim(line).empty()) return false;
    } else if (line.size() > kDword.size() && EqualsAsciiNoCase(line.substr(0, kDword.size()), kDword)) {
        if (!ParseHex(Trim(line.substr(kDword.size())), &value.number)) return false;
        value.isNumber = true;
    } else {
        return false;  // another value type: not ours to guess at
    }
    value.folded = Fold(value.name);
    if (node->FindValue(value.folded)) return false;  // named twice: which one is meant is unknown
    node->AddValue(std::move(value));
    return true;
}

// The inverse of TakeQuoted: C:\a becomes "C:\\a".
std::u16string Quote(std::u16string_view text) {
    std::u16string out = u"\"";
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

void FormatNode(const Node& node, const std::u16string& path, std::u16string* out) {
    const bool isHive = path.find(u'\\') == std::u16string::npos;
    // A key with only subkeys needs no section, since ParseSection recreates it from their paths.
    // A key with neither would vanish without one, but an empty hive can be left out because the
    // tree always has it.
    if (!node.values.empty() || (node.children.empty() && !isHive)) {
        *out += u"\n[" + path + u"]\n";
        for (const Value& v : node.values) {
            *out += v.name.empty() ? std::u16string(u"@") : Quote(v.name);
            *out += u'=';
            if (v.isNumber) {
                *out += CString::Utf8ToUtf16(fmt::format("dword:{:08x}", v.number));
            } else {
                *out += Quote(v.text);
            }
            *out += u'\n';
        }
    }
    for (const auto& child : node.children) FormatNode(*child, path + u'\\' + child->name, out);
}

}  // namespace

std::u16string Fold(std::u16string_view name) {
    if (name.empty()) return {};
    // Full case folding can lengthen the text (ß -> ss), so size the buffer from the first attempt.
    std::u16string out(name.size() * 3, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                      reinterpret_cast<const UChar*>(name.data()), static_cast<int32_t>(name.size()),
                      U_FOLD_CASE_DEFAULT, &status);
    // A name that cannot be folded is compared as spelled.
    if (U_FAILURE(status)) return std::u16string(name);
    // "Straße" has 6 units, gets a buffer of 18 and folds to the 7 of "strasse".
    out.resize(static_cast<std::size_t>(length));
    return out;
}

Node* Node::FindChild(std::u16string_view foldedName) const {
    auto it = m_childIndex.find(std::u16string(foldedName));
    return it == m_childIndex.end() ? nullptr : it->second;
}

// The caller must have checked that no child has this folded name; a second one would take over
// the index entry while both stayed in the vector.
Node* Node::AddChild(std::u16string_view childName) {
    auto child = std::make_unique<Node>();
    child->name = childName;
    child->folded = Fold(childName);
    Node* added = child.get();
    // The raw pointer stays valid as the vector grows, because the vector moves the unique_ptr and
    // not the node.
    m_childIndex[added->folded] = added;
    children.push_back(std::move(child));
    return added;
}

bool Node::RemoveChild(std::u16string_view foldedName) {
    if (!m_childIndex.erase(std::u16string(foldedName))) return false;
    // Destroys the child with its whole subtree, so pointers into it are dead afterwards.
    std::erase_if(children, [&](const auto& child) { return child->folded == foldedName; });
    return true;
}

// The result points into the vector, so adding or removing a value can invalidate it.
Value* Node::FindValue(std::u16string_view foldedName) {
    auto it = m_valueIndex.find(std::u16string(foldedName));
    return it == m_valueIndex.end() ? nullptr : &values[it->second];
}

Value* Node::AddValue(Value value) {
    // Comes before the push: size() is still the new value's position, and value.folded has not
    // been moved away.
    m_valueIndex[value.folded] = values.size();
    values.push_back(std::move(value));
    return &values.back();
}

bool Node::RemoveValue(std::u16string_view foldedName) {
    if (!m_valueIndex.erase(std::u16string(foldedName))) return false;
    std::erase_if(values, [&](const Value& v) { return v.folded == foldedName; });
    // Positions after the removed value moved down by one.
    for (std::size_t i = 0; i < values.size(); ++i) m_valueIndex[values[i].folded] = i;
    return true;
}

bool IsStorableText(std::u16string_view text) {
    // The explicit length keeps the NUL in the set; without it the literal would end there.
    if (text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos) return false;
    // A lone surrogate has no UTF-8 form; it would come back as U+FFFD.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A low half met here has no partner, since the step below skips the second half of a
        // valid pair.
        if (c >= 0xDC00 && c <= 0xDFFF) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

bool SplitPath(std::u16string_view path, std::vector<std::u16string>* parts) {
    parts->clear();
    if (path.empty()) return true;
    if (!IsStorableText(path)) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find(u'\\', start);
        // For the last part end is npos and the count is huge, which substr cuts to what is left.
        // "A\B" gives "A" with end 1, then "B" from start 2.
        const std::u16string_view part = path.substr(start, end - start);
        // Catches a leading, trailing or doubled backslash; parts may already hold the components
        // before it.
        if (part.empty()) return false;
        parts->emplace_back(part);
        if (end == std::u16string_view::npos) return true;
        start = end + 1;
    }
}

bool Parse(std::string_view utf8, Tree* tree) {
    // Removed before the empty check, so a file of just a byte order mark is an empty registry
    // too.
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
    if (utf8.empty()) return true;
    std::u16string text;
    if (!DecodeStrict(utf8, &text)) return false;
    std::u16string_view rest = text;
    bool first = true;
    Node* section = nullptr;
    while (!rest.empty()) {
        const std::size_t end = rest.find(u'\n');
        const std::u16string_view line = Trim(rest.substr(0, end));
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
        if (first) {
            // The header has to be the very first line, in this case; not even a blank line or a
            // comment may precede it.
            if (line != kHeader) return false;
            first = false;
        } else if (line.empty() || line.front() == u';') {
            continue;
        } else if (line.front() == u'[') {
            if (!(section = ParseSection(line, tree))) return false;
        } else if (!section || !ParseValue(line, section)) {
            return false;
        }
    }
    return true;
}

std::string Format(const Tree& tree) {
    std::u16string out(kHeader);
    out += u'\n';
    for (int i = 0; i < kHiveCount; ++i) FormatNode(tree.hives[i], std::u16string(kHiveNames[i]), &out);
    return CString::Utf16ToUtf8(out);
}

}  // namespace registry::detail
