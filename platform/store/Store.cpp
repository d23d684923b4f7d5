/*
 * Keeps the process's table of mounted volumes and runs the catalog of databases inside each one:
 * mounting, creating, finding, altering, deleting and enumerating. Callers pass an identity, which
 * FindVolume turns into a shared Volume; the work then runs as prepared statements on that volume,
 * with changes wrapped in its Write. The mutex covers the table lookups, not the SQLite work that
 * follows. Most failures leave a reason in the last error and come back as false, null or 0. Sort
 * orders tie the catalog to the records: changing them means recomputing the stored keys, which
 * RebuildKeys does within the same write.
 */
#include "Store.h"

#include <map>
#include <mutex>
#include <random>

#include "DeviceRoot.h"
#include "Encoding.h"
#include "Mounts.h"

namespace store {

namespace {

// One entry per mounted file, however often it is mounted: MountVolume raises count when the same
// canonical path comes again, and UnmountVolume closes the volume when count falls to 0.
struct Mounted {
    std::shared_ptr<Volume> volume;
    std::filesystem::path path;
    int count = 0;
};

// Holds the identity rather than the Volume, so an open enumeration does not keep a volume
// mounted; NextDatabase looks it up on each call. last is the object identifier returned most
// recently, 0 before the first.
struct Enumeration {
    CEGUID guid;
    DWORD type = 0;
    CEOID last = 0;
};

// The process's tables of mounts and enumerations. Never destroyed: mounts held by static objects of
// other libraries (the record table's shared mount) are released during static destruction, in an
// order no one controls.
struct Tables {
    std::mutex mutex;  // guards the tables; the volumes themselves serve one thread at a time
    std::map<std::tuple<DWORD, DWORD, DWORD, DWORD>, Mounted> mounted;
    // Kept apart from mounted: it has no count, and UnmountVolume refuses it.
    std::shared_ptr<Volume> objectStore;
    std::map<std::uint64_t, Enumeration> enumerations;
    std::uint64_t nextEnumeration = 1;
};
// Built on the first call, so it is usable from the constructors of static objects too; C++ makes
// that first initialization safe against concurrent callers.
Tables& T() {
    static Tables* tables = new Tables;
    return *tables;
}

// A tuple brings the ordering std::map needs, and MountVolume can rebuild the identity from its
// four parts.
auto KeyOf(const CEGUID& g) {
    return std::make_tuple(g.Data1, g.Data2, g.Data3, g.Data4);
}

// Call with the table mutex held, because it reads the mounted table. It draws again when the
// result is the object store's identity or already in use.
CEGUID NewGuid() {
    static std::mt19937_64 random{std::random_device{}()};
    CEGUID g;
    do {
        std::uint64_t a = random(), b = random();
        // Each 64-bit draw fills two fields, low half first: a = 0x1111111122222222 gives Data1 =
        // 0x22222222 and Data2 = 0x11111111.
        g = CEGUID{static_cast<DWORD>(a), static_cast<DWORD>(a >> 32), static_cast<DWORD>(b),
                   static_cast<DWORD>(b >> 32)};
    } while (g.IsObjectStore() || T().mounted.count(KeyOf(g)));
    return g;
}

// Gives different spellings of a path one form, since mounts are matched by path. weakly_canonical
// accepts a path whose last parts do not exist yet, and the error_code overloads keep failures
// from throwing.
std::filesystem::path Canonical(const std::filesystem::path& path) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? std::filesystem::absolute(path, ec) : canonical;
}

// No sort orders at all is valid, and only then may the pointer be null.
bool ValidSorts(int count, const CCeDBProp* sorts) {
    if (count < 0 || count > kMaxSortOrders || (count > 0 && !sorts)) return false;
    for (int i = 0; i < count; ++i)
        if (!IsKnownType(sorts[i].GetType())) return false;
    return true;
}

// The length is in 16-bit units, the same count that is doubled to bytes when a name is bound.
bool ValidName(const CString& name) {
    return !name.IsEmpty() && name.GetLength() <= kMaxNameLength;
}

// Fills the slots from the front and sets the rest to NULL, so two sort orders give two values and
// then two NULLs. LoadSortOrders relies on this: with no gaps, an order's index in its vector is
// also its key column.
void BindSorts(sqlite3_stmt* stmt, int firstParam, int count, const CCeDBProp* sorts) {
    for (int i = 0; i < kMaxSortOrders; ++i) {
        if (i < count)
            sqlite3_bind_int64(stmt, firstParam + i, PackSort(sorts[i]));
        else
            sqlite3_bind_null(stmt, firstParam + i);
    }
}

// Returns false so that a bool function can fail in one statement; functions returning an
// identifier append ", 0". Inside Volume's members the plain name finds Volume::Fail instead,
// hence the store:: prefix in RebuildKeys.
bool Fail(Error error, const char* message = "") {
    SetError(error, message);
    return false;
}

}  // namespace

