// The record byte form: a self-describing buffer of one record (identifier, table name, properties),
// little-endian at any byte offset.
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string_view>

#include "DataTable.h"

static_assert(std::endian::native == std::endian::little, "the byte form is written in host order");

namespace {

constexpr std::size_t kIdSize = 4;
constexpr std::size_t kEntryHeaderSize = 4;  // identifier, type code
constexpr std::size_t kFixedValueSize = 8;
constexpr std::size_t kBlobCountSize = 4;

// Text up to its first zero unit: a reader stops there, so writing more would shift every entry after it.
std::u16string_view Terminated(const CString& text) {
    std::u16string_view view = text.str();
    return view.substr(0, std::min(view.find(u'\0'), view.size()));
}

std::size_t EntrySize(const CCeDBProp& prop) {
    switch (prop.GetType()) {
        case CCeDBProp::Type_String:
            return kEntryHeaderSize + 2 * (Terminated(prop.GetString()).size() + 1);
        case CCeDBProp::Type_Blob:
            return kEntryHeaderSize + kBlobCountSize + prop.GetBlob().size();
        default:
            return kEntryHeaderSize + kFixedValueSize;
    }
}

class Writer {
  public:
    explicit Writer(BYTE* out) : m_out(out) {}
    template <typename T>
    void Put(T value) {
        std::memcpy(m_out, &value, sizeof(T));
        m_out += sizeof(T);
    }
    void PutText(std::u16string_view text) {
        std::memcpy(m_out, text.data(), 2 * text.size());
        m_out += 2 * text.size();
        Put<char16_t>(0);
    }
    void PutBytes(const BYTE* bytes, std::size_t count) {
        if (count) std::memcpy(m_out, bytes, count);
        m_out += count;
    }

  private:
    BYTE* m_out;
};

// Reads fields of a buffer; every read checks that the field lies wholly inside it.
class Reader {
  public:
    Reader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Offset() const { return m_pos; }
    bool Skip(std::size_t count) {
        if (count > m_size - m_pos) return false;
        m_pos += count;
        return true;
    }
    template <typename T>
    bool Get(T& value) {
        if (sizeof(T) > m_size - m_pos) return false;
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return true;
    }
    // A zero-terminated run of UTF-16 units; the terminator must lie inside the buffer.
    bool GetText(std::u16string& text) {
        text.clear();
        for (;;) {
            char16_t unit = 0;
            if (!Get(unit)) return false;
            if (unit == 0) return true;
            text.push_back(unit);
        }
    }
    // The length in units of the terminated text at the cursor, moving past it.
    bool SkipText(std::size_t& length) {
        length = 0;
        for (;;) {
            char16_t unit = 0;
            if (!Get(unit)) return false;
            if (unit == 0) return true;
            ++length;
        }
    }

