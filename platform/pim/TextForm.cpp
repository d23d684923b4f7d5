/*
 * Turns text into the form the files hold, checks bytes that were read, and makes identifiers.
 * ToFileText works on the way out, copying into a local string so that a refusal leaves the
 * caller's untouched; IsValidUtf8 works on the way in and decodes each sequence to judge its
 * value. NewUuid is independent of both.
 */
#include "TextForm.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace pim::detail {

bool ToFileText(const CString& text, std::string* utf8) {
    std::string out;
    const std::string in = text.ToUtf8();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == '\r') {
            // Steps over the LF of a CRLF pair, so "a\r\nb" gives "a\nb" and not two breaks.
            if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
            out += '\n';
        } else if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
            return false;
        } else {
            out += static_cast<char>(c);
        }
    }
    *utf8 = std::move(out);
    return true;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        int extra;
        std::uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= bytes.size()) return false;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code each length may carry, indexed by extra: C0 80 decodes to 0, which is
        // below 0x80, and is refused as overlong.
        static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string NewUuid() {
    std::random_device device;
    unsigned char bytes[16];
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    // The high four bits become 4 for the version, and the top two bits of byte 8 become 10 for
    // the variant: 0xFF turns into 0x4F here and into 0xBF there.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string out;
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        out += hex;
    }
    return out;
}

}  // namespace pim::detail
