/*
 * Compares a table class with its expected schema in three places: what the constructed object
 * declares, what its created database carries, and what a newly added record stores. Findings are
 * appended to one string, so an empty result means a match and one run can report several
 * differences. The order of the steps matters: the database must exist before its sort orders are
 * read, and a record must be added before its defaults can be looked up in the store.
 */
#include "SchemaCheck.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Store.h"

namespace termwise_testing {

namespace {

// The platform's other sort-flag bits. The store honours only ignore-case and no table may declare
// these; they are named so that a table that does reads plainly in a failure.
constexpr WORD kSortDescending = 1;
constexpr WORD kSortUnknownFirst = 4;

std::string TypeName(CCeDBProp::Type type) {
    static const char* const names[] = {"short",  "unsigned short", "long", "unsigned long", "time",
                                        "string", "blob",           "bool", "double"};
    // The type's number is the index, so the names must stay in the order of the CCeDBProp::Type
    // values. A number past the table is printed as it is, for example "type 12".
    return type < std::size(names) ? names[type] : "type " + std::to_string(type);
}

std::string FlagsText(WORD flags) {
    std::string text = std::to_string(flags);
    text += (flags & CCeDBProp::Sort_IgnoreCase) ? " ignoring case" : " case-sensitive";
    if (flags & kSortDescending) text += " descending";
    if (flags & kSortUnknownFirst) text += " unknown-first";
    const WORD known = CCeDBProp::Sort_IgnoreCase | kSortDescending | kSortUnknownFirst;
    // Bits outside the three named ones are still reported; the number at the start of the text
    // shows which they are.
    if (flags & ~known) text += " unknown bits";
    return text;
}

std::string DescribeSort(const CCeDBProp& sort) {
    return "(" + std::to_string(sort.GetIdent()) + ", " + TypeName(sort.GetType()) + ", " +
           FlagsText(sort.GetFlags()) + ")";
}

bool SameSort(const CCeDBProp& a, const CCeDBProp& b) {
    // The whole flag word has to agree, so a bit that the store would ignore still counts as a
    // difference.
    return a.SameColumn(b) && a.GetFlags() == b.GetFlags();
}

std::string DescribeDefault(const CCeDBProp& prop) {
    return Describe(prop) + " " + TypeName(prop.GetType());
}

// Equal identifier, type and value; an expected kNow matches a time within a few seconds of now.
bool SameDefault(const CCeDBProp& actual, const CCeDBProp& expected) {
    if (!actual.SameColumn(expected)) return false;
    // NaN compares unequal even to itself, so kNow has to be recognised with isnan; a plain
    // comparison could never match it.
    const bool now = expected.GetType() == CCeDBProp::Type_Double && std::isnan(expected.GetDouble());
    // Date-times count in days, so 5.0 / 86400 is five seconds, allowed on either side of now.
    return now ? std::fabs(actual.GetDouble() - datetime::Now()) < 5.0 / 86400 : actual == expected;
}

// Position by position: what the table has where it should have what the case expects.
template <typename Same, typename Text>
std::string CompareInOrder(const std::string& what, const std::vector<CCeDBProp>& actual,
                           const std::vector<CCeDBProp>& expected, Same same, Text text) {
    std::string problems;
    if (actual.size() != expected.size()) {
        problems += " " + std::to_string(actual.size()) + " " + what + "s, expected " +
                    std::to_string(expected.size()) + ";";
    }
    // Runs to the longer length so that surplus entries on either side are listed. With two actual
    // defaults and three expected, the last one reads "default 2: nothing instead of ...".
    for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const std::string has = i < actual.size() ? text(actual[i]) : "nothing";
        const std::string wants = i < expected.size() ? text(expected[i]) : "nothing";
        if (i < actual.size() && i < expected.size() && same(actual[i], expected[i])) continue;
        problems += " " + what + " " + std::to_string(i) + ": " + has + " instead of " + wants + ";";
    }
    return problems;
}

// The created database's sort orders: the declared ones, then the record-identifier order.
std::string CheckStoredSorts(const SchemaCase& c) {
    std::vector<CCeDBProp> expected = c.sorts;
    // The record-identifier order is expected last, so a table that declares no sort order still
    // has one entry here.
    expected.push_back(Sort(CDataTable::kPropRecordID, CCeDBProp::Type_ULong));
    const CEGUID& volume = *CDataTable::GetMount()->GetCeGuid();
    store::DatabaseInfo info;
    if (!store::GetDatabaseInfo(volume, store::FindDatabase(volume, c.database), &info)) {
        return " no database " + c.database.ToUtf8() + ";";
    }
    return CompareInOrder("stored sort order", info.sortOrders, expected, SameSort, DescribeSort);
}

std::string CheckStoredDefaults(const SchemaCase& c, const CCeDBRecord& stored) {
    std::string problems;
    size_t own = 0;
    for (const CCeDBProp& prop : stored.props) {
        // Counts only identifiers below the record identifier's, which leaves that property itself
        // out of the total.
        if (prop.GetIdent() < CDataTable::kPropRecordID) ++own;
    }
    // The loop below looks up expected properties only, so this count is what reveals an extra
    // one.
    if (own != c.defaults.size()) problems += " holds " + std::to_string(own) + " properties;";
    for (const CCeDBProp& expected : c.defaults) {
        const CCeDBProp* prop = stored.Find(expected.GetIdent());
        // A property stored with the wrong type is reported as absent, before its value is
        // compared.
        if (!prop || prop->GetType() != expected.GetType()) {
            problems += " no " + Describe(expected) + ";";
        } else if (!SameDefault(*prop, expected)) {
            problems += " " + Describe(*prop) + " instead of " + Describe(expected) + ";";
        }
    }
    return problems;
}

}  // namespace

std::string CheckSchema(const SchemaCase& c) {
    MadeTable made = c.make();
    CDataTable* table = made.table.get();
    std::string problems = CompareInOrder("sort order", made.sorts, c.sorts, SameSort, DescribeSort);
    problems += CompareInOrder("default", made.defaults, c.defaults, SameDefault, DescribeDefault);
    if (!table->Create()) problems += " Create failed;";
    problems += CheckStoredSorts(c);
    if (table->ShouldReplicate() != c.replicate) problems += " replicate flag;";
    // Open must accept exactly the identifiers with a declared sort order. For TWViewTab that is 0
    // and 2, so a successful Open(1) is reported just like a failed Open(2).
    for (WORD id = 0; id <= 12; ++id) {
        const bool declared = std::any_of(c.sorts.begin(), c.sorts.end(),
                                          [id](const CCeDBProp& sort) { return sort.GetIdent() == id; });
        if (static_cast<bool>(table->Open(id)) != declared) problems += " Open(" + std::to_string(id) + ");";
    }
    const WORD recordIDOrder = CDataTable::kPropRecordID;
    if (!table->Open(recordIDOrder)) problems += " Open(200);";
    if (!table->Open() || !table->NewRecord()) return problems + " cannot add a record";
    // Taken while the new record is still current, since the table is closed before the record is
    // looked up by this identifier.
    const DWORD id = table->GetRecordID();
    table->Close();
    // Reads the stored record itself and not through the getters, whose missing values could hide
    // a property that was never written.
    CCeDBRecord stored = ReadStored(CDataTable::GetMount(), c.database, id);
    if (stored.props.empty()) return problems + " no record in " + c.database.ToUtf8();
    return problems + CheckStoredDefaults(c, stored);
}

}  // namespace termwise_testing
