#include "Volume.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "Collation.h"
#include "Encoding.h"
#include "Store.h"

namespace store {

namespace {

// "TWV1" in the SQLite header's application id: what marks a file as a volume of this store.
constexpr std::int32_t kApplicationId = 0x54575631;
constexpr int kSchemaVersion = 1;

// Journal mode: rollback journal in DELETE mode, synchronous FULL. Each commit is durable when it
// returns, and when no process has the volume open there is no side file at all (the journal is deleted
// at every commit), so a byte-for-byte copy of the one file taken then is a complete volume, which is
// what the backup and restore of the program do. WAL would leave committed data in a -wal file beside
// it and need shared memory; a plain copy of the main file alone could then miss the last commits.
constexpr const char* kSchema = R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE dbs(oid INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE UNIQUE,
                 type INTEGER NOT NULL, modified REAL NOT NULL,
                 sort0 INTEGER, sort1 INTEGER, sort2 INTEGER, sort3 INTEGER);
CREATE TABLE records(oid INTEGER PRIMARY KEY, db INTEGER NOT NULL, props BLOB NOT NULL,
                     k0 BLOB, k1 BLOB, k2 BLOB, k3 BLOB);
CREATE INDEX records_db ON records(db, oid);
INSERT INTO meta(key, value) VALUES('next_oid', 0);
PRAGMA application_id = 1415009841;
PRAGMA user_version = 1;
)";
static_assert(kApplicationId == 1415009841);

// The sort orders' indexes (made with the schema, after it). The first two carry each record's
// properties, so that a walk in a table's main orders reads the index alone instead of looking every
// row up in the table (half of a walk's time went to those lookups). The last two hold the keys only:
// they serve seeks (the record identifier's order is a table's last), where one lookup per seek costs
// little, and an index without the properties is not rewritten by a write that leaves its key alone.
// The queries are the same for every layout, so a volume with other sort indexes (those made before
// held keys only, or carried the properties in all four) serves every version of the program, and a
// writable one is given these on open.
constexpr const char* kSortIndexes = R"(
DROP INDEX IF EXISTS records_k0;
DROP INDEX IF EXISTS records_k1;
DROP INDEX IF EXISTS records_k2;
DROP INDEX IF EXISTS records_k3;
CREATE INDEX records_k0 ON records(db, k0, props) WHERE k0 IS NOT NULL;
CREATE INDEX records_k1 ON records(db, k1, props) WHERE k1 IS NOT NULL;
CREATE INDEX records_k2 ON records(db, k2) WHERE k2 IS NOT NULL;
CREATE INDEX records_k3 ON records(db, k3) WHERE k3 IS NOT NULL;
)";
// How CheckIndexes recognises that layout: the indexes' names with "1" where one carries the properties.
constexpr const char* kSortIndexLayout = "records_k0:1 records_k1:1 records_k2:0 records_k3:0";

std::string SlotSelect(int slot) {
    if (slot == kOwnOrderSlot) return "SELECT oid, NULL, props FROM records WHERE db=?1";
    const std::string k = std::string("k").append(std::to_string(slot));
    return "SELECT oid, " + k + ", props FROM records WHERE db=?1";
}

std::string SlotOrder(int slot) {
    return slot == kOwnOrderSlot ? " ORDER BY oid LIMIT ?2"
                                 : " ORDER BY k" + std::to_string(slot) + " LIMIT ?2";
}

Error Check(sqlite3* db, std::string* why);

}  // namespace