// Takes the table mutex, which is not recursive, so no caller may hold it. The returned pointer
// keeps the Volume object alive after an unmount, though by then it may be closed.
std::shared_ptr<Volume> FindVolume(const CEGUID& guid) {
    std::lock_guard lock(T().mutex);
    if (guid.IsObjectStore()) {
        auto path = device::ObjectStoreFile();
        // A test may point the device root elsewhere; follow it.
        if (!T().objectStore || !T().objectStore->IsOpen() || T().objectStore->Path() != path) {
            device::EnsureRoot();
            // A failed open leaves null here, so the next call tries again.
            T().objectStore = Volume::Open(path);
        }
        return T().objectStore;
    }
    auto it = T().mounted.find(KeyOf(guid));
    if (it == T().mounted.end()) {
        SetError(Error::kNotMounted, "no volume mounted with that identity");
        return nullptr;
    }
    return it->second.volume;
}

// Mounting a file that is already mounted and open returns the existing identity. An entry whose
// volume has closed is passed over, and the file gets a new entry under a new identity.
bool MountVolume(const std::filesystem::path& path, CEGUID* guid) {
    std::filesystem::path canonical = Canonical(path);
    std::lock_guard lock(T().mutex);
    for (auto& [key, mounted] : T().mounted) {
        if (mounted.path == canonical && mounted.volume->IsOpen()) {
            ++mounted.count;
            *guid = CEGUID{std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key)};
            ClearError();
            return true;
        }
    }
    auto volume = Volume::Open(canonical);
    // The open's error is saved here and set again below. A failed mount still overwrites the
    // caller's identity with a fresh one that is not in the table, so using it gives kNotMounted
    // instead of reaching another volume.
    Error error = LastError();
    std::string message = LastErrorMessage();
    *guid = NewGuid();
    if (!volume) {
        SetError(error, message);
        return false;
    }
    T().mounted[KeyOf(*guid)] = Mounted{volume, canonical, 1};
    ClearError();
    return true;
}

// Undoes one MountVolume. After two mounts of a file, the first call lowers count from 2 to 1 and
// leaves the volume open; the second reaches 0, removes the entry and closes it.
bool UnmountVolume(const CEGUID& guid) {
    std::shared_ptr<Volume> last;
    {
        std::lock_guard lock(T().mutex);
        auto it = T().mounted.find(KeyOf(guid));
        if (guid.IsObjectStore() || it == T().mounted.end()) return Fail(Error::kNotMounted);
        if (--it->second.count > 0) return (ClearError(), true);
        last = it->second.volume;
        T().mounted.erase(it);
    }
    // Closed explicitly because open databases may still hold references, so dropping the table's
    // own would not be enough. The mutex is already released here.
    last->Close();
    ClearError();
    return true;
}

// Asking about the object store opens it if need be. When the answer is false for another
// identity, kNotMounted stays as the last error.
bool IsMounted(const CEGUID& guid) {
    auto volume = FindVolume(guid);
    return volume && volume->IsOpen();
}

