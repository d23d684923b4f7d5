// One mounted volume file: its SQLite connection, its prepared statements and its transactions
// (internal to the store).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "CeDBProp.h"
#include "StoreError.h"

namespace store {

// Statements prepared once per connection. The per-order queries come in kSlots variants: sort orders
// 0 to 3 and the store's own order (by object identifier).
enum class Query {
    kBegin,
    kCommit,
    kRollback,
    kSavepoint,
    kRelease,
    kRollbackTo,
    kMetaGet,
    kMetaSet,
    kNextOid,
    kRetireOid,
    kRetireDatabase,
    kDbByName,
    kDbInfo,
    kDbStats,
    kDbInsert,
    kDbDelete,
    kDbDeleteRecords,
    kDbSetName,
    kDbSetType,
    kDbSetSorts,
    kDbTouch,
    kDbNext,
    kDbList,
    kRecInsert,
    kRecSetKeys,
    kRecWithKeys,
    kRecDelete,
    kRecOfDb,
    kRecByOid,
    kFirst,
    kAfter,
    kAtLeast,  // per slot
    kCount
};
inline constexpr int kSlots = 5;
inline constexpr int kOwnOrderSlot = 4;

// Tells whether rows read earlier may still be served: nothing was written through this connection and
// no other process committed since.
struct ReadToken {
    std::uint64_t generation = 0;
    std::uint32_t fileCounter = 0;
    bool valid = false;
};

class Volume : public std::enable_shared_from_this<Volume> {
  public:
    // Opens (creating when missing) and checks the file; null with LastError set on failure.
    static std::shared_ptr<Volume> Open(const std::filesystem::path& path);
    ~Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    bool IsOpen() const { return m_db != nullptr && !m_closePending; }
    sqlite3* Db() const { return m_db; }

    // The cached statement, reset and ready to bind; null (LastError set) when it cannot be prepared.
    sqlite3_stmt* Get(Query query, int slot = 0);
    // Runs a statement without result rows to completion; false with LastError set on failure.
    bool Run(sqlite3_stmt* stmt);
    // Sets LastError from the connection's last failure.
    bool Fail();

    // Runs fn (returning bool) as one atomic write: its own durable transaction, or a savepoint inside
    // the process's open write scope. Every write, also a failed one, drops rows read before it.
    template <typename F>
    bool Write(F&& fn) {
        if (!BeginWrite()) return false;
        bool ok = fn();
        return EndWrite(ok);
    }
    // Call before reading: inside a write scope joins the scope's transaction first. False when the
    // volume is closed or the scope's lock cannot be had.
    bool BeginRead();

    ReadToken Token();
    bool StillValid(const ReadToken& token);

    // What the catalog caches below are stamped with: valid while no database was made, deleted, renamed
    // or given other sort orders through this connection, nothing was rolled back, and no other process
    // committed. This process's own commits of records keep them valid: a commit made under our write
    // lock changes the file's counter by itself, and the entries are carried over to the new counter.
    ReadToken CatalogToken();
    // Called before a statement that changes the catalog (the dbs table's names, types or sort orders,
    // or which databases there are) runs.
    void CatalogChanged() { ++m_catalogGeneration; }

    // Sort orders of databases read earlier, served while nothing changed (opening a database is then
    // no query at all).
    bool CachedSortOrders(CEOID database, std::vector<CCeDBProp>* sorts);
    void RememberSortOrders(CEOID database, const ReadToken& token, const std::vector<CCeDBProp>& sorts);

    // Database identifiers found by name, served while nothing changed.
    CEOID CachedName(const std::u16string& name);
    void RememberName(const std::u16string& name, const ReadToken& token, CEOID database);

    // The last-modified time this connection last stored for a database, served while nothing changed:
    // records written within the same second need not store the same time again.
    bool Touched(CEOID database, double modified);
    void RememberTouch(CEOID database, const ReadToken& token, double modified);

    // The record a cursor of this volume stood on when it was closed, so that seeking to it again
    // (moving to a record from another sort order) needs no query while nothing changed.
    void RememberRow(CEOID database, CEOID oid, const std::string& props, const ReadToken& token);
    const std::string* RecentRow(CEOID database, CEOID oid);