  private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Where one entry's value lies in the buffer, found while checking it.
struct Entry {
    WORD ident = 0;
    WORD type = 0;
    std::size_t valueOffset = 0;
    std::size_t valueSize = 0;  // string: units without the terminator; blob: bytes; else 8
};

struct Parsed {
    std::u16string name;
    std::vector<Entry> entries;
};

bool ParseEntry(Reader& reader, Entry& entry) {
    if (!reader.Get(entry.ident) || !reader.Get(entry.type)) return false;
    switch (entry.type) {
        case CCeDBProp::Type_String:
            entry.valueOffset = reader.Offset();
            return reader.SkipText(entry.valueSize);
        case CCeDBProp::Type_Blob: {
            DWORD count = 0;
            if (!reader.Get(count)) return false;
            entry.valueOffset = reader.Offset();
            entry.valueSize = count;
            return reader.Skip(count);
        }
        case CCeDBProp::Type_Short:
        case CCeDBProp::Type_UShort:
        case CCeDBProp::Type_Long:
        case CCeDBProp::Type_ULong:
        case CCeDBProp::Type_Time:
        case CCeDBProp::Type_Bool:
        case CCeDBProp::Type_Double:
            entry.valueOffset = reader.Offset();
            entry.valueSize = kFixedValueSize;
            return reader.Skip(kFixedValueSize);
        default:
            // An unknown type code gives no length, so nothing after it can be found.
            return false;
    }
}

// Checks the whole buffer before anything is applied. Bytes after the last entry are not looked at.
std::optional<Parsed> Parse(const CEBLOB& blob) {
    if (!blob.lpb) return std::nullopt;
    Reader reader(blob.lpb, blob.dwCount);
    Parsed parsed;
    std::int16_t count = 0;
    if (!reader.Skip(kIdSize) || !reader.GetText(parsed.name) || !reader.Get(count)) return std::nullopt;
    for (std::int16_t i = 0; i < count; ++i) {
        Entry entry;
        if (!ParseEntry(reader, entry)) return std::nullopt;
        parsed.entries.push_back(entry);
    }
    return parsed;
}

}  // namespace

CEBLOB CDataTable::ToByteArray() {
    const std::u16string_view name = Terminated(m_tableName);
    std::size_t size = kIdSize + 2 * (name.size() + 1) + sizeof(WORD);
    for (const CCeDBProp& prop : m_record.props) size += EntrySize(prop);
    if (size > std::numeric_limits<DWORD>::max() || m_record.props.size() > 0x7FFF) return CEBLOB();

    CEBLOB blob;
    blob.lpb = new (std::nothrow) BYTE[size];
    if (!blob.lpb) return CEBLOB();
    blob.dwCount = static_cast<DWORD>(size);

    Writer out(blob.lpb);
    out.Put<DWORD>(m_bUseSystemDatabase ? m_record.oid : GetRecordID());
    out.PutText(name);
    out.Put<WORD>(static_cast<WORD>(m_record.props.size()));
    for (const CCeDBProp& prop : m_record.props) {
        out.Put<WORD>(prop.GetIdent());
        out.Put<WORD>(prop.GetType());
        switch (prop.GetType()) {
            case CCeDBProp::Type_String:
                out.PutText(Terminated(prop.GetString()));
                break;
            case CCeDBProp::Type_Blob:
                out.Put<DWORD>(static_cast<DWORD>(prop.GetBlob().size()));
                out.PutBytes(prop.GetBlob().data(), prop.GetBlob().size());
                break;
            default:
                // The value sits in the leading bytes of its width; the rest of the 8 bytes is zero.
                out.Put<std::uint64_t>(prop.GetRawValue());
                break;
        }
    }
    return blob;
}

void CDataTable::FreeByteArray(CEBLOB& blob) {
    delete[] blob.lpb;
    blob = CEBLOB();
}

BOOL CDataTable::FromByteArray(const CEBLOB& blob) {
    const std::optional<Parsed> parsed = Parse(blob);
    if (!parsed) return FALSE;

    // The table name in the buffer is checked but not taken over: the record always loads into this
    // table, whose name decides which database later opens reach.
    for (const Entry& entry : parsed->entries) {
        const WORD ident = entry.ident;
        CCeDBProp* prop = GetPropFromID(ident);
        if (!prop) continue;  // a property this table does not know
        const BYTE* value = blob.lpb + entry.valueOffset;
        switch (entry.type) {
            case CCeDBProp::Type_String: {
                std::u16string text(entry.valueSize, u'\0');
                std::memcpy(text.data(), value, 2 * entry.valueSize);
                prop->SetString(CString(std::move(text)));
                break;
            }
            case CCeDBProp::Type_Blob:
                prop->SetBlob(std::vector<BYTE>(value, value + entry.valueSize));
                break;
            default: {
                // The property keeps its own type; the raw bytes are read by it.
                std::uint64_t raw = 0;
                std::memcpy(&raw, value, kFixedValueSize);
                prop->SetRawValue(raw);
                break;
            }
        }
    }
    return TRUE;
}

DWORD CDataTable::GetRecordIDFromByteArray(const CEBLOB& blob) {
    DWORD id = 0;
    if (!blob.lpb || blob.dwCount < kIdSize) return 0;
    std::memcpy(&id, blob.lpb, kIdSize);
    return id;
}

CString CDataTable::GetTableNameFromByteArray(const CEBLOB& blob) {
    if (!blob.lpb) return CString();
    Reader reader(blob.lpb, blob.dwCount);
    std::u16string name;
    if (!reader.Skip(kIdSize) || !reader.GetText(name)) return CString();
    return CString(std::move(name));
}
