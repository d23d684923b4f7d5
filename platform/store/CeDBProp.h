// A typed property value of the property-database store, and a record as a list of them. On the
// handheld these are the platform's classes; here they are the store's own.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "CString.h"
#include "Types.h"

class CCeDBProp {
  public:
    // Type codes; they are also written into the record byte form, so they never change.
    enum Type : WORD {
        Type_Short = 0,
        Type_UShort = 1,
        Type_Long = 2,
        Type_ULong = 3,
        Type_Time = 4,  // 64-bit file time
        Type_String = 5,
        Type_Blob = 6,
        Type_Bool = 7,
        Type_Double = 8,
    };
    // Sort flags of a sort-order descriptor.
    enum Flags : WORD {
        Sort_Ascending = 0,
        Sort_IgnoreCase = 2,
    };

    CCeDBProp() = default;
    // A descriptor or a property with the type's zero value.
    CCeDBProp(WORD ident, Type type, WORD flags = Sort_Ascending)
        : m_ident(ident), m_type(type), m_flags(flags) {}

    WORD GetIdent() const { return m_ident; }
    void SetIdent(WORD ident) { m_ident = ident; }
    Type GetType() const { return m_type; }
    void SetType(Type type) { m_type = type; }
    WORD GetFlags() const { return m_flags; }
    void SetFlags(WORD flags) { m_flags = flags; }
    // True when identifier and type equal the other's (how sort orders and filters name a property).
    bool SameColumn(const CCeDBProp& other) const {
        return m_ident == other.m_ident && m_type == other.m_type;
    }

    // Numeric values live in 8 raw bytes, read and written in the leading bytes of the type's width, so
    // that copying the raw value between properties of different types behaves as the byte form asks.
    std::int16_t GetShort() const { return Read<std::int16_t>(); }
    std::uint16_t GetUShort() const { return Read<std::uint16_t>(); }
    std::int32_t GetLong() const { return Read<std::int32_t>(); }
    std::uint32_t GetULong() const { return Read<std::uint32_t>(); }
    std::uint64_t GetFileTime() const { return Read<std::uint64_t>(); }
    BOOL GetBool() const { return Read<std::int32_t>(); }
    double GetDouble() const { return Read<double>(); }
    const CString& GetString() const { return m_string; }
    const std::vector<BYTE>& GetBlob() const { return m_blob; }

    void SetShort(std::int16_t v) { Write(v); }
    void SetUShort(std::uint16_t v) { Write(v); }
    void SetLong(std::int32_t v) { Write(v); }
    void SetULong(std::uint32_t v) { Write(v); }
    void SetFileTime(std::uint64_t v) { Write(v); }
    void SetBool(BOOL v) { Write(static_cast<std::int32_t>(v)); }
    void SetDouble(double v) { Write(v); }
    void SetString(const CString& v) { m_string = v; }
    void SetBlob(std::vector<BYTE> v) { m_blob = std::move(v); }
    // Sets the text to `units` UTF-16 units stored at `bytes` (any alignment), reusing the text's memory.
    void SetStringUnits(const void* bytes, std::size_t units) {
        if (units)
            std::memcpy(m_string.GetBufferSetLength(static_cast<int>(units)), bytes, units * 2);
        else
            m_string.Empty();
    }

    std::uint64_t GetRawValue() const { return m_raw; }
    void SetRawValue(std::uint64_t raw) { m_raw = raw; }

    // Same identifier, type and value (flags are not part of a value).
    friend bool operator==(const CCeDBProp& a, const CCeDBProp& b);

  private:
    template <typename T>
    T Read() const {
        T value;
        std::memcpy(&value, &m_raw, sizeof(T));
        return value;
    }
    template <typename T>
    void Write(T value) {
        m_raw = 0;
        std::memcpy(&m_raw, &value, sizeof(T));
    }

    WORD m_ident = 0;
    Type m_type = Type_Short;
    WORD m_flags = Sort_Ascending;
    std::uint64_t m_raw = 0;
    CString m_string;
    std::vector<BYTE> m_blob;
};

// A record: its properties in the order it holds them, and the object identifier of the stored record
// it was last read from (0 when none).
struct CCeDBRecord {
    std::vector<CCeDBProp> props;
    CEOID oid = 0;

    CCeDBProp* Find(WORD ident);
    const CCeDBProp* Find(WORD ident) const;
    void Clear() {
        props.clear();
        oid = 0;
    }
};

// The 16-byte identity of a mounted volume; all zero is the device's object store.
struct CEGUID {
    DWORD Data1 = 0, Data2 = 0, Data3 = 0, Data4 = 0;
    bool IsObjectStore() const { return Data1 == 0 && Data2 == 0 && Data3 == 0 && Data4 == 0; }
    friend bool operator==(const CEGUID&, const CEGUID&) = default;
};