    // Stores a record's properties and sets those of its sort keys named in changedKeys (bit N for kN,
    // bound as parameters 3 + N). A key that is not set leaves its index entry as it is: SQLite rewrites
    // every index on a column an UPDATE names, even to the same value, which is pages journaled for
    // nothing.
    sqlite3_stmt* GetRecordUpdate(unsigned changedKeys);

    // Allocates the next object identifier (inside a write). 0 with kExhausted when none is left.
    // Identifiers are never handed out twice: the next one follows the highest in use, or the highest
    // ever deleted if that is higher. Adding a record thus writes no counter.
    std::uint32_t NextOid();
    // Notes a deleted identifier (a record's), or a database's together with its records', before it
    // goes, so that NextOid never hands it out again (inside a write).
    bool RetireOid(CEOID oid);
    bool RetireDatabase(CEOID database);
    // Rebuilds every key of a database's records after its sort orders changed (inside a write).
    bool RebuildKeys(std::int64_t database);

    // Write scope hooks: commit or roll back the scope's transaction on this connection.
    bool EndScope(bool commit);
    bool InScope() const { return m_inScope; }
    // Closes the connection, or marks it to close when the write scope ends.
    void Close();

  private:
    explicit Volume(std::filesystem::path path) : m_path(std::move(path)) {}
    bool Connect(bool create);
    bool Configure();
    bool CreateSchema();
    // Gives a writable volume whose sort indexes differ from this version's layout that layout.
    bool CheckIndexes();
    bool CheckCollator();
    bool BeginWrite();
    bool EndWrite(bool ok);
    bool JoinScope();
    void CloseNow();
    std::uint32_t ReadFileCounter();
    // The statement prepared in `slot`, prepared from sql() the first time; null with LastError set when
    // the volume is closed or the statement cannot be prepared.
    template <class Sql>
    sqlite3_stmt* Prepared(sqlite3_stmt*& slot, Sql&& sql);
    bool CatalogStillValid(const ReadToken& token);
    // After this process's write transaction committed: catalog entries stamped with the file counter
    // the transaction began with carry over to the counter it committed.
    void CarryCatalogOver();
    void MapHeader();
    void UnmapHeader();

    std::filesystem::path m_path;
    sqlite3* m_db = nullptr;
    sqlite3_file* m_file = nullptr;
    // The file's first bytes mapped read-only (shared), so that checking the change counter on every
    // cursor move is a memory read instead of a system call; null when mapping failed.
    const unsigned char* m_header = nullptr;
    int m_headerFd = -1;
    std::array<sqlite3_stmt*, static_cast<int>(Query::kCount) * kSlots> m_stmts{};
    std::array<sqlite3_stmt*, 16> m_recordUpdates{};  // one per set of changed sort keys
    std::uint64_t m_generation = 1;
    std::uint64_t m_catalogGeneration = 1;
    std::uint32_t m_counterAtBegin = 0;  // the file counter when our write transaction had its lock
    struct CachedSorts {
        ReadToken token;
        std::vector<CCeDBProp> sorts;
    };
    std::map<CEOID, CachedSorts> m_sortCache;
    std::map<std::u16string, std::pair<ReadToken, CEOID>> m_nameCache;
    std::map<CEOID, std::pair<ReadToken, double>> m_touchCache;
    struct RecentRow {
        CEOID database = 0, oid = 0;
        std::string props;
        ReadToken token;
    } m_recent;
    bool m_inScope = false;
    bool m_closePending = false;
};

}  // namespace store

namespace store {

// Resets a cached statement when the use of it ends, so no statement stays running between calls.
class StmtUse {
  public:
    explicit StmtUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~StmtUse() {
        if (m_stmt) sqlite3_reset(m_stmt);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

  private:
    sqlite3_stmt* m_stmt;
};

// The SQL text of a cached statement (exposed for the query-plan test).
std::string QueryText(Query query, int slot);

// Error of an SQLite result code.
Error ErrorOf(int sqliteCode);

// Automation date (local time) of now.
double NowAsDate();

namespace scope_state {
bool Active();
void Joined(std::shared_ptr<Volume> volume);
}  // namespace scope_state

}  // namespace store
