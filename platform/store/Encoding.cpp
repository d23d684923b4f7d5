#include "Encoding.h"

#include <algorithm>
#include <array>

#include <cmath>
#include <cstring>

#include "Collation.h"

namespace store {

namespace {

template <typename T>
void PutLE(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // the store runs on little-endian machines only
    out.append(bytes, sizeof(T));
}

void PutBE(std::string& out, std::uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

constexpr int FixedWidth(int type) {
    switch (type) {
        case CCeDBProp::Type_Short:
        case CCeDBProp::Type_UShort:
            return 2;
        case CCeDBProp::Type_Long:
        case CCeDBProp::Type_ULong:
        case CCeDBProp::Type_Bool:
            return 4;
        case CCeDBProp::Type_Time:
        case CCeDBProp::Type_Double:
            return 8;
        default:
            return 0;
    }
}

bool IsNumeric(int type) {
    return FixedWidth(type) != 0;
}

// Reads any numeric property as a signed 64-bit integer or a double.
struct Number {
    bool isDouble = false;
    std::int64_t i = 0;
    double d = 0;
};
Number ToNumber(const CCeDBProp& p) {
    Number n;
    switch (p.GetType()) {
        case CCeDBProp::Type_Short:
            n.i = p.GetShort();
            break;
        case CCeDBProp::Type_UShort:
            n.i = p.GetUShort();
            break;
        case CCeDBProp::Type_Long:
            n.i = p.GetLong();
            break;
        case CCeDBProp::Type_ULong:
            n.i = p.GetULong();
            break;
        case CCeDBProp::Type_Bool:
            n.i = p.GetBool() ? 1 : 0;
            break;
        case CCeDBProp::Type_Time:
            n.i = static_cast<std::int64_t>(p.GetFileTime());
            break;
        case CCeDBProp::Type_Double:
            n.isDouble = true;
            n.d = p.GetDouble();
            break;
        default:
            break;
    }
    return n;
}

void AppendDouble(std::string& out, double d) {
    if (d == 0) d = 0;  // -0.0 and 0.0 are one value
    std::uint64_t bits;
    if (std::isnan(d)) {
        bits = 0xFFF8000000000000ull;  // one NaN, after +infinity
    } else {
        std::memcpy(&bits, &d, 8);
        bits = (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
    }
    PutBE(out, bits, 8);
}

// Appends the order-preserving encoding of `p` read as `type` (p has that type, or is converted).
void AppendValue(std::string& out, const CCeDBProp& p, int type, WORD flags) {
    switch (type) {
        case CCeDBProp::Type_Short:
            PutBE(out, static_cast<std::uint16_t>(p.GetShort()) ^ 0x8000u, 2);
            break;
        case CCeDBProp::Type_UShort:
            PutBE(out, p.GetUShort(), 2);
            break;
        case CCeDBProp::Type_Long:
            PutBE(out, static_cast<std::uint32_t>(p.GetLong()) ^ 0x80000000u, 4);
            break;
        case CCeDBProp::Type_ULong:
            PutBE(out, p.GetULong(), 4);
            break;
        case CCeDBProp::Type_Time:
            PutBE(out, p.GetFileTime(), 8);
            break;
        case CCeDBProp::Type_Bool:
            out.push_back(p.GetBool() ? 1 : 0);
            break;
        case CCeDBProp::Type_Double:
            AppendDouble(out, p.GetDouble());
            break;
        case CCeDBProp::Type_String: {
            auto strength = (flags & CCeDBProp::Sort_IgnoreCase) ? CollationStrength::kIgnoreCase
                                                                 : CollationStrength::kCaseSensitive;
            out += CollationSortKey(p.GetString().str(), strength);  // holds no zero byte
            out.push_back('\0');
            break;
        }
        case CCeDBProp::Type_Blob:
            // Zero bytes are escaped as 00 FF and the end is 00 00, so a shorter prefix sorts first.
            for (BYTE b : p.GetBlob()) {
                out.push_back(static_cast<char>(b));
                if (b == 0) out.push_back(static_cast<char>(0xFF));
            }
            out.append(2, '\0');
            break;
        default:
            break;
    }
}

// `value` converted to the sort order's numeric `type`, for a seek value of another numeric type.
CCeDBProp ConvertNumber(const CCeDBProp& value, int type) {
    Number n = ToNumber(value);
    CCeDBProp p(value.GetIdent(), static_cast<CCeDBProp::Type>(type));
    std::int64_t i = n.isDouble ? static_cast<std::int64_t>(n.d) : n.i;
    switch (type) {
        case CCeDBProp::Type_Short:
            p.SetShort(static_cast<std::int16_t>(i));
            break;
        case CCeDBProp::Type_UShort:
            p.SetUShort(static_cast<std::uint16_t>(i));
            break;
        case CCeDBProp::Type_Long:
            p.SetLong(static_cast<std::int32_t>(i));
            break;
        case CCeDBProp::Type_ULong:
            p.SetULong(static_cast<std::uint32_t>(i));
            break;
        case CCeDBProp::Type_Bool:
            p.SetBool(i != 0);
            break;
        case CCeDBProp::Type_Time:
            p.SetFileTime(static_cast<std::uint64_t>(i));
            break;
        case CCeDBProp::Type_Double:
            p.SetDouble(n.isDouble ? n.d : static_cast<double>(n.i));
            break;
        default:
            break;
    }
    return p;
}

// One property entry of a record blob: where its value starts and where the entry ends. Left
// uninitialised where it is made, so that a table of them on the stack costs nothing to set up.
struct Entry {
    std::uint16_t ident;
    std::uint8_t type;
    std::size_t value;
    std::size_t end;  // 0 for no entry (a real one ends at 3 or later)
};

// The bytes of a value after the entry's 3-byte head, by type code: the fixed width, kCounted for text
// and blobs (a 4-byte count comes first), kNoType for a code that names no type.
constexpr std::int8_t kCounted = 0;
constexpr std::int8_t kNoType = -1;
constexpr std::array<std::int8_t, 256> kValueWidth = [] {
    std::array<std::int8_t, 256> width{};
    width.fill(kNoType);
    for (int type = CCeDBProp::Type_Short; type <= CCeDBProp::Type_Double; ++type)
        width[static_cast<std::size_t>(type)] = static_cast<std::int8_t>(FixedWidth(type));
    return width;
}();

// Reads the entry that starts at `at`; false when it is malformed (cut short, an unknown type code, a
// text too long to hold).
inline bool NextEntry(std::string_view blob, std::size_t at, Entry* e) {
    const std::size_t left = blob.size() - at;
    if (left < 3) return false;
    const char* p = blob.data() + at;
    std::memcpy(&e->ident, p, 2);
    e->type = static_cast<std::uint8_t>(p[2]);
    const int width = kValueWidth[e->type];
    if (width > 0) {
        if (left < 3 + static_cast<std::size_t>(width)) return false;
        e->value = at + 3;
        e->end = at + 3 + static_cast<std::size_t>(width);
        return true;
    }
    if (width != kCounted || left < 7) return false;
    std::uint32_t length;
    std::memcpy(&length, p + 3, 4);
    if (e->type == CCeDBProp::Type_String && length > (1u << 30)) return false;
    const std::size_t bytes = e->type == CCeDBProp::Type_String ? std::size_t{length} * 2 : length;
    if (left - 7 < bytes) return false;
    e->value = at + 7;
    e->end = at + 7 + bytes;
    return true;
}

// Loads a well-formed entry into `prop`, reusing the memory its text already holds.
inline void Load(std::string_view blob, const Entry& e, CCeDBProp* prop) {
    prop->SetIdent(e.ident);
    prop->SetType(static_cast<CCeDBProp::Type>(e.type));
    prop->SetFlags(0);
    const char* p = blob.data() + e.value;
    const std::size_t bytes = e.end - e.value;
    if (e.type != CCeDBProp::Type_String && e.type != CCeDBProp::Type_Blob) {
        // Fixed-size copies: the compiler makes each one load, not a call.
        std::uint64_t raw = 0;
        if (bytes == 8) {
            std::memcpy(&raw, p, 8);
        } else if (bytes == 4) {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            raw = v;
        } else {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            raw = v;
        }
        prop->SetRawValue(raw);
        if (!prop->GetString().IsEmpty()) prop->SetStringUnits(nullptr, 0);
        if (!prop->GetBlob().empty()) prop->SetBlob({});
        return;
    }
    prop->SetRawValue(0);
    if (e.type == CCeDBProp::Type_String) {
        prop->SetStringUnits(p, bytes / 2);
        if (!prop->GetBlob().empty()) prop->SetBlob({});
    } else {
        prop->SetBlob(std::vector<BYTE>(p, p + bytes));
        if (!prop->GetString().IsEmpty()) prop->SetStringUnits(nullptr, 0);
    }
}

}  // namespace

bool IsKnownType(int type) {
    return type >= CCeDBProp::Type_Short && type <= CCeDBProp::Type_Double;
}

bool ValidProps(std::string_view blob) {
    Entry e;
    for (std::size_t at = 0; at != blob.size(); at = e.end)
        if (!NextEntry(blob, at, &e)) return false;
    return true;
}

std::string EncodeProps(const std::vector<CCeDBProp>& props) {
    std::string out;
    out.reserve(props.size() * 12);
    for (const CCeDBProp& p : props) {
        PutLE<std::uint16_t>(out, p.GetIdent());
        out.push_back(static_cast<char>(p.GetType()));
        if (int width = FixedWidth(p.GetType())) {
            std::uint64_t raw = p.GetRawValue();
            out.append(reinterpret_cast<const char*>(&raw), static_cast<std::size_t>(width));
        } else if (p.GetType() == CCeDBProp::Type_String) {
            const std::u16string& s = p.GetString().str();
            PutLE<std::uint32_t>(out, static_cast<std::uint32_t>(s.size()));
            out.append(reinterpret_cast<const char*>(s.data()), s.size() * 2);
        } else {
            const std::vector<BYTE>& b = p.GetBlob();
            PutLE<std::uint32_t>(out, static_cast<std::uint32_t>(b.size()));
            out.append(reinterpret_cast<const char*>(b.data()), b.size());
        }
    }
    return out;
}

bool DecodeProps(std::string_view blob, std::vector<CCeDBProp>* out, std::size_t count,
                 const CCeDBProp* descriptors) {
    // Decodes into the vector's existing elements where it has them, so that a record read again and
    // again (a walk) reuses its memory.
    Entry e;
    std::size_t n = 0;
    if (count == 0) {
        for (std::size_t at = 0; at != blob.size(); at = e.end) {
            if (!NextEntry(blob, at, &e)) return false;
            if (n == out->size()) out->emplace_back();
            Load(blob, e, &(*out)[n++]);
        }
        out->resize(n);
        return true;
    }
    // Selected properties come in descriptor order, as the caller asked for them. Each descriptor takes
    // the first stored property of its identifier and type; the others are only stepped over (a bit per
    // identifier modulo 64 rules most of them out at once and names the descriptor), so a filtered walk
    // decodes what it reads.
    struct Wanted {
        std::uint32_t column;  // identifier and type, compared at once
        Entry found;
    };
    constexpr std::size_t kOnStack = 32;  // more than any table's filter
    Wanted local[kOnStack];
    std::vector<Wanted> heap;
    Wanted* want = local;
    if (count > kOnStack) {
        heap.resize(count);
        want = heap.data();
    }
    std::uint64_t wanted = 0;  // bit (identifier modulo 64) of each descriptor
    std::uint64_t shared = 0;  // the bits that more than one descriptor has
    std::uint32_t first[64];   // the first descriptor of each bit in `wanted`
    for (std::size_t i = 0; i < count; ++i) {
        const WORD ident = descriptors[i].GetIdent();
        want[i].column = ident | (std::uint32_t{descriptors[i].GetType()} << 16);
        want[i].found.end = 0;
        const std::uint64_t bit = std::uint64_t{1} << (ident & 63);
        if (wanted & bit) {
            shared |= bit;
        } else {
            wanted |= bit;
            first[ident & 63] = static_cast<std::uint32_t>(i);
        }
    }
    for (std::size_t at = 0; at != blob.size(); at = e.end) {
        if (!NextEntry(blob, at, &e)) return false;
        const unsigned low = e.ident & 63;
        if (!((wanted >> low) & 1)) continue;
        const std::uint32_t column = e.ident | (std::uint32_t{e.type} << 16);
        if (!((shared >> low) & 1)) {
            Wanted& one = want[first[low]];
            if (one.column == column && one.found.end == 0) one.found = e;
            continue;
        }
        for (std::size_t i = 0; i < count; ++i)
            if (want[i].column == column && want[i].found.end == 0) want[i].found = e;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (want[i].found.end == 0) continue;
        if (n == out->size()) out->emplace_back();
        Load(blob, want[i].found, &(*out)[n++]);
    }
    out->resize(n);
    return true;
}

std::string ValueKey(const CCeDBProp& value, const CCeDBProp& order) {
    int type = order.GetType();
    std::string key(1, kKeyPresent);
    if (value.GetType() == type) {
        AppendValue(key, value, type, order.GetFlags());
    } else if (IsNumeric(value.GetType()) && IsNumeric(type)) {
        AppendValue(key, ConvertNumber(value, type), type, order.GetFlags());
    } else {
        return {};
    }
    return key;
}

std::string RecordKey(const std::vector<CCeDBProp>& props, const CCeDBProp& order, CEOID oid) {
    std::string key;
    for (const CCeDBProp& p : props) {
        if (p.SameColumn(order)) {
            key.push_back(kKeyPresent);
            AppendValue(key, p, order.GetType(), order.GetFlags());
            break;
        }
    }
    if (key.empty()) key.push_back(kKeyMissing);
    PutBE(key, oid, 4);
    return key;
}

}  // namespace store
