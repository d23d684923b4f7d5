// How records and sort keys are laid out in a volume file (internal to the store).
//
// A record's properties are one BLOB: for each property its identifier (2 bytes, little endian), its
// type code (1 byte) and its value (2, 4 or 8 bytes by type; text and blobs a 4-byte length, then the
// UTF-16LE units or the bytes).
//
// A sort key is a BLOB whose plain byte order (SQLite's memcmp) is the store's order: 0x01 and the
// value's encoding for a record that has the sort property, 0x02 for one that lacks it (after every
// value), then the record's object identifier (4 bytes, big endian), which makes keys unique and equal
// values come in a stable order. Value encodings delimit themselves, so the identifier never takes part
// in comparing two values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "CeDBProp.h"

namespace store {

inline constexpr char kKeyPresent = 0x01;
inline constexpr char kKeyMissing = 0x02;

bool IsKnownType(int type);

std::string EncodeProps(const std::vector<CCeDBProp>& props);
// True when the blob decodes without error.
bool ValidProps(std::string_view blob);
// Decodes all properties, or only those matching a descriptor by identifier and type (in descriptor
// order) when count is not 0. False for a malformed blob: out is then unspecified when count is 0, and
// left unchanged when count is not 0 (the whole blob is checked before out is touched).
bool DecodeProps(std::string_view blob, std::vector<CCeDBProp>* out, std::size_t count = 0,
                 const CCeDBProp* descriptors = nullptr);

// The value part of a key (0x01 and the value) for a seek value under a sort order of `order`'s
// identifier, type and flags. A numeric value of another numeric type is converted; a value of an
// unrelated type gives an empty string (matches nothing).
std::string ValueKey(const CCeDBProp& value, const CCeDBProp& order);
// The whole key of a record under the sort order `order`.
std::string RecordKey(const std::vector<CCeDBProp>& props, const CCeDBProp& order, CEOID oid);
// The value part of a record key (the key without its object identifier).
inline std::string_view KeyValuePart(std::string_view key) {
    return key.size() >= 4 ? key.substr(0, key.size() - 4) : std::string_view();
}

}  // namespace store

namespace store {
// A sort order as stored in the database list: flags, identifier and type in one integer.
inline std::int64_t PackSort(const CCeDBProp& s) {
    return (std::int64_t{s.GetFlags()} << 32) | (std::int64_t{s.GetIdent()} << 16) | s.GetType();
}
inline CCeDBProp UnpackSort(std::int64_t v) {
    return CCeDBProp(static_cast<WORD>((v >> 16) & 0xFFFF), static_cast<CCeDBProp::Type>(v & 0xFFFF),
                     static_cast<WORD>((v >> 32) & 0xFFFF));
}
}  // namespace store
