// The store against raw SQLite doing the same work, on the same data, in the same run: walks in a text
// and a number order, seeks by object identifier and by first equal value, durable add-and-write, and
// moving to a record by identifier from another sort order (the record table's MoveToRecord). Prints
// each pair's ratio (store time / raw time) at the end.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "CeDBDatabase.h"
#include "Ratios.h"
#include "Collation.h"
#include "Store.h"
#include "WriteScope.h"

namespace {

// How many records the walks and seeks run over: --records=N (default 20,000).
int kRecords = 20000;
using P = CCeDBProp;

// The using-declaration makes OpenIn callable from the benchmarks, which pass the volume, the
// database and the sort order themselves.
struct BenchDb : CCeDBDatabase {
    using CCeDBDatabase::OpenIn;
};

// The position matters: the benchmarks pick an order by index (0 text, 1 number, 2 record
// identifier), and CreateDatabase gets the count 3 beside the array. The property identifiers 1, 2
// and 200 must stay those RecordOf fills in. The double, property 3, has no order here and no
// index in the raw tables either.
const P kSorts[] = {P(1, P::Type_String, P::Sort_IgnoreCase), P(2, P::Type_ULong), P(200, P::Type_ULong)};

// The common source of both sides: RecordOf turns a row into a store record, OpenRaw binds the
// same row into SQLite, and ReadRaw fills one from a result.
struct Row {
    std::uint32_t rid, num;
    std::u16string name;
    double dbl;
};

// The seed is fixed, so repeated runs of one build work on the same rows. Names have 6 to 15
// letters of mixed case, which gives the order that ignores case something to fold. With 20,000
// records and numbers from 0 to 999, about 20 records share a number, so a first-equal seek has
// duplicates to choose among.
std::vector<Row> MakeRows() {
    std::mt19937 rng(42);
    std::vector<Row> rows;
    for (int i = 0; i < kRecords; ++i) {
        std::u16string name;
        int length = 6 + static_cast<int>(rng() % 10);
        for (int c = 0; c < length; ++c)
            name += static_cast<char16_t>((rng() % 2 ? u'a' : u'A') + rng() % 26);
        // Identifiers count from 1 without gaps, so row i has rid i + 1; MoveToRecord draws its
        // targets from that range. The braces evaluate left to right, so the number is drawn
        // before the double.
        rows.push_back(Row{static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(rng() % 1000), name,
                           static_cast<double>(rng() % 10000) / 7.0});
    }
    return rows;
}

// The slots are fixed: DurableAddWrite changes the number through props[1], so a new property
// belongs at the end.
CCeDBRecord RecordOf(const Row& row) {
    CCeDBRecord r;
    r.props.resize(4);
    r.props[0] = P(1, P::Type_String);
    r.props[0].SetString(CString(row.name));
    r.props[1] = P(2, P::Type_ULong);
    r.props[1].SetULong(row.num);
    r.props[2] = P(3, P::Type_Double);
    r.props[2].SetDouble(row.dbl);
    r.props[3] = P(200, P::Type_ULong);
    r.props[3].SetULong(row.rid);
    return r;
}

// Owns the temporary folder with both databases. The constructor's order counts: rows first, then
// the store's records, then the raw table, which reuses the object identifiers the store handed
// out.
struct Fixture {
    std::filesystem::path root;
    CEGUID guid;
    CEOID db = 0;
    CEOID writes = 0;
    // Parallel to rows: oids[i] is the store's identifier of rows[i], and also the raw table's id
    // for it.
    std::vector<CEOID> oids;
    sqlite3* raw = nullptr;
    std::vector<Row> rows;

    Fixture() {
        char folder[] = "/tmp/termwise-bench-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a literal.
        if (!mkdtemp(folder)) abort();
        root = folder;
        setenv("TERMWISE_ROOT", folder, 1);
        rows = MakeRows();
        if (!store::MountVolume(root / "bench.vol", &guid)) abort();
        db = store::CreateDatabase(guid, u"TWBench", 112382, 3, kSorts);
        // The durable writes go to a database (and raw table) of their own, so the walks keep their data.
        writes = store::CreateDatabase(guid, u"TWWrites", 112382, 3, kSorts);
        BenchDb t;
        t.OpenIn(guid, db, nullptr);
        {
            // One write scope spans all the adds, so the build does not pay for a durable commit
            // per record. The block ends it before the raw database is built.
            CWriteScope scope;
            for (const Row& row : rows) oids.push_back(t.AddRecord(RecordOf(row)));
        }
        OpenRaw();
    }
    ~Fixture() {
        // Both databases are closed before their folder is deleted. sqlite3_close refuses while
        // statements are still open, which is why each benchmark finalizes its own.
        sqlite3_close(raw);
        store::UnmountVolume(guid);
        std::filesystem::remove_all(root);
    }

