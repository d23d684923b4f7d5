/*
 * Compares properties by column first and then by the value their type uses, and finds a record's
 * property by a linear search.
 */
#include "CeDBProp.h"

bool operator==(const CCeDBProp& a, const CCeDBProp& b) {
    if (!a.SameColumn(b)) return false;
    switch (a.GetType()) {
        case CCeDBProp::Type_String:
            return a.GetString() == b.GetString();
        case CCeDBProp::Type_Blob:
            return a.GetBlob() == b.GetBlob();
        default:
            return a.GetRawValue() == b.GetRawValue();
    }
}

// The first match wins if an identifier occurs twice; null when absent.
CCeDBProp* CCeDBRecord::Find(WORD ident) {
    for (CCeDBProp& p : props)
        if (p.GetIdent() == ident) return &p;
    return nullptr;
}

const CCeDBProp* CCeDBRecord::Find(WORD ident) const {
    for (const CCeDBProp& p : props)
        if (p.GetIdent() == ident) return &p;
    return nullptr;
}
