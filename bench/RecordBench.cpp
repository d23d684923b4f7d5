// The coursework table against raw SQLite doing the same work on the same records in the same run:
// creating a coursework durably (NewRecord, four setters, UpdateRecord against one INSERT and one UPDATE,
// each its own commit), walking every coursework in due-date order reading its due date and name (the two
// columns in index order), and moving to random coursework by record identifier reading one property.
// The raw table has the same columns and indexes, prepared statements, synchronous FULL and a rollback
// journal. --records=N sets how many coursework records there are (default 20,000).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "DeviceRoot.h"
#include "Ratios.h"
#include "Registry.h"
#include "Store.h"
#include "TermwiseData.h"
#include "WriteScope.h"

namespace {

int g_records = 20000;
std::vector<DWORD> g_ids;  // record identifiers of the coursework, in creation order
sqlite3* g_raw = nullptr;

// A new database at Termwise.db of the current device root, mounted by the record tables.
bool StartDatabase() {
    registry::Key key;
    if (!registry::CreateKey(registry::Hive::kCurrentUser, u"Software\\Termwise", &key)) return false;
    registry::WriteString(key, u"DatabasePath", CString(device::DatabaseFile().string()));
    CDataTable::GetMount()->MountPath(GetDatabasePath());
    CreateDatabase();  // leaves the shared mount unmounted
    CDataTable::GetMount()->MountPath(GetDatabasePath());
    return store::IsMounted(*CDataTable::GetMount()->GetCeGuid());
}

double DueOf(int i) {
    return 46000.0 + (i * 7919 % 3650) + (i % 24) / 24.0;
}
std::string NameOf(int i) {
    return "Homework " + std::to_string(i * 31 % 997);
}

void FillStore() {
    CWriteScope scope;  // one commit for the set-up
    CCourseworkTable coursework;
    if (!coursework.Open()) std::abort();
    for (int i = 0; i < g_records; ++i) {
        if (!coursework.NewRecord()) std::abort();
        coursework.SetCourseID(1 + i % 8);
        coursework.SetCourseworkName(CString(NameOf(i)));
        coursework.SetDueDate(DueOf(i));
        coursework.SetScore(i % 10);
        coursework.SetPossible(10.0);
        if (!coursework.UpdateRecord()) std::abort();
        g_ids.push_back(coursework.GetRecordID());
    }
}

void Exec(const char* sql) {
    if (sqlite3_exec(g_raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(g_raw, sql, -1, &stmt, nullptr) != SQLITE_OK) std::abort();
    return stmt;
}

// The coursework's properties as columns, the table's three sort orders and the record identifier's as
// indexes.
void FillRaw(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &g_raw) != SQLITE_OK) std::abort();
    Exec(
        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;"
        "CREATE TABLE cw(id INTEGER PRIMARY KEY, rid INTEGER, course INTEGER, name TEXT, completed INTEGER,"
        " due REAL, score REAL, possible REAL, textbook INTEGER, cwtype INTEGER, weight REAL, details TEXT,"
        " stamp REAL, state INTEGER);"
        "CREATE INDEX cw_course ON cw(course); CREATE INDEX cw_due ON cw(due);"
        "CREATE INDEX cw_type ON cw(cwtype); CREATE INDEX cw_rid ON cw(rid); BEGIN;");
    sqlite3_stmt* insert = Prepare(
        "INSERT INTO cw(rid, course, name, completed, due, score, possible, textbook, cwtype, weight, "
        "details,"
        " stamp, state) VALUES(?1, ?2, ?3, 0, ?4, ?5, 10.0, 0, 0, 0.0, '', 46000.0, 0)");
    for (int i = 0; i < g_records; ++i) {
        const std::string name = NameOf(i);
        sqlite3_bind_int64(insert, 1, g_ids[static_cast<std::size_t>(i)]);
        sqlite3_bind_int64(insert, 2, 1 + i % 8);
        sqlite3_bind_text(insert, 3, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, DueOf(i));
        sqlite3_bind_double(insert, 5, i % 10);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec("COMMIT;");
}

// --- Creating a coursework durably -------------------------------------------------------------------

// Both sides are timed in turn within every iteration (bench::TimeInTurn).
void NewCoursework(benchmark::State& state) {
    sqlite3_stmt* insert = Prepare(
        "INSERT INTO cw(rid, course, name, completed, due, score, possible, textbook, cwtype, weight, "
        "details,"
        " stamp, state) VALUES(?1, 0, '', 0, 46100.0, -1.0, -1.0, 0, 0, 0.0, '', 46100.0, 0)");
    sqlite3_stmt* update = Prepare("UPDATE cw SET course=?2, name=?3, due=?4, possible=?5 WHERE id=?1");
    DWORD rid = 0x10000000;
    std::vector<DWORD> made;
    // Opened once, as the raw side prepares its statements once: the work timed is NewRecord, the four
    // setters and UpdateRecord.
    CCourseworkTable coursework;
    if (!coursework.Open()) state.SkipWithError("Open failed");
    auto store = [&] {
        if (!coursework.NewRecord()) state.SkipWithError("NewRecord failed");
        coursework.SetCourseID(3);
        coursework.SetCourseworkName(CString(u"Essay"));
        coursework.SetDueDate(46123.5);
        coursework.SetPossible(20.0);
        if (!coursework.UpdateRecord()) state.SkipWithError("UpdateRecord failed");
        made.push_back(coursework.GetRecordID());
    };
    auto raw = [&] {
        sqlite3_bind_int64(insert, 1, ++rid);
        if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("INSERT failed");
        sqlite3_reset(insert);
        sqlite3_bind_int64(update, 1, sqlite3_last_insert_rowid(g_raw));
        sqlite3_bind_int64(update, 2, 3);
        sqlite3_bind_text(update, 3, "Essay", 5, SQLITE_STATIC);
        sqlite3_bind_double(update, 4, 46123.5);
        sqlite3_bind_double(update, 5, 20.0);
        if (sqlite3_step(update) != SQLITE_DONE) state.SkipWithError("UPDATE failed");
        sqlite3_reset(update);
    };
    bench::TimeInTurn(state, store, raw);

    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    // Taken away again after the timing, so that every walk sees the same records.
    Exec("DELETE FROM cw WHERE rid > 268435456");
    CWriteScope scope;
    for (DWORD id : made)
        if (coursework.MoveToRecord(id)) coursework.DeleteRecord();
}

// --- Walking in due-date order -------------------------------------------------------------------------

void WalkDue_Store(benchmark::State& state) {
    for (auto _ : state) {
        CCourseworkTable coursework;
        coursework.Open(CCourseworkTable::kPropDueDate);
        coursework.SetFilter(2, CCourseworkTable::kPropDueDate, CCourseworkTable::kPropCourseworkName);
        double sum = 0.0;
        std::size_t length = 0;
        int count = 0;
        for (BOOL more = coursework.MoveFirst(); more; more = coursework.MoveNext()) {
            sum += coursework.GetDueDate();
            length += static_cast<std::size_t>(coursework.GetCourseworkName().GetLength());
            ++count;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(length);
        if (count != g_records) state.SkipWithError("the walk missed records");
    }
    state.SetItemsProcessed(state.iterations() * g_records);
}

void WalkDue_Raw(benchmark::State& state) {
    sqlite3_stmt* walk = Prepare("SELECT due, name FROM cw ORDER BY due");
    for (auto _ : state) {
        double sum = 0.0;
        std::size_t length = 0;
        int count = 0;
        while (sqlite3_step(walk) == SQLITE_ROW) {
            sum += sqlite3_column_double(walk, 0);
            // The store hands out text as UTF-16, so the raw walk reads it so too.
            length += static_cast<std::size_t>(sqlite3_column_bytes16(walk, 1)) / 2;
            ++count;
        }
        sqlite3_reset(walk);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(length);
        if (count != g_records) state.SkipWithError("the walk missed records");
    }
    sqlite3_finalize(walk);
    state.SetItemsProcessed(state.iterations() * g_records);
}

// --- Moving to a coursework by record identifier -------------------------------------------------------

void MoveToRecord_Store(benchmark::State& state) {
    CCourseworkTable coursework;
    coursework.Open();
    std::mt19937 random(3);
    std::size_t length = 0;
    for (auto _ : state) {
        if (!coursework.MoveToRecord(g_ids[random() % g_ids.size()])) state.SkipWithError("not found");
        length += static_cast<std::size_t>(coursework.GetCourseworkName().GetLength());
    }
    benchmark::DoNotOptimize(length);
}

void MoveToRecord_Raw(benchmark::State& state) {
    sqlite3_stmt* find = Prepare("SELECT name FROM cw WHERE rid=?1");
    std::mt19937 random(3);
    std::size_t length = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(find, 1, g_ids[random() % g_ids.size()]);
        if (sqlite3_step(find) != SQLITE_ROW) state.SkipWithError("not found");
        length += static_cast<std::size_t>(sqlite3_column_bytes16(find, 0)) / 2;
        sqlite3_reset(find);
    }
    sqlite3_finalize(find);
    benchmark::DoNotOptimize(length);
}

BENCHMARK(NewCoursework)->Unit(benchmark::kMillisecond)->Iterations(100)->UseRealTime();
BENCHMARK(WalkDue_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkDue_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveToRecord_Store);
BENCHMARK(MoveToRecord_Raw);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--records=", 10) == 0) g_records = std::atoi(argv[i] + 10);
    }
    if (g_records < 1) return std::fprintf(stderr, "RecordBench: --records needs a positive count\n"), 2;
    // A device root of its own, so the benchmark never touches the user's data.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("termwise-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    ::setenv("TERMWISE_ROOT", root.c_str(), 1);
    if (!device::EnsureRoot() || !StartDatabase()) return 1;
    FillStore();
    FillRaw(root / "raw.db");

    bench::RatioReporter reporter({{"NewCoursework (durable)", "NewCoursework", nullptr, 1.2, true},
                                   {"WalkDue", "WalkDue_Store", "WalkDue_Raw", 1.5, false},
                                   {"MoveToRecord", "MoveToRecord_Store", "MoveToRecord_Raw", 1.5, false}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d coursework records\n", g_records);
    reporter.PrintRatios("Coursework table / raw SQLite, same records, same run:");
    benchmark::Shutdown();

    sqlite3_close(g_raw);
    CDataTable::GetMount()->Unmount();
    std::filesystem::remove_all(root);
    return 0;
}
