// Table-driven checks of a table class against its schema: database name, new-record defaults in
// array order, sort orders in declaration order with their flags, replicate flag, and one accessor
// pair at a time.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DateTime.h"
#include "PropDefaults.h"
#include "VolumeTest.h"

namespace termwise_testing {

// A default of NaN stands for "the current date-time".
inline constexpr double kNow = NAN;

// A table as constructed: the object, and what it declares, copied in declaration order.
struct MadeTable {
    std::unique_ptr<CDataTable> table;
    std::vector<CCeDBProp> sorts;     // sort descriptors: identifier, type, flags
    std::vector<CCeDBProp> defaults;  // new-record defaults: identifier, type, value
};

struct SchemaCase {
    std::string name;
    std::function<MadeTable()> make;
    CString database;
    std::vector<CCeDBProp> defaults;  // identifier, type and default of every property, in array order
    std::vector<CCeDBProp> sorts;     // declared sort orders in declaration order, with their flags
    BOOL replicate;
};
inline std::ostream& operator<<(std::ostream& out, const SchemaCase& c) {
    return out << c.name;
}

template <typename T>
std::function<MadeTable()> Maker() {
    return [] {
        auto probe = std::make_unique<Probe<T>>();
        const auto sorts = probe->DeclaredSortProps();
        const auto defaults = probe->NewRecordProps();
        MadeTable made{nullptr, {sorts.begin(), sorts.end()}, {defaults.begin(), defaults.end()}};
        made.table = std::move(probe);
        return made;
    };
}

// Short names for the sort-order lists of the cases.
inline constexpr CCeDBProp::Type kShort = CCeDBProp::Type_Short;
inline constexpr CCeDBProp::Type kUShort = CCeDBProp::Type_UShort;
inline constexpr CCeDBProp::Type kULong = CCeDBProp::Type_ULong;
inline constexpr CCeDBProp::Type kString = CCeDBProp::Type_String;
inline constexpr CCeDBProp::Type kDouble = CCeDBProp::Type_Double;
inline constexpr WORD kIgnoreCase = CCeDBProp::Sort_IgnoreCase;

// A declared sort order: (identifier, type, flags).
inline CCeDBProp Sort(WORD ident, CCeDBProp::Type type, WORD flags = CCeDBProp::Sort_Ascending) {
    return CCeDBProp(ident, type, flags);
}

// Empty when the table matches the case, else what differs: each declared sort order and default by
// position (identifier, type, flags or value), the sort orders its created database carries (the
// declared ones, then the record-identifier order), which identifiers Open accepts, and the
// properties of a new stored record.
std::string CheckSchema(const SchemaCase& c);

// One accessor pair: the setter's value must come back from the getter after a store and a fresh
// read, stored under the expected identifier and type.
struct AccessorCase {
    std::string name;
    std::function<std::string()> check;  // empty when right
};
inline std::ostream& operator<<(std::ostream& out, const AccessorCase& c) {
    return out << c.name;
}

template <typename T, typename Set, typename Get>
std::string CheckAccessor(Set set, Get get, const CCeDBProp& expected) {
    Probe<T> writer;
    if (!writer.Open() || !writer.NewRecord()) return "cannot add a record";
    const DWORD id = writer.GetRecordID();
    set(writer);
    if (!writer.UpdateRecord()) return "cannot update";
    Probe<T> reader;
    if (!reader.Open() || !reader.MoveToRecord(id)) return "cannot read back";
    const CCeDBProp* stored = reader.CurrentRecord().Find(expected.GetIdent());
    if (!stored || !(*stored == expected)) {
        return "stored " + (stored ? Describe(*stored) : std::string("nothing")) + ", expected " +
               Describe(expected);
    }
    if (!get(reader)) return "getter disagrees";
    return {};
}

}  // namespace termwise_testing

// ACCESSOR(CCourseTable, CourseName, 0, String, CString(u"Bio")): SetCourseName stores property 0 as a
// string and GetCourseName reads it back.
#define ACCESSOR(T, Name, Id, Kind, Value)                                                    \
    termwise_testing::AccessorCase {                                                          \
#T "_" #Name, [] {                                                                          \
            return termwise_testing::CheckAccessor<T>([](T& t) { t.Set##Name(Value); },             \
                                                      [](T& t) { return t.Get##Name() == (Value); }, \
                                                      tabledefaults::Kind##Prop(Id, Value));         \
        } \
    }