std::filesystem::path VolumePath(const CEGUID& guid) {
    auto volume = FindVolume(guid);
    return volume ? volume->Path() : std::filesystem::path();
}

bool LoadSortOrders(Volume& volume, CEOID database, std::vector<CCeDBProp>* sorts) {
    if (volume.CachedSortOrders(database, sorts)) return true;
    // Taken before the query, so that a change committed after this point makes the remembered
    // sort orders count as outdated.
    ReadToken token = volume.CatalogToken();
    StmtUse info(volume.Get(Query::kDbInfo));
    if (!info) return false;
    sqlite3_bind_int64(info.get(), 1, database);
    int rc = sqlite3_step(info.get());
    if (rc == SQLITE_DONE) return Fail(Error::kNotFound, "no such database");
    if (rc != SQLITE_ROW) return volume.Fail();
    // Cleared only once the row is there; a failed query leaves the caller's vector as it was.
    sorts->clear();
    for (int i = 0; i < kMaxSortOrders; ++i)
        if (sqlite3_column_type(info.get(), 3 + i) != SQLITE_NULL)
            sorts->push_back(UnpackSort(sqlite3_column_int64(info.get(), 3 + i)));
    volume.RememberSortOrders(database, token, *sorts);
    return true;
}

void RecordKeys(const std::vector<CCeDBProp>& props, const std::vector<CCeDBProp>& sorts, CEOID oid,
                std::string keys[4]) {
    for (std::size_t i = 0; i < kMaxSortOrders; ++i)
        keys[i] = i < sorts.size() ? RecordKey(props, sorts[i], oid) : std::string();
}

// SQLITE_STATIC means SQLite does not copy the keys: they must stay alive and unchanged until the
// statement has run.
void BindKeys(sqlite3_stmt* stmt, int firstParam, const std::string keys[4]) {
    for (int i = 0; i < kMaxSortOrders; ++i) {
        if (keys[i].empty())
            sqlite3_bind_null(stmt, firstParam + i);
        else
            sqlite3_bind_blob(stmt, firstParam + i, keys[i].data(), static_cast<int>(keys[i].size()),
                              SQLITE_STATIC);
    }
}

// Recomputes the sort keys of every record in the database, 256 at a time. Call it inside a write,
// after the new sort orders are stored and CatalogChanged has been called, because LoadSortOrders
// may answer from its cache.
bool Volume::RebuildKeys(std::int64_t database) {
    std::vector<CCeDBProp> sorts;
    if (!LoadSortOrders(*this, static_cast<CEOID>(database), &sorts)) return false;
    std::vector<std::pair<CEOID, std::string>> chunk;
    std::vector<CCeDBProp> props;
    std::string keys[4];
    CEOID after = 0;
    do {
        chunk.clear();
        {
            // The rows are copied out and this statement released before the updates below change
            // the same records.
            StmtUse rows(Get(Query::kRecOfDb));
            if (!rows) return false;
            sqlite3_bind_int64(rows.get(), 1, database);
            sqlite3_bind_int(rows.get(), 2, 256);
            sqlite3_bind_int64(rows.get(), 3, after);
            int rc;
            while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
                // SQLite returns a null pointer for an empty blob, and a non-null one only lasts
                // until the next step, hence the fallback and the copy.
                auto* data = static_cast<const char*>(sqlite3_column_blob(rows.get(), 1));
                chunk.emplace_back(static_cast<CEOID>(sqlite3_column_int64(rows.get(), 0)),
                                   std::string(data ? data : "", static_cast<std::size_t>(
                                                                     sqlite3_column_bytes(rows.get(), 1))));
            }
            if (rc != SQLITE_DONE) return Fail();
        }
        for (auto& [oid, blob] : chunk) {
            // One damaged record ends the rebuild and, through SetDatabaseInfo, fails the whole
            // change.
            if (!DecodeProps(blob, &props)) return store::Fail(Error::kCorrupt, "damaged record");
            RecordKeys(props, sorts, oid, keys);
            StmtUse set(Get(Query::kRecSetKeys));
            if (!set) return false;
            sqlite3_bind_int64(set.get(), 1, oid);
            BindKeys(set.get(), 2, keys);
            if (!Run(set.get())) return false;
            // The next chunk starts after this identifier, which depends on the query returning
            // records in ascending order. A short chunk ends the loop: 600 records take chunks of
            // 256, 256 and 88, while 512 need a third, empty one.
            after = oid;
        }
    } while (chunk.size() == 256);
    return true;
}

