/*
 * Runs backup, restore and course deletion on real database files, all kept in the test database's
 * own folder. A test fills the database while it is attached, releases it so that the file is
 * closed, runs the operation, then attaches again and reads the course names back through the
 * tables. Where a failure must change nothing, the files' bytes are compared before and after.
 * Crash states are made with SQLite itself, by copying a file and its journal in mid-transaction.
 */
#include "shell/DatabaseOptions.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DateTime.h"
#include "Registry.h"
#include "Store.h"
#include "TermwiseData.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "testing/AppTest.h"

namespace fs = std::filesystem;

namespace {

// Must be the same key that CDatabaseRelease opens, or the tests would set a value it never reads.
constexpr const char16_t* kTodayKey = u"Software\\Microsoft\\Today\\Items\\Termwise";

// The whole file as bytes; a file that cannot be opened gives an empty string.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The automation date at midnight of that day, or 0 when the parts make no date.
double Date(int year, int month, int day) {
    double date = 0;
    datetime::FromParts({year, month, day, 0, 0, 0}, &date);
    return date;
}

TEST(BackupFileName, MonthDayYearWithoutLeadingZeros) {
    EXPECT_EQ(BackupFileName(Date(2004, 3, 7)), CString("Termwise 3-7-2004.db"));
    // The added 0.75 is 18:00 on the same day: the time of day must not reach the name or move it
    // to the next day.
    EXPECT_EQ(BackupFileName(Date(2026, 12, 25) + 0.75), CString("Termwise 12-25-2026.db"));
}

TEST(AsideName, ReplacesDbExtension) {
    EXPECT_EQ(AsideName("/x/Termwise.db"), fs::path("/x/Termwise.db2"));
    EXPECT_EQ(AsideName("/x/Termwise"), fs::path("/x/Termwise.db2"));
}

class DatabaseOptionsTest : public AppTest {
  protected:
    fs::path Database() const { return fs::path(GetDatabasePath().ToUtf8()); }
    fs::path Root() const { return Database().parent_path(); }

