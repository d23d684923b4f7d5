/*
 * Turns a contact into vCard text and back. On the way out a text field passes through ToFileText,
 * EscapeText and FoldLine in that order; folding comes last because escapes make the line longer.
 * ParseContact goes the other way: Unfold, the UTF-8 check, SplitContentLine, then TakeProperty,
 * which unescapes. Both directions build their result in a local and hand it over only on success.
 */
#include "VCard.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "TextForm.h"

namespace pim::detail {

namespace {

constexpr std::size_t kMaxLineOctets = 75;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The name may carry parameters, as in "EMAIL;TYPE=work", because it goes before the colon
// unescaped; only the value is escaped. On refusal nothing has been added to *out.
bool AddLine(std::string* out, std::string_view name, const CString& value, std::string* why) {
    std::string utf8;
    if (!ToFileText(value, &utf8)) {
        *why = std::string(name) + " holds a control character";
        return false;
    }
    *out += FoldLine(std::string(name) + ":" + EscapeText(utf8));
    *out += "\r\n";
    return true;
}

// A content line split into its upper-case name (group dropped), its parameters and its raw value.
struct ContentLine {
    std::string name;
    std::string params;
    std::string value;
};

bool SplitContentLine(std::string_view line, ContentLine* out) {
    const std::size_t nameEnd = line.find_first_of(";:");
    if (nameEnd == std::string_view::npos || nameEnd == 0) return false;
    std::size_t colon = std::string_view::npos;
    // A colon inside a quoted parameter does not end the parameters: in N;SORT-AS="Smith:x":Smith
    // the value starts after the second colon.
    bool quoted = false;
    for (std::size_t i = nameEnd; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string_view::npos) return false;
    std::string_view name = line.substr(0, nameEnd);
    // Cuts off a group prefix, so "item1.FN" is taken as "FN".
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
    out->name = Upper(name);
    out->params = std::string(line.substr(nameEnd, colon - nameEnd));
    out->value = std::string(line.substr(colon + 1));
    return true;
}

// The value's components split at unescaped semicolons, each unescaped.
std::vector<std::string> Components(std::string_view value) {
    // Starts with one empty part, so the result is never empty and a caller may read [0] even for
    // an empty value.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == ';') {
            parts.emplace_back();
        } else if (c == '\\' && i + 1 < value.size()) {
            // The escaped character is consumed here, so an escaped semicolon never reaches the
            // split: "a\;b;c" gives "a;b" and "c".
            const char next = value[++i];
            parts.back() += (next == 'n' || next == 'N') ? '\n' : next;
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Undoes EscapeText in a single pass from left to right. Separate replacements would fail on an
// escaped backslash followed by n: the text "\\n" must give a backslash and an n, not a line
// break. A lone backslash at the very end is kept.
std::string Unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            out += (next == 'n' || next == 'N') ? '\n' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The logical lines of the text: split at CRLF or LF, continuation lines (starting with a space or
// tab) joined to the line before. False when the text starts with a continuation.
bool Unfold(std::string_view text, std::vector<std::string>* lines) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break still counts; start then passes the end of the text and
        // the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            if (lines->empty()) return false;
            // Only the first blank goes, being the one that marks the fold; a second one belongs
            // to the text.
            lines->back() += line.substr(1);
        } else {
            lines->emplace_back(line);
        }
    }
    return true;
}

bool Refuse(std::string* why, const char* reason) {
    *why = reason;
    return false;
}

// Copies one property into the contact and ignores names it does not list. A later UID, FN, N or
// NOTE overwrites an earlier one, whereas the three flags, which ParseContact keeps across the
// calls for one card, let only the first EMAIL, TEL and ADR in.
void TakeProperty(const ContentLine& line, ContactFields* c, bool* seenEmail, bool* seenTel, bool* seenAdr) {
    if (line.name == "UID") {
        c->uid = Unescape(line.value);
        // 9 is the length of "urn:uuid:", which FormatContact puts in front; an identifier without
        // that prefix is kept whole.
        if (c->uid.rfind("urn:uuid:", 0) == 0) c->uid.erase(0, 9);
    } else if (line.name == "FN") {
        c->fileAs = CString::FromUtf8(Unescape(line.value));
    } else if (line.name == "N") {
        c->lastName = CString::FromUtf8(Components(line.value)[0]);
    } else if (line.name == "EMAIL" && !std::exchange(*seenEmail, true)) {
        c->email1Address = CString::FromUtf8(Unescape(line.value));
    } else if (line.name == "TEL" && !std::exchange(*seenTel, true)) {
        c->businessTelephoneNumber = CString::FromUtf8(Unescape(line.value));
    } else if (line.name == "ADR" && !std::exchange(*seenAdr, true)) {
        const std::vector<std::string> parts = Components(line.value);
        // The second component is the one FormatContact fills; an ADR with a single component
        // gives an empty location.
        c->officeLocation = CString::FromUtf8(parts.size() > 1 ? parts[1] : std::string());
    } else if (line.name == "NOTE") {
        c->body = CString::FromUtf8(Unescape(line.value));
    }
}

}  // namespace