CEOID CreateDatabase(const CEGUID& guid, const CString& name, DWORD type, int sortCount,
                     const CCeDBProp* sorts) {
    if (!ValidName(name)) return Fail(Error::kInvalidArgument, "database name empty or too long"), 0;
    if (!ValidSorts(sortCount, sorts)) return Fail(Error::kInvalidArgument, "bad sort orders"), 0;
    auto volume = FindVolume(guid);
    if (!volume) return 0;
    CEOID oid = 0;
    // If the insert fails after NextOid has supplied an identifier, the "|| (oid = 0)" behind the
    // call resets it, so the caller gets 0 and not the identifier of a database that was never
    // stored.
    volume->Write([&] {
        {
            // The name check runs in the same write as the insert, and its statement is released
            // before the insert starts.
            StmtUse find(volume->Get(Query::kDbByName));
            if (!find) return false;
            // The length is in bytes, two per UTF-16 unit: a name of 5 units binds 10 bytes.
            sqlite3_bind_text16(find.get(), 1, name.c_str(), name.GetLength() * 2, SQLITE_STATIC);
            int rc = sqlite3_step(find.get());
            if (rc == SQLITE_ROW) return Fail(Error::kExists, "a database of that name exists");
            if (rc != SQLITE_DONE) return volume->Fail();
        }
        oid = volume->NextOid();
        if (!oid) return false;
        StmtUse insert(volume->Get(Query::kDbInsert));
        if (!insert) return false;
        sqlite3_bind_int64(insert.get(), 1, oid);
        sqlite3_bind_text16(insert.get(), 2, name.c_str(), name.GetLength() * 2, SQLITE_STATIC);
        sqlite3_bind_int64(insert.get(), 3, type);
        sqlite3_bind_double(insert.get(), 4, NowAsDate());
        BindSorts(insert.get(), 5, sortCount, sorts);
        // Called before the statement runs, here and in the other catalog changes below, so it
        // takes effect even when the statement fails.
        volume->CatalogChanged();
        return volume->Run(insert.get());
    }) ||
        (oid = 0);
    return oid;
}

CEOID FindDatabase(const CEGUID& guid, const CString& name) {
    auto volume = FindVolume(guid);
    if (!volume || !volume->BeginRead()) return 0;
    // 0 stands for a name that is not cached. Names that were not found are not remembered, so
    // looking one up again runs the query again.
    if (CEOID cached = volume->CachedName(name.str())) return ClearError(), cached;
    ReadToken token = volume->CatalogToken();
    StmtUse find(volume->Get(Query::kDbByName));
    if (!find) return 0;
    sqlite3_bind_text16(find.get(), 1, name.c_str(), name.GetLength() * 2, SQLITE_STATIC);
    int rc = sqlite3_step(find.get());
    if (rc == SQLITE_ROW) {
        ClearError();
        auto oid = static_cast<CEOID>(sqlite3_column_int64(find.get(), 0));
        volume->RememberName(name.str(), token, oid);
        return oid;
    }
    if (rc == SQLITE_DONE) return Fail(Error::kNotFound, "no database of that name"), 0;
    volume->Fail();
    return 0;
}