std::string QueryText(Query query, int slot) {
    const std::string k = std::string("k").append(std::to_string(slot));
    switch (query) {
        case Query::kBegin:
            return "BEGIN IMMEDIATE";
        case Query::kCommit:
            return "COMMIT";
        case Query::kRollback:
            return "ROLLBACK";
        case Query::kSavepoint:
            return "SAVEPOINT op";
        case Query::kRelease:
            return "RELEASE op";
        case Query::kRollbackTo:
            return "ROLLBACK TO op";
        case Query::kMetaGet:
            return "SELECT value FROM meta WHERE key=?1";
        case Query::kMetaSet:
            return "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)";
        case Query::kNextOid:
            // meta's next_oid holds the highest identifier deleted while it was the highest (or, in
            // volumes written before, the last one handed out).
            return "SELECT max(coalesce((SELECT value FROM meta WHERE key='next_oid'), 0), "
                   "coalesce((SELECT max(oid) FROM records), 0), coalesce((SELECT max(oid) FROM dbs), 0))";
        case Query::kRetireOid:
            return "UPDATE meta SET value=?1 WHERE key='next_oid' AND value<?1";
        case Query::kRetireDatabase:
            return "UPDATE meta SET value=max(?1, coalesce((SELECT max(oid) FROM records WHERE db=?1), 0)) "
                   "WHERE key='next_oid' AND value<max(?1, coalesce((SELECT max(oid) FROM records WHERE "
                   "db=?1), 0))";
        case Query::kDbByName:
            return "SELECT oid FROM dbs WHERE name=?1";
        case Query::kDbInfo:
            return "SELECT name, type, modified, sort0, sort1, sort2, sort3 FROM dbs WHERE oid=?1";
        case Query::kDbStats:
            return "SELECT count(*), total(length(props)) FROM records WHERE db=?1";
        case Query::kDbInsert:
            return "INSERT INTO dbs(oid, name, type, modified, sort0, sort1, sort2, sort3) "
                   "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
        case Query::kDbDelete:
            return "DELETE FROM dbs WHERE oid=?1";
        case Query::kDbDeleteRecords:
            return "DELETE FROM records WHERE db=?1";
        case Query::kDbSetName:
            return "UPDATE dbs SET name=?2, modified=?3 WHERE oid=?1";
        case Query::kDbSetType:
            return "UPDATE dbs SET type=?2, modified=?3 WHERE oid=?1";
        case Query::kDbSetSorts:
            return "UPDATE dbs SET sort0=?2, sort1=?3, sort2=?4, sort3=?5, modified=?6 WHERE oid=?1";
        case Query::kDbTouch:
            return "UPDATE dbs SET modified=?2 WHERE oid=?1";
        case Query::kDbNext:
            return "SELECT oid FROM dbs WHERE oid>?1 AND (?2=0 OR type=?2) ORDER BY oid LIMIT 1";
        case Query::kDbList:
            return "SELECT oid FROM dbs WHERE oid>0 ORDER BY oid";
        case Query::kRecByOid:
            return slot == kOwnOrderSlot ? "SELECT db, props, NULL FROM records WHERE oid=?1"
                                         : "SELECT db, props, " + k + " FROM records WHERE oid=?1";
        case Query::kRecInsert:
            return "INSERT INTO records(oid, db, props, k0, k1, k2, k3) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)";
        case Query::kRecWithKeys:
            return "SELECT db, props, k0, k1, k2, k3 FROM records WHERE oid=?1";
        case Query::kRecSetKeys:
            return "UPDATE records SET k0=?2, k1=?3, k2=?4, k3=?5 WHERE oid=?1";
        case Query::kRecDelete:
            return "DELETE FROM records WHERE oid=?1 AND db=?2";
        case Query::kRecOfDb:
            return "SELECT oid, props FROM records WHERE db=?1 AND oid>?3 ORDER BY oid LIMIT ?2";
        case Query::kFirst:
            return SlotSelect(slot) + (slot == kOwnOrderSlot ? "" : " AND " + k + " IS NOT NULL") +
                   SlotOrder(slot);
        case Query::kAfter:
            return SlotSelect(slot) + (slot == kOwnOrderSlot ? " AND oid>?3" : " AND " + k + ">?3") +
                   SlotOrder(slot);
        case Query::kAtLeast:
            return SlotSelect(slot) + (slot == kOwnOrderSlot ? " AND oid>=?3" : " AND " + k + ">=?3") +
                   SlotOrder(slot);
        case Query::kCount:
            break;
    }
    return {};
}

Error ErrorOf(int code) {
    switch (code & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return Error::kNone;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Error::kBusy;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
            return Error::kIoError;
        case SQLITE_FULL:
            return Error::kDiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return Error::kReadOnly;
        case SQLITE_NOTADB:
            return Error::kNotAVolume;
        case SQLITE_CORRUPT:
            return Error::kCorrupt;
        case SQLITE_CONSTRAINT:
            return Error::kExists;
        default:
            return Error::kInternal;
    }
}

double NowAsDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    double seconds = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
    return seconds / 86400.0 + 25569.0;  // 1970-01-01 is day 25569 of the automation calendar
}

