#include "SchemaCheck.h"

#include <algorithm>

namespace termwise_testing {

namespace {

std::string CheckDefaults(const SchemaCase& c, const CCeDBRecord& stored) {
    std::string problems;
    size_t own = 0;
    for (const CCeDBProp& prop : stored.props) {
        if (prop.GetIdent() < CDataTable::kPropRecordID) ++own;
    }
    if (own != c.defaults.size()) problems += " holds " + std::to_string(own) + " properties;";
    for (const CCeDBProp& expected : c.defaults) {
        const CCeDBProp* prop = stored.Find(expected.GetIdent());
        if (!prop || prop->GetType() != expected.GetType()) {
            problems += " no " + Describe(expected) + ";";
            continue;
        }
        const bool now = expected.GetType() == CCeDBProp::Type_Double && std::isnan(expected.GetDouble());
        const bool same =
            now ? std::fabs(prop->GetDouble() - datetime::Now()) < 5.0 / 86400 : *prop == expected;
        if (!same) problems += " " + Describe(*prop) + " instead of " + Describe(expected) + ";";
    }
    return problems;
}

}  // namespace

std::string CheckSchema(const SchemaCase& c) {
    std::unique_ptr<CDataTable> table = c.make();
    std::string problems;
    if (!table->Create()) problems += " Create failed;";
    if (table->ShouldReplicate() != c.replicate) problems += " replicate flag;";
    for (WORD id = 0; id <= 12; ++id) {
        if (static_cast<bool>(table->Open(id)) != (c.sortIds.count(id) == 1)) {
            problems += " Open(" + std::to_string(id) + ");";
        }
    }
    const WORD recordIDOrder = CDataTable::kPropRecordID;
    if (!table->Open(recordIDOrder)) problems += " Open(200);";
    if (!table->Open() || !table->NewRecord()) return problems + " cannot add a record";
    const DWORD id = table->GetRecordID();
    table->Close();
    CCeDBRecord stored = ReadStored(CDataTable::GetMount(), c.database, id);
    if (stored.props.empty()) return problems + " no record in " + c.database.ToUtf8();
    return problems + CheckDefaults(c, stored);
}

}  // namespace termwise_testing
