// Builders of new-record defaults and sort descriptors for the table classes (internal to the data
// library).
#pragma once

#include "CString.h"
#include "CeDBProp.h"
#include "Types.h"

namespace tabledefaults {

inline CCeDBProp StringProp(WORD ident, const CString& value = CString()) {
    CCeDBProp prop(ident, CCeDBProp::Type_String);
    prop.SetString(value);
    return prop;
}
inline CCeDBProp DoubleProp(WORD ident, double value = 0.0) {
    CCeDBProp prop(ident, CCeDBProp::Type_Double);
    prop.SetDouble(value);
    return prop;
}
inline CCeDBProp ULongProp(WORD ident, DWORD value = 0) {
    CCeDBProp prop(ident, CCeDBProp::Type_ULong);
    prop.SetULong(value);
    return prop;
}
inline CCeDBProp UShortProp(WORD ident, WORD value = 0) {
    CCeDBProp prop(ident, CCeDBProp::Type_UShort);
    prop.SetUShort(value);
    return prop;
}
inline CCeDBProp ShortProp(WORD ident, std::int16_t value = 0) {
    CCeDBProp prop(ident, CCeDBProp::Type_Short);
    prop.SetShort(value);
    return prop;
}
inline CCeDBProp BoolProp(WORD ident, BOOL value = FALSE) {
    CCeDBProp prop(ident, CCeDBProp::Type_Bool);
    prop.SetBool(value);
    return prop;
}

// A sort-order descriptor: ascending, case-sensitive unless told to ignore case.
inline CCeDBProp SortOn(WORD ident, CCeDBProp::Type type, WORD flags = CCeDBProp::Sort_Ascending) {
    return CCeDBProp(ident, type, flags);
}

}  // namespace tabledefaults