namespace {

// Reads one integer from a statement that yields one row; false with LastError set otherwise.
bool QueryInt(sqlite3* db, const char* sql, std::int64_t* value) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) *value = sqlite3_column_int64(stmt, 0);
    std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_ROW) return true;
    SetError(rc == SQLITE_DONE ? Error::kNotAVolume : ErrorOf(rc), message);
    return false;
}

// Checks, reading only, that the connection's file is an intact volume of this store.
Error Check(sqlite3* db, std::string* why) {
    std::int64_t appId = 0, version = 0, tables = 0;
    if (!QueryInt(db, "PRAGMA application_id", &appId)) return LastError();
    if (appId != kApplicationId) {
        *why = "not a volume: wrong application id";
        return Error::kNotAVolume;
    }
    if (!QueryInt(db, "PRAGMA user_version", &version)) return LastError();
    if (version != kSchemaVersion) {
        *why = "not a volume of this version: schema " + std::to_string(version);
        return Error::kNotAVolume;
    }
    if (!QueryInt(
            db, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name IN ('meta','dbs','records')",
            &tables))
        return LastError();
    if (tables != 3) {
        *why = "not a volume: tables missing";
        return Error::kNotAVolume;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string result = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
    if (rc != SQLITE_ROW) *why = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return ErrorOf(rc) == Error::kInternal ? Error::kCorrupt : ErrorOf(rc);
    if (result != "ok") {
        *why = "damaged volume: " + result;
        return Error::kCorrupt;
    }
    return Error::kNone;
}

// Whether the file's SQLite header names this store, read directly: used when a hot journal keeps a
// read-only connection from reading it.
bool HeaderIsVolume(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[100] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return false;
    std::uint32_t id = (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) |
                       (std::uint32_t{header[70]} << 8) | header[71];
    return id == static_cast<std::uint32_t>(kApplicationId);
}

std::atomic<std::uint64_t> g_fullChecks{0};

// A file as a full check found it. Any write moves its change time, which no program can set back.
struct FileState {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileState&) const = default;
};

