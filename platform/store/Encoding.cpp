#include "Encoding.h"

#include <algorithm>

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

int FixedWidth(int type) {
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

class Reader {
  public:
    explicit Reader(std::string_view data) : m_data(data) {}
    bool AtEnd() const { return m_pos == m_data.size(); }
    std::size_t Position() const { return m_pos; }
    bool Take(std::size_t n, const char** out) {
        if (m_data.size() - m_pos < n) return false;
        *out = m_data.data() + m_pos;
        m_pos += n;
        return true;
    }
    template <typename T>
    bool Get(T* value) {
        const char* p;
        if (!Take(sizeof(T), &p)) return false;
        std::memcpy(value, p, sizeof(T));
        return true;
    }

  private:
    std::string_view m_data;
    std::size_t m_pos = 0;
};

// Reads an entry's identifier and type and steps over its value; false when the entry is malformed.
bool SkipOne(Reader& r, std::uint16_t* ident, std::uint8_t* type) {
    const char* p;
    if (!r.Get(ident) || !r.Get(type) || !IsKnownType(*type)) return false;
    if (int width = FixedWidth(*type)) return r.Take(static_cast<std::size_t>(width), &p);
    std::uint32_t length;
    if (!r.Get(&length)) return false;
    return r.Take(*type == CCeDBProp::Type_String ? std::size_t{length} * 2 : length, &p);
}

bool ReadOne(Reader& r, CCeDBProp* prop) {
    std::uint16_t ident;
    std::uint8_t type;
    if (!r.Get(&ident) || !r.Get(&type) || !IsKnownType(type)) return false;
    prop->SetIdent(ident);
    prop->SetType(static_cast<CCeDBProp::Type>(type));
    prop->SetFlags(0);
    if (int width = FixedWidth(type)) {
        std::uint64_t raw = 0;
        const char* p;
        if (!r.Take(static_cast<std::size_t>(width), &p)) return false;
        std::memcpy(&raw, p, static_cast<std::size_t>(width));
        prop->SetRawValue(raw);
        if (!prop->GetString().IsEmpty()) prop->SetString(CString());
        if (!prop->GetBlob().empty()) prop->SetBlob({});
        return true;
    }
    std::uint32_t length;
    const char* p;
    if (!r.Get(&length)) return false;
    if (type == CCeDBProp::Type_String) {
        if (length > (1u << 30) || !r.Take(std::size_t{length} * 2, &p)) return false;
        std::u16string text(length, u'\0');
        std::memcpy(text.data(), p, std::size_t{length} * 2);
        prop->SetString(CString(std::move(text)));
        prop->SetBlob({});
    } else {
        if (!r.Take(length, &p)) return false;
        prop->SetBlob(std::vector<BYTE>(p, p + length));
        prop->SetString(CString());
    }
    prop->SetRawValue(0);
    return true;
}

}  // namespace

bool IsKnownType(int type) {
    return type >= CCeDBProp::Type_Short && type <= CCeDBProp::Type_Double;
}

bool ValidProps(std::string_view blob) {
    Reader r(blob);
    while (!r.AtEnd()) {
        std::uint16_t ident;
        std::uint8_t type;
        const char* p;
        if (!r.Get(&ident) || !r.Get(&type) || !IsKnownType(type)) return false;
        if (int width = FixedWidth(type)) {
            if (!r.Take(static_cast<std::size_t>(width), &p)) return false;
            continue;
        }
        std::uint32_t length;
        if (!r.Get(&length)) return false;
        std::size_t bytes = type == CCeDBProp::Type_String ? std::size_t{length} * 2 : length;
        if (!r.Take(bytes, &p)) return false;
    }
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
    Reader r(blob);
    std::size_t n = 0;
    if (count == 0) {
        while (!r.AtEnd()) {
            if (n == out->size()) out->emplace_back();
            if (!ReadOne(r, &(*out)[n++])) return false;
        }
        out->resize(n);
        return true;
    }
    // Selected properties come in descriptor order, as the caller asked for them. Each descriptor takes
    // the first stored property of its identifier and type; the others are only skipped, so a filtered
    // walk decodes what it reads and no more.
    constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
    constexpr std::size_t kOnStack = 32;  // more than any table's filter
    std::size_t local[kOnStack];
    std::vector<std::size_t> heap;
    std::size_t* at = local;
    if (count > kOnStack) {
        heap.resize(count);
        at = heap.data();
    }
    std::fill(at, at + count, kMissing);
    while (!r.AtEnd()) {
        const std::size_t start = r.Position();
        std::uint16_t ident;
        std::uint8_t type;
        if (!SkipOne(r, &ident, &type)) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (at[i] == kMissing && descriptors[i].GetIdent() == ident && descriptors[i].GetType() == type)
                at[i] = start;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (at[i] == kMissing) continue;
        if (n == out->size()) out->emplace_back();
        Reader one(blob.substr(at[i]));
        if (!ReadOne(one, &(*out)[n++])) return false;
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
