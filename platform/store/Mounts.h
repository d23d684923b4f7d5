// The process's mounted volumes by identity (internal to the store).
#pragma once

#include <memory>
#include <vector>

#include "CeDBProp.h"
#include "Volume.h"

namespace store {

// The volume behind the identity (the object store for all zero, opened on first use); null with
// kNotMounted (or the object store's open failure) when there is none.
std::shared_ptr<Volume> FindVolume(const CEGUID& guid);

// The sort orders of a database, read from the database list (inside a read or write).
bool LoadSortOrders(Volume& volume, CEOID database, std::vector<CCeDBProp>* sorts);

// The four key columns of a record with these properties under these sort orders; empty strings stand
// for slots without a sort order (stored as NULL).
void RecordKeys(const std::vector<CCeDBProp>& props, const std::vector<CCeDBProp>& sorts, CEOID oid,
                std::string keys[4]);
void BindKeys(sqlite3_stmt* stmt, int firstParam, const std::string keys[4]);

}  // namespace store