    // The same rows in a plain table, with an index per order: the text order on the same ICU sort key.
    // Same journal mode, synchronous level and page cache size as the store's volumes.
    void OpenRaw() {
        sqlite3_open((root / "raw.db").c_str(), &raw);
        sqlite3_exec(raw,
                     "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;"
                     "CREATE TABLE t(id INTEGER PRIMARY KEY, rid INTEGER, name TEXT, num INTEGER, dbl REAL, "
                     "name_key BLOB);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO t(id, rid, name, num, dbl, name_key) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                           -1, &insert, nullptr);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            std::string key = CollationSortKey(row.name, CollationStrength::kIgnoreCase);
            // Using the store's identifier as the primary key lets SeekOid_Raw look up the very
            // values SeekOid_Store seeks.
            sqlite3_bind_int64(insert, 1, oids[i]);
            sqlite3_bind_int64(insert, 2, row.rid);
            // SQLite takes the length in bytes, two per UTF-16 unit: a name of 6 letters is bound
            // as 12. The text may be bound without a copy because rows outlives the statement.
            sqlite3_bind_text16(insert, 3, row.name.data(), static_cast<int>(row.name.size() * 2),
                                SQLITE_STATIC);
            sqlite3_bind_int64(insert, 4, row.num);
            sqlite3_bind_double(insert, 5, row.dbl);
            // The key dies at the end of this pass while the binding stays in the statement, so
            // SQLite is told to copy it.
            sqlite3_bind_blob(insert, 6, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // The indexes of t are built once over the finished table. Those of w exist before its
        // first row, so a timed insert there also maintains three indexes, matching the three
        // orders of the store's TWWrites.
        sqlite3_exec(
            raw,
            "CREATE INDEX t_name ON t(name_key); CREATE INDEX t_num ON t(num); CREATE INDEX t_rid ON t(rid);"
            "CREATE TABLE w(id INTEGER PRIMARY KEY, rid INTEGER, name TEXT, num INTEGER, dbl REAL, name_key "
            "BLOB);"
            "CREATE INDEX w_name ON w(name_key); CREATE INDEX w_num ON w(num); CREATE INDEX w_rid ON w(rid);"
            "COMMIT;",
            nullptr, nullptr, nullptr);
    }
};

// Built on the first call, so kRecords must have its final value by then; main parses the option
// first. The destructor runs at program exit, after the ratios are printed.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// Compiles SQL on the raw connection and ends the program if that fails, so a mistyped statement
// cannot yield a timing. The caller finalizes the result.
sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(Data().raw, sql, -1, &stmt, nullptr) != SQLITE_OK) abort();
    return stmt;
}

// Reads a raw row into C++ values, as ReadCurrent does into properties.
Row ReadRaw(sqlite3_stmt* stmt) {
    // Columns are read by position: 1 to 4 are rid, name, num and dbl, and column 0, the id, is
    // skipped. A SELECT passed here must keep that order.
    Row row;
    row.rid = static_cast<std::uint32_t>(sqlite3_column_int64(stmt, 1));
    auto* text = static_cast<const char16_t*>(sqlite3_column_text16(stmt, 2));
    // The byte count is asked for after the text has been fetched as UTF-16, then halved to units.
    row.name.assign(text, static_cast<std::size_t>(sqlite3_column_bytes16(stmt, 2)) / 2);
    row.num = static_cast<std::uint32_t>(sqlite3_column_int64(stmt, 3));
    row.dbl = sqlite3_column_double(stmt, 4);
    return row;
}

// Opening is outside the timed loop, as preparing is in RawWalk. One record object serves a whole
// walk, and the count at its end keeps a walk that stopped early from passing as a fast one.
void StoreWalk(benchmark::State& state, int sort) {
    BenchDb t;
    t.OpenIn(Data().guid, Data().db, &kSorts[sort]);
    for (auto _ : state) {
        int n = 0;
        CCeDBRecord r;
        for (BOOL on = t.SeekToFirst(); on; on = t.SeekToNext()) {
            t.ReadCurrent(r);
            ++n;
        }
        if (n != kRecords) state.SkipWithError("walk missed records");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void RawWalk(benchmark::State& state, const char* sql) {
    sqlite3_stmt* stmt = Prepare(sql);
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(ReadRaw(stmt));
            ++n;
        }
        // A finished statement must be reset before it can run from the first row again.
        sqlite3_reset(stmt);
        if (n != kRecords) state.SkipWithError("walk missed records");
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void WalkText_Store(benchmark::State& state) {
    StoreWalk(state, 0);
}
void WalkText_Raw(benchmark::State& state) {
    // Sorting by name_key compares the stored sort keys byte by byte, so the index t_name can
    // supply the order without collating names.
    RawWalk(state, "SELECT id, rid, name, num, dbl FROM t ORDER BY name_key");
}
void WalkNumber_Store(benchmark::State& state) {
    StoreWalk(state, 1);
}
void WalkNumber_Raw(benchmark::State& state) {
    RawWalk(state, "SELECT id, rid, name, num, dbl FROM t ORDER BY num");
}

void SeekOid_Store(benchmark::State& state) {
    BenchDb t;
    t.OpenIn(Data().guid, Data().db, &kSorts[0]);
    // The raw counterpart uses the same seed, so both sides draw the same sequence of records; the
    // other seek pairs do likewise.
    std::mt19937 rng(1);
    CCeDBRecord r;
    for (auto _ : state) {
        if (!t.SeekToOid(Data().oids[rng() % kRecords]) || !t.ReadCurrent(r))
            state.SkipWithError("seek failed");
    }
}
void SeekOid_Raw(benchmark::State& state) {
    sqlite3_stmt* stmt = Prepare("SELECT id, rid, name, num, dbl FROM t WHERE id=?1");
    std::mt19937 rng(1);
    for (auto _ : state) {
        sqlite3_bind_int64(stmt, 1, Data().oids[rng() % kRecords]);
        if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("seek failed");
        benchmark::DoNotOptimize(ReadRaw(stmt));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

void SeekFirstEqual_Store(benchmark::State& state) {
    BenchDb t;
    t.OpenIn(Data().guid, Data().db, &kSorts[1]);
    std::mt19937 rng(2);
    CCeDBRecord r;
    // The property has to be the one the table is opened on, here 2 with kSorts[1].
    P value(2, P::Type_ULong);
    for (auto _ : state) {
        // A value some record has, also when there are fewer records than values.
        value.SetULong(Data().rows[rng() % kRecords].num);
        if (!t.SeekToFirstEqual(value) || !t.ReadCurrent(r)) state.SkipWithError("seek failed");
    }
}
void SeekFirstEqual_Raw(benchmark::State& state) {
    sqlite3_stmt* stmt = Prepare("SELECT id, rid, name, num, dbl FROM t WHERE num=?1 ORDER BY num LIMIT 1");
    std::mt19937 rng(2);
    for (auto _ : state) {
        sqlite3_bind_int64(stmt, 1, Data().rows[rng() % kRecords].num);
        if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("seek failed");
        benchmark::DoNotOptimize(ReadRaw(stmt));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// The record table's MoveToRecord from another order: close, open by record identifier, first-equal
// seek and read, close, open in the old order again and seek to the record's object identifier.
void MoveToRecord_Store(benchmark::State& state) {
    BenchDb t;
    std::mt19937 rng(3);
    CCeDBRecord r;
    P value(200, P::Type_ULong);
    for (auto _ : state) {
        // Opened by name, as the record table opens its databases.
        t.Close();
        t.OpenIn(Data().guid, store::FindDatabase(Data().guid, u"TWBench"), &kSorts[2]);
        // The remainder runs from 0 to kRecords - 1, so adding 1 covers exactly the identifiers
        // MakeRows gave out: 1 to 20,000 by default.
        value.SetULong(1 + rng() % kRecords);
        if (!t.SeekToFirstEqual(value) || !t.ReadCurrent(r)) state.SkipWithError("seek failed");
        // Taken before Close, since the identifier is what carries the position over into the
        // other order.
        CEOID oid = t.GetCurrentOid();
        t.Close();
        t.OpenIn(Data().guid, store::FindDatabase(Data().guid, u"TWBench"), &kSorts[0]);
        if (!t.SeekToOid(oid)) state.SkipWithError("seek failed");
    }
}
// The raw side is a single indexed lookup with nothing to reopen, so the ratio includes what the
// store spends on closing, finding and opening the database twice.
void MoveToRecord_Raw(benchmark::State& state) {
    sqlite3_stmt* stmt = Prepare("SELECT id, rid, name, num, dbl FROM t WHERE rid=?1");
    std::mt19937 rng(3);
    for (auto _ : state) {
        sqlite3_bind_int64(stmt, 1, 1 + rng() % kRecords);
        if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("seek failed");
        benchmark::DoNotOptimize(ReadRaw(stmt));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// A durable add followed by a durable write of the new record (synchronous FULL, rollback journal), the
// store's and raw SQLite's timed in turn (bench::TimeInTurn).
void DurableAddWrite(benchmark::State& state) {
    BenchDb t;
    t.OpenIn(Data().guid, Data().writes, &kSorts[2]);
    sqlite3_stmt* insert = Prepare("INSERT INTO w(rid, name, num, dbl, name_key) VALUES(?1, ?2, ?3, ?4, ?5)");
    sqlite3_stmt* update = Prepare("UPDATE w SET rid=?2, name=?3, num=?4, dbl=?5, name_key=?6 WHERE id=?1");
    // Each side advances a row of its own, so both write the same series of values however their
    // turns alternate.
    Row storeRow = Data().rows[0], rawRow = Data().rows[0];
    auto store = [&] {
        // Steps past the identifiers used so far: starting from 1 with 20,000 records, the new
        // ones are 20,001, 40,001 and so on.
        storeRow.rid += kRecords;
        CCeDBRecord r = RecordOf(storeRow);
        CEOID oid = t.AddRecord(r);
        r.props[1].SetULong(storeRow.num + 1);
        // WriteCurrent works on the current record, so the new one is sought first. An identifier
        // of 0 counts as a failed add. No write scope is open here, unlike in the fixture, since
        // one would join the two writes.
        if (!oid || !t.SeekToOid(oid) || !t.WriteCurrent(r)) state.SkipWithError("write failed");
    };
    auto raw = [&] {
        Row& row = rawRow;
        row.rid += kRecords;
        std::string key = CollationSortKey(row.name, CollationStrength::kIgnoreCase);
        sqlite3_bind_int64(insert, 1, row.rid);
        sqlite3_bind_text16(insert, 2, row.name.data(), static_cast<int>(row.name.size() * 2), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 3, row.num);
        sqlite3_bind_double(insert, 4, row.dbl);
        // The key lives to the end of the lambda, past both steps that read it, so no copy is
        // needed here. Without a BEGIN, the insert and the update each commit on their own.
        sqlite3_bind_blob(insert, 5, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
        sqlite3_reset(insert);
        // Must follow the insert directly: it gives the id SQLite assigned to the latest row
        // inserted on this connection.
        sqlite3_bind_int64(update, 1, sqlite3_last_insert_rowid(Data().raw));
        sqlite3_bind_int64(update, 2, row.rid);
        sqlite3_bind_text16(update, 3, row.name.data(), static_cast<int>(row.name.size() * 2), SQLITE_STATIC);
        sqlite3_bind_int64(update, 4, row.num + 1);
        sqlite3_bind_double(update, 5, row.dbl);
        sqlite3_bind_blob(update, 6, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(update) != SQLITE_DONE) state.SkipWithError("update failed");
        sqlite3_reset(update);
    };
    bench::TimeInTurn(state, store, raw);
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
}

BENCHMARK(WalkText_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkText_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkNumber_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkNumber_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(SeekOid_Store);
BENCHMARK(SeekOid_Raw);
BENCHMARK(SeekFirstEqual_Store);
BENCHMARK(SeekFirstEqual_Raw);
BENCHMARK(MoveToRecord_Store);
BENCHMARK(MoveToRecord_Raw);
// The count is fixed because each pass waits for the disk several times, and that waiting shows in
// real time but not in processor time.
BENCHMARK(DurableAddWrite)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the library's own options out of argv, so this loop sees what
    // is left.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--records=", 10) == 0) kRecords = std::atoi(argv[i] + 10);
    }
    // atoi gives 0 for text that is not a number, so --records=abc ends here too. A count of 0
    // would later be a division by zero in the random picks. The comma expression prints the
    // message and returns 2.
    if (kRecords < 1) return std::fprintf(stderr, "StoreBench: --records needs a positive count\n"), 2;
    Data();  // build the data before any timing
    // The names must match the registered benchmarks. DurableAddWrite has no raw partner to name,
    // because its one benchmark times both sides.
    bench::RatioReporter reporter(
        {{"WalkText", "WalkText_Store", "WalkText_Raw", 1.5, false},
         {"WalkNumber", "WalkNumber_Store", "WalkNumber_Raw", 1.5, false},
         {"SeekOid", "SeekOid_Store", "SeekOid_Raw", 1.5, false},
         {"SeekFirstEqual", "SeekFirstEqual_Store", "SeekFirstEqual_Raw", 1.5, false},
         {"MoveToRecord", "MoveToRecord_Store", "MoveToRecord_Raw", 1.5, false},
         {"DurableAddWrite", "DurableAddWrite", nullptr, 1.2, true}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d records\n", kRecords);
    reporter.PrintRatios("Store / raw SQLite, same data, same run:");
    benchmark::Shutdown();
    return 0;
}