// The state of the file at `path` (made canonical), or nothing when it cannot be looked at or a journal
// lies beside it (a commit may be unfinished, and the next open must look at both). Only looked at, never
// opened: closing a descriptor of the file would release the locks SQLite holds on it in this process.
std::optional<FileState> StateOf(const std::filesystem::path& path) {
    std::error_code ec;
    FileState state;
    state.path = std::filesystem::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    struct stat info {};
    if (stat(state.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    struct stat journal {};
    if (stat((state.path.string() + "-journal").c_str(), &journal) == 0) return std::nullopt;
    state.device = info.st_dev;
    state.inode = info.st_ino;
    state.size = info.st_size;
    state.modifiedNs = std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    state.changedNs = std::int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
    return state;
}

// The last file a CheckVolumeFile passed, as it was then. The program checks its database at start-up
// and mounts it right after; a full check of a large volume takes as long as the rest of the start, so
// the mount takes this one's word for the same, unchanged file, once.
std::mutex g_passedMutex;
std::optional<FileState> g_passed;

void RememberPassed(const FileState& state) {
    std::lock_guard lock(g_passedMutex);
    g_passed = state;
}

bool TakePassed(const std::filesystem::path& path) {
    std::optional<FileState> passed;
    {
        std::lock_guard lock(g_passedMutex);
        passed.swap(g_passed);
    }
    if (!passed) return false;
    const std::optional<FileState> now = StateOf(path);
    return now && *now == *passed;
}

// Opens the existing file read-only and checks it; nothing in the file changes. kNone when it is a
// volume, kBusy..kCorrupt otherwise; *needsRecovery when a hot journal of a volume must be rolled back.
Error CheckReadOnly(const std::filesystem::path& path, bool* needsRecovery, std::string* why) {
    ++g_fullChecks;
    *needsRecovery = false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        *why = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return ErrorOf(rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    ClearError();
    Error error = Check(db, why);
    if (why->empty()) *why = LastErrorMessage();
    int extended = sqlite3_extended_errcode(db);
    sqlite3_close(db);
    if (error == Error::kReadOnly && extended == SQLITE_READONLY_ROLLBACK) {
        if (HeaderIsVolume(path)) {
            *needsRecovery = true;
            return Error::kNone;
        }
        *why = "not a volume (a rollback journal lies beside it; both are left alone)";
        return Error::kNotAVolume;
    }
    return error;
}

}  // namespace

Error CheckVolumeFile(const std::filesystem::path& path, std::string* why) {
    const Error saved = LastError();
    const std::string savedMessage = LastErrorMessage();
    why->clear();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    Error error = Error::kNone;
    if (!std::filesystem::exists(status)) {
        error = Error::kNotFound;
        *why = "no such file";
    } else if (!std::filesystem::is_regular_file(status)) {
        error = Error::kNotAVolume;
        *why = "not a regular file";
    } else if (std::filesystem::file_size(path, ec) == 0) {
        error = Error::kNotAVolume;
        *why = "an empty file";
    } else {
        bool needsRecovery = false;
        // File times come from a clock that moves in ticks of some milliseconds, so a write in the tick
        // of the check could leave them as they were. A file last changed before the tick the check
        // began in cannot be changed after it without its change time moving (a commit included).
        timespec tick{};
        clock_gettime(CLOCK_REALTIME_COARSE, &tick);
        const std::int64_t checkBeganNs = std::int64_t{tick.tv_sec} * 1000000000 + tick.tv_nsec;
        const std::optional<FileState> before = StateOf(path);
        error = CheckReadOnly(path, &needsRecovery, why);
        if (error == Error::kNone) {
            why->clear();
            // Only a state that held from before the check to after it is the state checked.
            if (!needsRecovery && before && before->changedNs < checkBeganNs && StateOf(path) == before)
                RememberPassed(*before);
        }
    }
    SetError(saved, savedMessage);
    return error;
}

std::uint64_t FullChecksRun() {
    return g_fullChecks.load();
}

std::shared_ptr<Volume> Volume::Open(const std::filesystem::path& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    bool exists = std::filesystem::exists(status);
    if (exists && !std::filesystem::is_regular_file(status)) {
        SetError(Error::kNotAVolume, "not a regular file: " + path.string());
        return nullptr;
    }
    if (!exists &&
        !std::filesystem::is_directory(path.parent_path().empty() ? "." : path.parent_path(), ec)) {
        SetError(Error::kNotFound, "no such folder: " + path.parent_path().string());
        return nullptr;
    }
    bool fresh = !exists || std::filesystem::file_size(path, ec) == 0;
    bool recovered = false;
    // Taken whether or not it serves this file: only the open right after the check may use it.
    const bool passedJustNow = TakePassed(path);
    if (!fresh && !passedJustNow) {
        std::string why;
        Error error = CheckReadOnly(path, &recovered, &why);
        if (error != Error::kNone) {
            SetError(error, why);
            return nullptr;
        }
    }
    std::shared_ptr<Volume> volume(new Volume(path));
    if (!volume->Connect(fresh) || !volume->Configure()) return nullptr;
    if (fresh && !volume->CreateSchema()) return nullptr;
    if (recovered) {
        // The read-write connection rolled the hot journal back; check what is left.
        std::string why;
        Error error = Check(volume->m_db, &why);
        if (error != Error::kNone) {
            SetError(error, why);
            return nullptr;
        }
    }
    if (!volume->CheckIndexes() || !volume->CheckCollator()) return nullptr;
    volume->MapHeader();
    ClearError();
    return volume;
}

Volume::~Volume() {
    CloseNow();
}

bool Volume::Connect(bool create) {
    // A volume serves one thread at a time (the store's contract), so the connection needs no mutex of
    // its own: without it each cursor step and column read is no lock and unlock.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        SetError(ErrorOf(rc), m_db ? sqlite3_errmsg(m_db) : "cannot open");
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

bool Volume::Configure() {
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // The page cache may grow to 32 MB: the cursor re-seeks for every batch it reads, and a cache smaller
    // than a large volume would make each batch read its pages from the file again.
    const char* pragmas =
        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cell_size_check=ON;"
        "PRAGMA cache_size=-32768;";
    if (sqlite3_exec(m_db, pragmas, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK) m_file = nullptr;
    return true;
}

bool Volume::CreateSchema() {
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    std::int64_t objects = 0;
    bool ok = QueryInt(m_db, "SELECT count(*) FROM sqlite_schema", &objects);
    if (ok && objects == 0) {
        ok = (sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(m_db, kSortIndexes, nullptr, nullptr, nullptr) == SQLITE_OK) ||
             Fail();
    } else if (ok) {
        // Another process made the volume between our look at the file and our lock.
        std::string why;
        Error error = Check(m_db, &why);
        if (error != Error::kNone) ok = (SetError(error, why), false);
    }
    if (ok && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (ok) Fail();
    Error error = LastError();
    std::string message = LastErrorMessage();
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    SetError(error, message);
    return false;
}

bool Volume::CheckIndexes() {
    std::string layout;
    {
        sqlite3_stmt* stmt = nullptr;
        const char* sql =
            "SELECT group_concat(name || ':' || (instr(sql, ', props)') > 0), ' ') FROM "
            "(SELECT name, sql FROM sqlite_schema WHERE type='index' AND name IN "
            "('records_k0','records_k1','records_k2','records_k3') ORDER BY name)";
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) return Fail();
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_TEXT)
            layout = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) return Fail();
    }
    if (layout == kSortIndexLayout) return true;
    bool ok = Write(
        [&] { return sqlite3_exec(m_db, kSortIndexes, nullptr, nullptr, nullptr) == SQLITE_OK || Fail(); });
    // A volume that cannot be written (read-only file) is still usable with the indexes it has.
    return ok || LastError() == Error::kReadOnly;
}

bool Volume::CheckCollator() {
    std::string current = CollatorVersion();
    std::string stored;
    {
        StmtUse get(Get(Query::kMetaGet));
        if (!get) return false;
        sqlite3_bind_text(get.get(), 1, "collator", -1, SQLITE_STATIC);
        int rc = sqlite3_step(get.get());
        if (rc == SQLITE_ROW && sqlite3_column_type(get.get(), 0) == SQLITE_TEXT)
            stored = reinterpret_cast<const char*>(sqlite3_column_text(get.get(), 0));
        else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return Fail();
    }
    if (stored == current) return true;
    // Text keys made by another collator version may order differently: rebuild them all.
    bool ok = Write([&] {
        std::vector<std::int64_t> databases;
        {
            StmtUse list(Get(Query::kDbList));
            if (!list) return false;
            int rc;
            while ((rc = sqlite3_step(list.get())) == SQLITE_ROW)
                databases.push_back(sqlite3_column_int64(list.get(), 0));
            if (rc != SQLITE_DONE) return Fail();
        }
        for (std::int64_t db : databases)
            if (!RebuildKeys(db)) return false;
        StmtUse set(Get(Query::kMetaSet));
        if (!set) return false;
        sqlite3_bind_text(set.get(), 1, "collator", -1, SQLITE_STATIC);
        sqlite3_bind_text(set.get(), 2, current.c_str(), -1, SQLITE_TRANSIENT);
        return Run(set.get());
    });
    // A volume that cannot be written (read-only file) is still usable in its stored order.
    return ok || LastError() == Error::kReadOnly;
}

template <class Sql>
sqlite3_stmt* Volume::Prepared(sqlite3_stmt*& slot, Sql&& sql) {
    if (!m_db) {
        SetError(Error::kNotMounted);
        return nullptr;
    }
    if (!slot &&
        sqlite3_prepare_v3(m_db, sql().c_str(), -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK) {
        Fail();
        slot = nullptr;
    }
    return slot;
}

sqlite3_stmt* Volume::Get(Query query, int slot) {
    std::size_t index = static_cast<std::size_t>(query) * kSlots + static_cast<std::size_t>(slot);
    return Prepared(m_stmts[index], [&] { return QueryText(query, slot); });
}

sqlite3_stmt* Volume::GetRecordUpdate(unsigned changedKeys) {
    static_assert(std::tuple_size_v<decltype(m_recordUpdates)> == 1u << kMaxSortOrders);
    return Prepared(m_recordUpdates[changedKeys % m_recordUpdates.size()], [&] {
        std::string sql = "UPDATE records SET props=?2";
        for (int i = 0; i < kMaxSortOrders; ++i)
            if (changedKeys & (1u << i)) sql += ", k" + std::to_string(i) + "=?" + std::to_string(3 + i);
        return sql + " WHERE oid=?1";
    });
}

bool Volume::Run(sqlite3_stmt* stmt) {
    if (!stmt) return false;
    ++m_generation;  // every statement run here may change what earlier reads saw
    int rc = sqlite3_step(stmt);
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) return true;
    SetError(ErrorOf(rc), sqlite3_errmsg(m_db));
    return false;
}

bool Volume::Fail() {
    int rc = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
    SetError(ErrorOf(rc) == Error::kNone ? Error::kInternal : ErrorOf(rc), m_db ? sqlite3_errmsg(m_db) : "");
    return false;
}

bool Volume::BeginRead() {
    if (!IsOpen()) {
        SetError(Error::kNotMounted);
        return false;
    }
    return !scope_state::Active() || JoinScope();
}

bool Volume::BeginWrite() {
    if (!IsOpen()) {
        SetError(Error::kNotMounted);
        return false;
    }
    if (scope_state::Active()) return JoinScope() && Run(Get(Query::kSavepoint));
    if (!Run(Get(Query::kBegin))) return false;
    m_counterAtBegin = ReadFileCounter();
    return true;
}

bool Volume::EndWrite(bool ok) {
    ++m_generation;
    Error error = LastError();
    std::string message = LastErrorMessage();
    if (m_inScope) {
        if (ok) return Run(Get(Query::kRelease));
        CatalogChanged();  // what the rolled-back operation read or cached may not have been kept
        Run(Get(Query::kRollbackTo));
        Run(Get(Query::kRelease));
        SetError(error, message);
        return false;
    }
    if (ok && Run(Get(Query::kCommit))) {
        CarryCatalogOver();
        return true;
    }
    if (ok) {
        error = LastError();
        message = LastErrorMessage();
    }
    CatalogChanged();
    if (!sqlite3_get_autocommit(m_db)) Run(Get(Query::kRollback));
    SetError(error, message);
    return false;
}

bool Volume::JoinScope() {
    if (m_inScope) return true;
    if (!Run(Get(Query::kBegin))) return false;
    m_counterAtBegin = ReadFileCounter();
    m_inScope = true;
    scope_state::Joined(shared_from_this());
    return true;
}

bool Volume::EndScope(bool commit) {
    if (!m_inScope) return true;
    m_inScope = false;
    ++m_generation;
    bool ok = commit && Run(Get(Query::kCommit));
    if (ok) CarryCatalogOver();
    if (!ok) {
        CatalogChanged();
        Error error = commit ? LastError() : Error::kNone;
        std::string message = commit ? LastErrorMessage() : std::string();
        if (!sqlite3_get_autocommit(m_db)) Run(Get(Query::kRollback));
        if (commit) SetError(error, message);
    }
    if (m_closePending) CloseNow();
    return ok;
}

void Volume::Close() {
    if (m_inScope) {
        m_closePending = true;
        return;
    }
    CloseNow();
}

void Volume::CloseNow() {
    for (sqlite3_stmt*& stmt : m_stmts) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    for (sqlite3_stmt*& stmt : m_recordUpdates) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    UnmapHeader();  // after the connection is closed: closing our descriptor drops the process's locks
    m_file = nullptr;
    m_closePending = false;
    ++m_generation;
    ++m_catalogGeneration;
}

void Volume::MapHeader() {
    // Opened while this process holds no lock on the file (no transaction, no statement running), and
    // closed only after the connection: closing a descriptor releases every POSIX lock the process has
    // on the file, so it must never happen while SQLite holds one.
    int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    void* map = MAP_FAILED;
    if (fstat(fd, &st) == 0 && st.st_size >= 100) map = mmap(nullptr, 100, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        close(fd);
        return;
    }
    m_header = static_cast<const unsigned char*>(map);
    m_headerFd = fd;
}

void Volume::UnmapHeader() {
    if (m_header) munmap(const_cast<unsigned char*>(m_header), 100);
    if (m_headerFd >= 0) close(m_headerFd);
    m_header = nullptr;
    m_headerFd = -1;
}

std::uint32_t Volume::ReadFileCounter() {
    // The file change counter of the SQLite header (offset 24), which every commit in rollback-journal
    // mode increments: the same signal as PRAGMA data_version, without starting a read transaction.
    // The page cache is shared, so the mapping sees another process's commit as soon as it is written.
    unsigned char bytes[4];
    if (m_header) {
        std::uint32_t raw =
            __atomic_load_n(reinterpret_cast<const std::uint32_t*>(m_header + 24), __ATOMIC_ACQUIRE);
        std::memcpy(bytes, &raw, 4);
    } else if (!m_file || !m_file->pMethods || m_file->pMethods->xRead(m_file, bytes, 4, 24) != SQLITE_OK) {
        static std::uint32_t unknown = 0;
        return ++unknown;  // never equal: rows are read again
    }
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

ReadToken Volume::CatalogToken() {
    return ReadToken{m_catalogGeneration, ReadFileCounter(), IsOpen()};
}

bool Volume::CatalogStillValid(const ReadToken& token) {
    return token.valid && IsOpen() && token.generation == m_catalogGeneration &&
           token.fileCounter == ReadFileCounter();
}

void Volume::CarryCatalogOver() {
    // No other process could commit while our transaction held the write lock, so the counter moved by
    // our commit alone; an entry stamped before another process's commit keeps its older counter and
    // stays stale.
    const std::uint32_t now = ReadFileCounter();
    auto carry = [&](ReadToken& token) {
        if (token.valid && token.generation == m_catalogGeneration && token.fileCounter == m_counterAtBegin)
            token.fileCounter = now;
    };
    for (auto& [database, cached] : m_sortCache) carry(cached.token);
    for (auto& [name, cached] : m_nameCache) carry(cached.first);
    for (auto& [database, cached] : m_touchCache) carry(cached.first);
}

bool Volume::CachedSortOrders(CEOID database, std::vector<CCeDBProp>* sorts) {
    auto it = m_sortCache.find(database);
    if (it == m_sortCache.end() || !CatalogStillValid(it->second.token)) return false;
    *sorts = it->second.sorts;
    return true;
}

void Volume::RememberSortOrders(CEOID database, const ReadToken& token, const std::vector<CCeDBProp>& sorts) {
    if (m_sortCache.size() > 64) m_sortCache.clear();
    m_sortCache[database] = CachedSorts{token, sorts};
}

CEOID Volume::CachedName(const std::u16string& name) {
    auto it = m_nameCache.find(name);
    return it != m_nameCache.end() && CatalogStillValid(it->second.first) ? it->second.second : 0;
}

void Volume::RememberName(const std::u16string& name, const ReadToken& token, CEOID database) {
    if (m_nameCache.size() > 64) m_nameCache.clear();
    m_nameCache[name] = {token, database};
}

bool Volume::Touched(CEOID database, double modified) {
    auto it = m_touchCache.find(database);
    return it != m_touchCache.end() && it->second.second == modified && CatalogStillValid(it->second.first);
}

void Volume::RememberTouch(CEOID database, const ReadToken& token, double modified) {
    if (m_touchCache.size() > 64) m_touchCache.clear();
    m_touchCache[database] = {token, modified};
}

void Volume::RememberRow(CEOID database, CEOID oid, const std::string& props, const ReadToken& token) {
    m_recent.database = database;
    m_recent.oid = oid;
    m_recent.props.assign(props);
    m_recent.token = token;
}

const std::string* Volume::RecentRow(CEOID database, CEOID oid) {
    if (m_recent.oid != oid || m_recent.database != database || !StillValid(m_recent.token)) return nullptr;
    return &m_recent.props;
}

ReadToken Volume::Token() {
    return ReadToken{m_generation, ReadFileCounter(), IsOpen()};
}

bool Volume::StillValid(const ReadToken& token) {
    return token.valid && IsOpen() && token.generation == m_generation &&
           token.fileCounter == ReadFileCounter();
}

std::uint32_t Volume::NextOid() {
    StmtUse next(Get(Query::kNextOid));
    if (!next) return 0;
    if (sqlite3_step(next.get()) != SQLITE_ROW) return Fail(), 0;
    const std::int64_t highest = sqlite3_column_int64(next.get(), 0);
    if (highest < 0 || highest >= std::int64_t{0xFFFFFFFF}) {
        SetError(Error::kExhausted, "no object identifier left");
        return 0;
    }
    return static_cast<std::uint32_t>(highest + 1);
}

bool Volume::RetireOid(CEOID oid) {
    StmtUse retire(Get(Query::kRetireOid));
    if (!retire) return false;
    sqlite3_bind_int64(retire.get(), 1, oid);
    return Run(retire.get());
}

bool Volume::RetireDatabase(CEOID database) {
    StmtUse retire(Get(Query::kRetireDatabase));
    if (!retire) return false;
    sqlite3_bind_int64(retire.get(), 1, database);
    return Run(retire.get());
}

}  // namespace store
