// Table-driven checks of a table class against its schema: database name, defaults, sort orders,
// replicate flag, and one accessor pair at a time.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "DateTime.h"
#include "PropDefaults.h"
#include "VolumeTest.h"

namespace termwise_testing {

// A default of NaN stands for "the current date-time".
inline constexpr double kNow = NAN;

struct SchemaCase {
    std::string name;
    std::function<std::unique_ptr<CDataTable>()> make;
    CString database;
    std::vector<CCeDBProp> defaults;  // identifier, type and default of every property
    std::set<WORD> sortIds;           // declared sort orders
    BOOL replicate;
};
inline std::ostream& operator<<(std::ostream& out, const SchemaCase& c) {
    return out << c.name;
}

template <typename T>
std::function<std::unique_ptr<CDataTable>()> Maker() {
    return [] { return std::make_unique<T>(); };
}

// Empty when the table matches the case, else what differs.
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