    // The names in the order the table walks its records. A table that does not open gives an
    // empty list, the same as a table without courses.
    static std::vector<std::string> CourseNames() {
        std::vector<std::string> names;
        CCourseTable courses;
        if (!courses.Open()) return names;
        for (BOOL more = courses.MoveFirst(); more; more = courses.MoveNext()) {
            names.push_back(courses.GetCourseName().ToUtf8());
        }
        return names;
    }
    // Creates the key when it is absent, since Release leaves the Today item alone without one.
    // The fatal assertions need a function returning void, and they end only this helper, not the
    // test that calls it.
    static void SetToday(std::uint32_t enabled) {
        registry::Key key;
        ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine, kTodayKey, &key));
        ASSERT_TRUE(registry::WriteNumber(key, u"Enabled", enabled));
    }
    static std::uint32_t Today() {
        registry::Key key;
        // Stays 99 when the key or value is missing, so that neither an expected 0 nor an expected
        // 1 can match by accident.
        std::uint32_t value = 99;
        if (registry::OpenKey(registry::Hive::kLocalMachine, kTodayKey, &key)) {
            registry::ReadNumber(key, u"Enabled", &value);
        }
        return value;
    }
    // A backup of the database as it is now.
    fs::path Backup(const char* name) {
        const fs::path target = Root() / name;
        CDatabaseRelease release;
        release.Release();
        EXPECT_TRUE(BackupDatabase(target));
        // Attached again, so that the caller can go on adding courses after the backup.
        EXPECT_TRUE(release.Attach());
        return target;
    }
    // A copy of `volume` caught in the middle of a transaction that empties it: the copy with a hot
    // journal beside it, as a crash leaves it.
    static void MakeCrashCopy(const fs::path& volume, const fs::path& copy) {
        // The transaction runs on a scratch copy, which leaves `volume` itself unchanged.
        const fs::path work = copy.string() + ".work";
        fs::copy_file(volume, work, fs::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(work.c_str(), &db), SQLITE_OK);
        // A cache of one page makes SQLite write changed pages to the file before any commit, and
        // it must save their old content in the journal first. The transaction is left open here,
        // so both files stay in that half-done state.
        ASSERT_EQ(sqlite3_exec(
                      db, "PRAGMA cache_size=1; BEGIN; DELETE FROM records; UPDATE dbs SET name=name||'x';",
                      nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(fs::exists(JournalOf(work)));
        fs::copy_file(work, copy, fs::copy_options::overwrite_existing);
        // The transaction must have reached the file, or the journal would undo nothing.
        ASSERT_NE(Bytes(copy), Bytes(volume));
        fs::copy_file(JournalOf(work), JournalOf(copy), fs::copy_options::overwrite_existing);
        // Only after both copies are taken: the rollback restores the scratch file and ends its
        // journal.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        fs::remove(work);
    }
};

TEST_F(DatabaseOptionsTest, ReleaseUnloadsTodayItemAndAttachBringsItBack) {
    SetToday(1);
    CDatabaseRelease release;
    release.Release();
    EXPECT_FALSE(g_appState.IsOpen());
    EXPECT_EQ(Today(), 0u);
    EXPECT_TRUE(release.Attach());
    EXPECT_TRUE(g_appState.IsOpen());
    EXPECT_EQ(Today(), 1u);

    // The same object is used again with the item disabled: the note from the first round must be
    // gone, and Attach must not enable an item that was off beforehand.
    SetToday(0);
    release.Release();
    EXPECT_FALSE(release.TodayWasEnabled());
    release.Attach();
    EXPECT_EQ(Today(), 0u);
}

TEST_F(DatabaseOptionsTest, BackupAndRestoreRoundTripWithTodayRestored) {
    SetToday(1);
    apptest::AddCourse("Kept");
    const fs::path backup = Backup("Termwise 3-7-2004.db");
    EXPECT_FALSE(fs::exists(JournalOf(backup)));
    // Added after the backup, so its absence at the end shows that the restored file really
    // replaced the database.
    apptest::AddCourse("Later");

    CDatabaseRelease release;
    release.Release();
    EXPECT_EQ(RestoreDatabase(backup), kIdsRestoreDone);
    EXPECT_TRUE(release.Attach());
    EXPECT_EQ(CourseNames(), std::vector<std::string>{"Kept"});
    EXPECT_EQ(Today(), 1u);
    EXPECT_FALSE(fs::exists(AsideName(Database())));
    EXPECT_FALSE(fs::exists(JournalOf(Database())));
    EXPECT_TRUE(fs::exists(backup));
}

TEST_F(DatabaseOptionsTest, FailedBackupKeepsTheEarlierBackup) {
    const fs::path target = Root() / "backup.db";
    std::ofstream(target) << "earlier backup";
    ReleaseDatabase();
    // With the database moved away, BackupDatabase stops at its first check, before it makes the
    // temporary file or touches the target.
    fs::rename(Database(), Root() / "away.db");
    EXPECT_FALSE(BackupDatabase(target));
    EXPECT_EQ(Bytes(target), "earlier backup");
    EXPECT_FALSE(fs::exists(Root() / "backup.db.part"));
    fs::rename(Root() / "away.db", Database());
    EXPECT_TRUE(AttachDatabase());
}

TEST_F(DatabaseOptionsTest, BackupRollsBackAHotJournalFirst) {
    apptest::AddCourse("One");
    apptest::AddCourse("Two");
    ReleaseDatabase();
    const fs::path crashed = Root() / "crashed.db";
    // The crashed copy and its journal then take the database's place, so the backup starts from a
    // file whose records are partly deleted and whose journal still holds them.
    MakeCrashCopy(Database(), crashed);
    const fs::path original = Root() / "original.db";
    fs::rename(Database(), original);
    fs::rename(crashed, Database());
    fs::rename(JournalOf(crashed), JournalOf(Database()));

    const fs::path backup = Root() / "backup.db";
    ASSERT_TRUE(BackupDatabase(backup));
    EXPECT_FALSE(fs::exists(JournalOf(backup)));
    // The backup is put in the database's place to be read through the tables. The journal goes
    // too, so that the two courses can come only from the backup itself.
    fs::remove(Database());
    fs::remove(JournalOf(Database()));
    fs::copy_file(backup, Database());
    ASSERT_TRUE(AttachDatabase());
    EXPECT_EQ(CourseNames(), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(DatabaseOptionsTest, RestoreDropsTheOldDatabasesStaleJournal) {
    for (const char* name : {"A", "B", "C", "D"}) apptest::AddCourse(name);
    const fs::path backup = Backup("four.db");
    apptest::AddCourse("E");
    ReleaseDatabase();
    // A journal of another file lying beside the database must never be played into the restored one.
    const fs::path other = Root() / "other.db";
    MakeCrashCopy(Database(), other);
    // Only the journal is taken from the crash copy. It now bears the database's name, and SQLite
    // would play it into whatever file lies there at the next open.
    fs::rename(JournalOf(other), JournalOf(Database()));

    EXPECT_EQ(RestoreDatabase(backup), kIdsRestoreDone);
    EXPECT_FALSE(fs::exists(JournalOf(Database())));
    EXPECT_FALSE(fs::exists(JournalOf(AsideName(Database()))));
    ASSERT_TRUE(AttachDatabase());
    EXPECT_EQ(CourseNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

// One kind of unusable file and how to make it. A plain function pointer is enough because the
// lambdas capture nothing.
struct ForeignFile {
    const char* name;
    void (*make)(const fs::path&);
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const ForeignFile& f, std::ostream* os) {
    *os << f.name;
}

class RestoreRefusesTest : public DatabaseOptionsTest, public ::testing::WithParamInterface<ForeignFile> {};

TEST_P(RestoreRefusesTest, ShowsFailureAndLeavesTheDatabaseUntouched) {
    apptest::AddCourse("Mine");
    const fs::path chosen = Root() / "chosen.db";
    GetParam().make(chosen);
    const std::string chosenBytes = Bytes(chosen);
    ReleaseDatabase();
    // Read after the release, when the file is closed, so that a later difference can come only
    // from the restore.
    const std::string before = Bytes(Database());

    EXPECT_EQ(RestoreDatabase(chosen), kIdsRestoreFailed);
    EXPECT_EQ(Bytes(Database()), before);
    EXPECT_EQ(Bytes(chosen), chosenBytes);
    EXPECT_FALSE(fs::exists(AsideName(Database())));
    EXPECT_FALSE(fs::exists(Database().string() + ".restore"));
    ASSERT_TRUE(AttachDatabase());
    EXPECT_EQ(CourseNames(), std::vector<std::string>{"Mine"});
}

// The cases stop at different steps of RestoreDatabase. Empty and Missing fail the first size
// check, and Text fails in SQLite's copy. OtherSqlite is a valid SQLite file, so it copies well
// and is refused by IsProgramVolume.
INSTANTIATE_TEST_SUITE_P(
    Files, RestoreRefusesTest,
    ::testing::Values(ForeignFile{"Text",
                                  [](const fs::path& p) { std::ofstream(p) << "not a database at all"; }},
                      ForeignFile{"Empty", [](const fs::path& p) { std::ofstream{p}; }},
                      ForeignFile{"Missing", [](const fs::path&) {}},
                      ForeignFile{"OtherSqlite",
                                  [](const fs::path& p) {
                                      sqlite3* db = nullptr;
                                      sqlite3_open(p.c_str(), &db);
                                      sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr,
                                                   nullptr, nullptr);
                                      sqlite3_close(db);
                                  }},
                      ForeignFile{"EmptyVolume",
                                  [](const fs::path& p) {
                                      // Mounted and unmounted with no database made in it, so the
                                      // volume lacks the application state that a restore asks
                                      // for.
                                      CEGUID guid;
                                      store::MountVolume(p, &guid);
                                      store::UnmountVolume(guid);
                                  }},
                      ForeignFile{"TruncatedVolume",
                                  [](const fs::path& p) {
                                      // The database is still attached at this point. The first
                                      // half keeps a valid SQLite header but lacks later pages, so
                                      // looking at the header alone would not refuse it.
                                      const std::string whole = Bytes(GetDatabasePath().ToUtf8());
                                      std::ofstream(p, std::ios::binary) << whole.substr(0, whole.size() / 2);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseOptionsTest, RestoreNeverOverwritesAFileUnderTheAsideName) {
    const fs::path backup = Backup("backup.db");
    // SwapIn finds this name taken and gives up before its first rename, which is why the database
    // needs no putting back.
    std::ofstream(AsideName(Database())) << "someone's file";
    ReleaseDatabase();
    const std::string before = Bytes(Database());
    EXPECT_EQ(RestoreDatabase(backup), kIdsRestoreFailed);
    EXPECT_EQ(Bytes(Database()), before);
    EXPECT_EQ(Bytes(AsideName(Database())), "someone's file");
    EXPECT_TRUE(AttachDatabase());
}

TEST_F(DatabaseOptionsTest, DeleteAllCoursesEmptiesEverySemester) {
    const DWORD current = apptest::AddCourse("Now");
    apptest::AddCourse("Then", 0, 7);
    apptest::AddCourse("Before", 0, 3, 1);
    // A real course is stored as current first, so that the last check shows it was cleared and
    // not merely never set.
    g_appState->SetCurrentCourseID(current);
    g_appState->UpdateRecord();
    ReleaseDatabase();
    DeleteAllCourses();
    ASSERT_TRUE(AttachDatabase());
    EXPECT_TRUE(CourseNames().empty());
    CCourseOrderTable order;
    ASSERT_TRUE(order.Open());
    // The order table is checked as well as the courses: DeleteAllCourses takes its courses from
    // there, and a record left behind would name a course that is gone.
    EXPECT_FALSE(order.MoveFirst());
    EXPECT_EQ(g_appState->GetCurrentCourseID(), kAllBits);
}

}  // namespace