bool DeleteDatabase(const CEGUID& guid, CEOID database) {
    auto volume = FindVolume(guid);
    if (!volume) return false;
    return volume->Write([&] {
        StmtUse del(volume->Get(Query::kDbDelete));
        if (!del) return false;
        sqlite3_bind_int64(del.get(), 1, database);
        volume->CatalogChanged();
        if (!volume->Run(del.get())) return false;
        // sqlite3_changes reports the latest completed change, so it has to be read before another
        // statement runs. With no row deleted the database did not exist, and its records are not
        // touched.
        if (sqlite3_changes(volume->Db()) == 0) return Fail(Error::kNotFound, "no such database");
        if (!volume->RetireDatabase(database)) return false;
        StmtUse records(volume->Get(Query::kDbDeleteRecords));
        if (!records) return false;
        sqlite3_bind_int64(records.get(), 1, database);
        return volume->Run(records.get());
    }) && (ClearError(), true);
}

// Builds the result in a local and moves it to the caller at the end, so a failure leaves *out
// unchanged.
bool GetDatabaseInfo(const CEGUID& guid, CEOID database, DatabaseInfo* out) {
    auto volume = FindVolume(guid);
    if (!volume || !volume->BeginRead()) return false;
    DatabaseInfo info;
    info.oid = database;
    {
        StmtUse row(volume->Get(Query::kDbInfo));
        if (!row) return false;
        sqlite3_bind_int64(row.get(), 1, database);
        int rc = sqlite3_step(row.get());
        if (rc == SQLITE_DONE) return Fail(Error::kNotFound, "no such database");
        if (rc != SQLITE_ROW) return volume->Fail();
        auto* name = static_cast<const char16_t*>(sqlite3_column_text16(row.get(), 0));
        info.name = CString(std::u16string(
            name ? name : u"", static_cast<std::size_t>(sqlite3_column_bytes16(row.get(), 0)) / 2));
        info.type = static_cast<DWORD>(sqlite3_column_int64(row.get(), 1));
        info.lastModified = sqlite3_column_double(row.get(), 2);
        for (int i = 0; i < kMaxSortOrders; ++i)
            if (sqlite3_column_type(row.get(), 3 + i) != SQLITE_NULL)
                info.sortOrders.push_back(UnpackSort(sqlite3_column_int64(row.get(), 3 + i)));
    }
    {
        StmtUse stats(volume->Get(Query::kDbStats));
        if (!stats) return false;
        sqlite3_bind_int64(stats.get(), 1, database);
        // The missing database was dealt with above, so a result without a row is a failure here,
        // even for a database with no records.
        if (sqlite3_step(stats.get()) != SQLITE_ROW) return volume->Fail();
        std::int64_t count = sqlite3_column_int64(stats.get(), 0);
        // Adds 8 bytes per record to the stored sum: 100 records with a sum of 5000 give a size of
        // 5800.
        double bytes = sqlite3_column_double(stats.get(), 1) + 8.0 * static_cast<double>(count);
        info.numRecords = static_cast<DWORD>(count);
        // Capped at the largest DWORD, because converting a larger double would be undefined
        // behaviour.
        info.size = bytes > 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(bytes);
    }
    *out = std::move(info);
    ClearError();
    return true;
}

