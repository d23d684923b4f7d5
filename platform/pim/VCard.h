// Contacts as vCard 4.0 text (RFC 6350), written by hand because libical reads and writes only
// iCalendar. Lines end with CRLF and are folded so that no line exceeds 75 octets.
#pragma once

#include <string>
#include <string_view>

#include "PimTypes.h"

namespace pim::detail {

// A text value with backslash, comma, semicolon and line breaks escaped ("\\", "\,", "\;", "\n").
std::string EscapeText(std::string_view utf8);

// One content line (without its CRLF) folded: CRLF and a space are put in before the line would pass
// 75 octets, never inside a UTF-8 sequence. The result carries no final CRLF.
std::string FoldLine(std::string_view line);

// The whole vCard of the contact. False (and *text unchanged) when a field holds a control character
// other than a line break or tab; *why then says which field.
bool FormatContact(const ContactFields& contact, std::string* text, std::string* why);

// Reads one vCard 4.0 written by FormatContact or by another program: BEGIN:VCARD, VERSION:4.0, its
// properties, END:VCARD, folded lines allowed. Unknown properties are skipped; the first EMAIL, TEL and
// ADR are taken; a line folded inside a UTF-8 sequence is joined whole. False (and *contact unchanged)
// for anything else: invalid UTF-8, a control character (a CR only before LF), a line without a colon, a
// missing or second BEGIN, END or VERSION, another version; *why says what was wrong.
bool ParseContact(std::string_view text, ContactFields* contact, std::string* why);

}  // namespace pim::detail