std::string EscapeText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case ',':
                out += "\\,";
                break;
            case ';':
                out += "\\;";
                break;
            case '\r':
                // Text from AddLine has plain "\n" breaks already; this serves a caller that
                // passes raw CRLF, which must give one escape and not two.
                if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
                out += "\\n";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string FoldLine(std::string_view line) {
    std::string out;
    std::size_t used = 0;  // octets on the current physical line
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t length = 1;  // the octets of the character starting at i
        while (i + length < line.size() && IsContinuationByte(line[i + length])) ++length;
        // With "FN:" and three-octet characters, 24 of them reach 3 + 72 = 75 octets and still
        // fit; the 25th would make 78 and goes to a new line.
        if (used + length > kMaxLineOctets) {
            out += "\r\n ";
            // The leading space counts towards the limit, which leaves 74 octets for text on a
            // continuation line.
            used = 1;
        }
        out.append(line.substr(i, length));
        used += length;
        i += length;
    }
    return out;
}

bool FormatContact(const ContactFields& contact, std::string* text, std::string* why) {
    std::string out = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    out += FoldLine("UID:urn:uuid:" + EscapeText(contact.uid)) + "\r\n";
    if (!AddLine(&out, "FN", contact.fileAs, why)) return false;
    std::string last;
    if (!ToFileText(contact.lastName, &last)) return Refuse(why, "N holds a control character");
    // The semicolons are added after escaping, so they stay separators: the whole name goes into
    // the first of five components, where TakeProperty looks for it. N and FN are written even
    // when empty, unlike the properties below.
    out += FoldLine("N:" + EscapeText(last) + ";;;;") + "\r\n";
    if (!contact.email1Address.IsEmpty() && !AddLine(&out, "EMAIL;TYPE=work", contact.email1Address, why)) {
        return false;
    }
    if (!contact.businessTelephoneNumber.IsEmpty() &&
        !AddLine(&out, "TEL;TYPE=work", contact.businessTelephoneNumber, why)) {
        return false;
    }
    if (!contact.officeLocation.IsEmpty()) {
        std::string office;
        if (!ToFileText(contact.officeLocation, &office)) return Refuse(why, "ADR holds a control character");
        // Seven components with the office in the second; the empty ones keep it at the position
        // TakeProperty reads.
        out += FoldLine("ADR;TYPE=work:;" + EscapeText(office) + ";;;;;") + "\r\n";
    }
    if (!contact.body.IsEmpty() && !AddLine(&out, "NOTE", contact.body, why)) return false;
    out += "END:VCARD\r\n";
    *text = std::move(out);
    return true;
}

bool ParseContact(std::string_view text, ContactFields* contact, std::string* why) {
    // Runs before unfolding because Unfold also drops a CR at the very end of the text, where no
    // LF follows; such a text is refused here.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const bool lineEnd = b == '\n' || (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if ((b < 0x20 && b != '\t' && !lineEnd) || b == 0x7F) return Refuse(why, "holds a control character");
    }
    std::vector<std::string> lines;
    if (!Unfold(text, &lines)) return Refuse(why, "starts with a continuation line");
    // Checked after unfolding: another program may have folded inside a character.
    for (const std::string& line : lines) {
        if (!IsValidUtf8(line)) return Refuse(why, "is not valid UTF-8");
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // BEGIN, VERSION and END are the least a card can have. The check also guarantees that front()
    // and back() below exist and are different lines.
    if (lines.size() < 3) return Refuse(why, "is too short for a vCard");
    ContentLine line;
    if (!SplitContentLine(lines.front(), &line) || line.name != "BEGIN" || Upper(line.value) != "VCARD") {
        return Refuse(why, "does not begin with BEGIN:VCARD");
    }
    if (!SplitContentLine(lines.back(), &line) || line.name != "END" || Upper(line.value) != "VCARD") {
        return Refuse(why, "does not end with END:VCARD");
    }
    ContactFields read;
    bool seenVersion = false, seenEmail = false, seenTel = false, seenAdr = false;
    // Leaves out the first and last line, already checked as BEGIN and END, so another of either
    // in between means a nested or second card.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        if (!SplitContentLine(lines[i], &line)) return Refuse(why, "holds a line without a property value");
        if (line.name == "BEGIN" || line.name == "END") return Refuse(why, "holds more than one vCard");
        if (line.name == "VERSION") {
            if (seenVersion || line.value != "4.0") return Refuse(why, "is not one vCard of version 4.0");
            seenVersion = true;
            continue;
        }
        TakeProperty(line, &read, &seenEmail, &seenTel, &seenAdr);
    }
    if (!seenVersion) return Refuse(why, "has no VERSION");
    *contact = std::move(read);
    return true;
}

}  // namespace pim::detail