// Changes only what fields selects; arguments for unselected fields are neither checked nor used.
// All parts run in one write and share one modification time.
bool SetDatabaseInfo(const CEGUID& guid, CEOID database, unsigned fields, const CString& name, DWORD type,
                     int sortCount, const CCeDBProp* sorts) {
    if ((fields & kInfoName) && !ValidName(name)) return Fail(Error::kInvalidArgument, "bad name");
    if ((fields & kInfoSortOrders) && !ValidSorts(sortCount, sorts))
        return Fail(Error::kInvalidArgument, "bad sort orders");
    auto volume = FindVolume(guid);
    if (!volume) return false;
    double now = NowAsDate();
    return volume->Write([&] {
        std::vector<CCeDBProp> existing;
        // Serves as the existence check: an unknown database fails here with kNotFound, where the
        // updates below would simply match no row.
        if (!LoadSortOrders(*volume, database, &existing)) return false;
        if (fields & kInfoName) {
            {
                StmtUse find(volume->Get(Query::kDbByName));
                if (!find) return false;
                sqlite3_bind_text16(find.get(), 1, name.c_str(), name.GetLength() * 2, SQLITE_STATIC);
                int rc = sqlite3_step(find.get());
                // A match on this same database is allowed, so setting a database's current name
                // again succeeds.
                if (rc == SQLITE_ROW && static_cast<CEOID>(sqlite3_column_int64(find.get(), 0)) != database)
                    return Fail(Error::kExists, "a database of that name exists");
                if (rc != SQLITE_ROW && rc != SQLITE_DONE) return volume->Fail();
            }
            StmtUse set(volume->Get(Query::kDbSetName));
            if (!set) return false;
            sqlite3_bind_int64(set.get(), 1, database);
            sqlite3_bind_text16(set.get(), 2, name.c_str(), name.GetLength() * 2, SQLITE_STATIC);
            sqlite3_bind_double(set.get(), 3, now);
            volume->CatalogChanged();
            if (!volume->Run(set.get())) return false;
        }
        if (fields & kInfoType) {
            StmtUse set(volume->Get(Query::kDbSetType));
            if (!set) return false;
            sqlite3_bind_int64(set.get(), 1, database);
            sqlite3_bind_int64(set.get(), 2, type);
            sqlite3_bind_double(set.get(), 3, now);
            volume->CatalogChanged();
            if (!volume->Run(set.get())) return false;
        }
        if (fields & kInfoSortOrders) {
            {
                StmtUse set(volume->Get(Query::kDbSetSorts));
                if (!set) return false;
                sqlite3_bind_int64(set.get(), 1, database);
                // Replaces the whole set: slots beyond sortCount become NULL, so orders not passed
                // again are dropped.
                BindSorts(set.get(), 2, sortCount, sorts);
                sqlite3_bind_double(set.get(), 6, now);
                volume->CatalogChanged();
                if (!volume->Run(set.get())) return false;
            }
            // Part of the same write, since stored keys made for the old orders would put records
            // in the wrong places under the new ones.
            if (!volume->RebuildKeys(database)) return false;
        }
        return true;
    }) && (ClearError(), true);
}

std::uint64_t BeginEnumeration(const CEGUID& guid, DWORD typeFilter) {
    // Checked before the lock is taken, because FindVolume locks the same mutex.
    if (!FindVolume(guid)) return kAllBits;
    std::lock_guard lock(T().mutex);
    std::uint64_t handle = T().nextEnumeration++;
    // kAllBits is the failure result, so it is never handed out as a handle.
    if (handle == kAllBits) handle = T().nextEnumeration++;
    T().enumerations[handle] = Enumeration{guid, typeFilter, 0};
    ClearError();
    return handle;
}

// Returns 0 both at the end and on failure; the last error is kNotFound at the end. The position
// is just the last identifier, so no statement stays open between calls.
CEOID NextDatabase(std::uint64_t handle) {
    Enumeration* e;
    {
        // The lock ends with this block because FindVolume below takes it again.
        std::lock_guard lock(T().mutex);
        auto it = T().enumerations.find(handle);
        if (it == T().enumerations.end()) return Fail(Error::kInvalidArgument, "no such enumeration"), 0;
        e = &it->second;
    }
    auto volume = FindVolume(e->guid);
    if (!volume || !volume->BeginRead()) return 0;
    StmtUse next(volume->Get(Query::kDbNext));
    if (!next) return 0;
    sqlite3_bind_int64(next.get(), 1, e->last);
    sqlite3_bind_int64(next.get(), 2, e->type);
    int rc = sqlite3_step(next.get());
    if (rc == SQLITE_ROW) {
        e->last = static_cast<CEOID>(sqlite3_column_int64(next.get(), 0));
        ClearError();
        return e->last;
    }
    if (rc == SQLITE_DONE) return Fail(Error::kNotFound, "no more databases"), 0;
    volume->Fail();
    return 0;
}

// An unknown or already ended handle is ignored.
void EndEnumeration(std::uint64_t handle) {
    std::lock_guard lock(T().mutex);
    T().enumerations.erase(handle);
}

}  // namespace store
