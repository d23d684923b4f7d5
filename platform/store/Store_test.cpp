// Volume-level operations: mounting, databases, information, enumeration, mount failures.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StoreTestUtil.h"
#include "WriteScope.h"

using namespace store_testing;

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is closed when the function returns, so the bytes
// have been handed to the system before a caller mounts or checks the file. Empty bytes still
// create the file, which the journal case below relies on.
void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

TEST(StoreVolume, MountCreatesAnEmptyVolumeAndSameFileGivesSameIdentity) {
    MountedVolume v;
    ASSERT_TRUE(v.ok()) << Err();
    EXPECT_FALSE(v.guid().IsObjectStore());
    EXPECT_TRUE(std::filesystem::exists(v.path()));
    CEGUID again;
    // This is the second mount of the file, after the one MountedVolume made. The unmount below
    // takes back just this one, so the identity must stay mounted until v is destroyed.
    ASSERT_TRUE(store::MountVolume(v.path(), &again));
    EXPECT_EQ(again, v.guid());
    EXPECT_TRUE(store::UnmountVolume(again));
    EXPECT_TRUE(store::IsMounted(v.guid()));  // one mount is still held
}

TEST(StoreVolume, DatabasesAreCreatedFoundDescribedAndDeleted) {
    MountedVolume v;
    ASSERT_TRUE(v.ok());
    CCeDBProp sorts[] = {CCeDBProp(3, CCeDBProp::Type_String, CCeDBProp::Sort_IgnoreCase),
                         CCeDBProp(200, CCeDBProp::Type_ULong)};
    CEOID oid = store::CreateDatabase(v.guid(), u"TWCourse", 112382, 2, sorts);
    ASSERT_NE(oid, 0u) << Err();
    // Differs from the existing name only in ASCII case, so it must count as taken even though
    // type and sort orders differ.
    EXPECT_EQ(store::CreateDatabase(v.guid(), u"twcourse", 1, 0, nullptr), 0u);
    EXPECT_EQ(Err(), "EXISTS");
    EXPECT_EQ(store::FindDatabase(v.guid(), u"TWCourse"), oid);
    EXPECT_EQ(store::FindDatabase(v.guid(), u"TWNone"), 0u);
    EXPECT_EQ(Err(), "NOT_FOUND");

    store::DatabaseInfo info;
    ASSERT_TRUE(store::GetDatabaseInfo(v.guid(), oid, &info));
    EXPECT_EQ(info.name, CString(u"TWCourse"));
    EXPECT_EQ(info.type, 112382u);
    EXPECT_EQ(info.numRecords, 0u);
    ASSERT_EQ(info.sortOrders.size(), 2u);
    EXPECT_EQ(info.sortOrders[0].GetIdent(), 3);
    EXPECT_EQ(info.sortOrders[0].GetFlags(), CCeDBProp::Sort_IgnoreCase);

    // Only the type flag is set, so the empty name and the sort count of 0 passed along must be
    // ignored and not applied; the two sort orders are checked again below.
    ASSERT_TRUE(store::SetDatabaseInfo(v.guid(), oid, store::kInfoType, {}, 7, 0, nullptr));
    ASSERT_TRUE(store::GetDatabaseInfo(v.guid(), oid, &info));
    EXPECT_EQ(info.type, 7u);
    EXPECT_EQ(info.sortOrders.size(), 2u);  // only the type changed

    ASSERT_TRUE(store::DeleteDatabase(v.guid(), oid));
    EXPECT_FALSE(store::GetDatabaseInfo(v.guid(), oid, &info));
    EXPECT_EQ(Err(), "NOT_FOUND");
}

TEST(StoreVolume, BadArgumentsAreRejected) {
    MountedVolume v;
    CCeDBProp five[5];
    EXPECT_EQ(store::CreateDatabase(v.guid(), u"", 1, 0, nullptr), 0u);
    EXPECT_EQ(Err(), "INVALID_ARGUMENT");
    // One unit over kMaxNameLength. The next line uses exactly 31 units and must succeed, which
    // pins the limit from both sides.
    EXPECT_EQ(store::CreateDatabase(v.guid(), CString(std::u16string(32, u'x')), 1, 0, nullptr), 0u);
    EXPECT_EQ(store::CreateDatabase(v.guid(), CString(std::u16string(31, u'x')), 1, 0, nullptr) != 0, true);
    // Five sort orders are one more than kMaxSortOrders, so the count alone is reason enough to
    // refuse.
    EXPECT_EQ(store::CreateDatabase(v.guid(), u"Five", 1, 5, five), 0u);
    EXPECT_EQ(Err(), "INVALID_ARGUMENT");
}

TEST(StoreVolume, EnumerationFiltersByTypeAndEnds) {
    MountedVolume v;
    CEOID a = store::CreateDatabase(v.guid(), u"A", 1, 0, nullptr);
    CEOID b = store::CreateDatabase(v.guid(), u"B", 2, 0, nullptr);
    // Shares its type with A while B lies between them, so the filtered walk has to skip an entry
    // and not merely stop early. The expected order a, b, c also relies on later databases getting
    // higher identifiers.
    CEOID c = store::CreateDatabase(v.guid(), u"C", 1, 0, nullptr);
    auto all = store::BeginEnumeration(v.guid(), 0);
    EXPECT_EQ(store::NextDatabase(all), a);
    EXPECT_EQ(store::NextDatabase(all), b);
    EXPECT_EQ(store::NextDatabase(all), c);
    EXPECT_EQ(store::NextDatabase(all), 0u);
    // Asking again past the end must keep answering 0 and not start the walk over.
    EXPECT_EQ(store::NextDatabase(all), 0u);
    store::EndEnumeration(all);
    auto ones = store::BeginEnumeration(v.guid(), 1);
    EXPECT_EQ(store::NextDatabase(ones), a);
    EXPECT_EQ(store::NextDatabase(ones), c);
    EXPECT_EQ(store::NextDatabase(ones), 0u);
    store::EndEnumeration(ones);
}

TEST(StoreVolume, ObjectStoreIsTheZeroIdentity) {
    CEGUID zero;
    CEOID oid = store::CreateDatabase(zero, u"Old", 1, 0, nullptr);
    ASSERT_NE(oid, 0u) << Err() << store::LastErrorMessage();
    EXPECT_EQ(store::VolumePath(zero), device::ObjectStoreFile());
    EXPECT_EQ(store::FindDatabase(zero, u"Old"), oid);
    // The object store can't be unmounted: the call must fail, and the lookup after it shows that
    // the store still works.
    EXPECT_FALSE(store::UnmountVolume(zero));
    EXPECT_EQ(store::FindDatabase(zero, u"Old"), oid);
}

TEST(StoreVolume, UnmountedIdentityFails) {
    CEGUID guid;
    {
        MountedVolume v;
        // The identity is copied out because v gives back its only mount at the closing brace.
        // After that the copy names no volume, though the file and its database are still on disk.
        guid = v.guid();
        ASSERT_NE(store::CreateDatabase(guid, u"A", 1, 0, nullptr), 0u);
    }
    EXPECT_EQ(store::FindDatabase(guid, u"A"), 0u);
    EXPECT_EQ(Err(), "NOT_MOUNTED");
}

struct BadFile {
    const char* name;
    std::string (*make)();  // made in the test's own device root, never at static initialisation
    const char* error;
};

class StoreMountRejects : public testing::TestWithParam<BadFile> {};

// Mounting anything that is not an intact volume fails with the reason and leaves the file as it was.
TEST_P(StoreMountRejects, LeavesFileByteIdentical) {
    device::EnsureRoot();
    auto path = device::Root() / TestFileName();
    const std::string bytes = GetParam().make();
    WriteAll(path, bytes);
    CEGUID guid;
    EXPECT_FALSE(store::MountVolume(path, &guid));
    EXPECT_EQ(Err(), GetParam().error) << store::LastErrorMessage();
    // A failed mount must not hand back the all-zero identity, or later operations through it
    // would reach the device's object store instead of failing with kNotMounted.
    EXPECT_FALSE(guid.IsObjectStore());
    EXPECT_FALSE(store::IsMounted(guid));
    EXPECT_EQ(ReadAll(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-journal"));
}

// Builds a sound SQLite database that lacks the store's own tables, so it can't be refused for a
// bad SQLite format. The connection is closed before the bytes are read, so the committed table is
// in the file.
std::string ForeignSqliteFile() {
    auto path = device::Root() / TestFileName(".foreign");
    device::EnsureRoot();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadAll(path);
}

// Makes the bytes of a real volume holding database "A" with 400 records of 200 characters, enough
// to spread over many pages. It can then cut the copy in half or damage it; the source file itself
// is not altered by that.
std::string VolumeBytes(bool truncate, bool scribble) {
    auto path = device::Root() / TestFileName(".source");
    {
        MountedVolume v(TestFileName(".source"));
        CEOID db = store::CreateDatabase(v.guid(), u"A", 1, 0, nullptr);
        TestDb t;
        t.OpenIn(v.guid(), db, nullptr);
        // Joins the 400 additions into one transaction. Declared last, it is destroyed first, so
        // the writes end before the table object goes and the volume is unmounted; the file is
        // read only after that.
        CWriteScope scope;
        for (int i = 0; i < 400; ++i) t.AddRecord(Rec({Str(1, CString(std::u16string(200, u'a' + i % 26)))}));
    }
    std::string bytes = ReadAll(path);
    if (truncate) bytes.resize(bytes.size() / 2);
    // Overwrites bytes 8192, 8289, 8386 and so on, leaving the first 8192 untouched. The file
    // still looks like a volume at its start, so the expected reason is damage and not a foreign
    // format.
    if (scribble)
        for (std::size_t i = 4096 * 2; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

// In the header_only case the explicit length 16 keeps the zero that ends SQLite's signature; 84
// more bytes bring it to 100, the length of an SQLite header, with no valid content behind it.
INSTANTIATE_TEST_SUITE_P(
    Files, StoreMountRejects,
    testing::Values(
        BadFile{"text", [] { return std::string("hello, this is not a volume\n"); }, "NOT_A_VOLUME"},
        BadFile{"zeros", [] { return std::string(8192, '\0'); }, "NOT_A_VOLUME"},
        BadFile{"header_only", [] { return std::string("SQLite format 3\0", 16) + std::string(84, '\x01'); },
                "NOT_A_VOLUME"},
        BadFile{"foreign_sqlite", ForeignSqliteFile, "NOT_A_VOLUME"},
        BadFile{"truncated", [] { return VolumeBytes(true, false); }, "CORRUPT"},
        BadFile{"scribbled", [] { return VolumeBytes(false, true); }, "CORRUPT"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// File times move in clock ticks: a file changed in the current tick is never taken as checked.
void WaitPastChangeTime(const std::filesystem::path& path) {
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Up to 200 sleeps of at least a millisecond each, so a clock that stands still fails the test
    // after a fraction of a second instead of hanging it.
    for (int i = 0; i < 200; ++i) {
        timespec tick{};
        // The coarse clock advances in ticks, like the file times it is compared with. A finer
        // clock could already read later while the current tick still equals the file's change
        // time.
        clock_gettime(CLOCK_REALTIME_COARSE, &tick);
        // Equal times are not enough. With a change time of 10 s and 4,000,000 ns, a clock showing
        // the same value keeps waiting, while 10 s and 8,000,000 ns returns.
        if (tick.tv_sec > info.st_ctim.tv_sec ||
            (tick.tv_sec == info.st_ctim.tv_sec && tick.tv_nsec > info.st_ctim.tv_nsec))
            return;
        usleep(1000);
    }
    FAIL() << "the clock did not move past the file's change time";
}

// Commits a harmless extra row through a separate SQLite connection. The volume stays intact, so
// the mount must succeed, but it may no longer rely on the earlier check.
void CommitElsewhere(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO meta(key, value) VALUES('probe', 1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Same size, same header: only the pages' bytes and the file's times change.
void ScribbleInPlace(const std::filesystem::path& path) {
    // Opening for both reading and writing keeps the existing contents; output mode alone would
    // empty the file and change its size.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    for (std::size_t at = 4096 * 2; at < std::filesystem::file_size(path); at += 97) {
        out.seekp(static_cast<std::streamoff>(at));
        out.put(static_cast<char>(0xA5));
    }
}

// One thing that may happen between the check and the mount, with what the mount must then do:
// whether it runs a full check of its own, and how it ends.
struct AfterCheck {
    const char* name;
    void (*between)(const std::filesystem::path& volume);
    bool checkedAgain;
    const char* error;  // "" when the mount succeeds
};

class StoreCheckThenMount : public testing::TestWithParam<AfterCheck> {};

// The mount right after a passing check of the same, unchanged file takes the check's word; anything
// that happens to the file in between makes it check again, and a damaged file is still refused.
TEST_P(StoreCheckThenMount, ChecksAgainOnlyWhenTheFileMayHaveChanged) {
    device::EnsureRoot();
    const auto path = device::Root() / TestFileName();
    WriteAll(path, VolumeBytes(false, false));
    // Must come before the check. A file whose last change falls in the tick the check starts in
    // is not accepted as checked, and the unchanged case would then see a second check.
    WaitPastChangeTime(path);
    std::string why;
    ASSERT_EQ(store::CheckVolumeFile(path, &why), store::Error::kNone) << why;
    GetParam().between(path);

    // Read after the step in between, because some cases mount volumes themselves and add to the
    // count. The difference then belongs to the one mount under test: 1 when it checked, 0 when it
    // relied on the earlier check.
    const std::uint64_t checksBefore = store::FullChecksRun();
    CEGUID guid;
    const bool mounted = store::MountVolume(path, &guid);
    EXPECT_EQ(store::FullChecksRun() - checksBefore, GetParam().checkedAgain ? 1u : 0u);
    if (*GetParam().error) {
        EXPECT_FALSE(mounted);
        EXPECT_EQ(Err(), GetParam().error) << store::LastErrorMessage();
    } else {
        ASSERT_TRUE(mounted) << store::LastErrorMessage();
        // Finding "A" shows that the original contents are reachable, and not just that some
        // volume was mounted.
        EXPECT_NE(store::FindDatabase(guid, u"A"), 0u);
        store::UnmountVolume(guid);
    }
}

// Damaged at once after its check (on kernels whose file times move in ticks of milliseconds, within
// the tick the check began in), a file is still checked again and refused.
TEST(StoreCheckThenMount, AFileChangedInTheTickOfItsCheckIsCheckedAgain) {
    device::EnsureRoot();
    const auto path = device::Root() / TestFileName();
    const std::string bytes = VolumeBytes(false, false);
    for (int round = 0; round < 5; ++round) {
        // Restores the intact bytes, since the previous round left the file damaged. There is
        // deliberately no wait for the clock here: the check should start as close to this write
        // as possible, and repeating the round varies where the tick boundary falls.
        WriteAll(path, bytes);
        std::string why;
        ASSERT_EQ(store::CheckVolumeFile(path, &why), store::Error::kNone) << why;
        ScribbleInPlace(path);
        CEGUID guid;
        EXPECT_FALSE(store::MountVolume(path, &guid)) << "round " << round;
        EXPECT_EQ(Err(), "CORRUPT");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreCheckThenMount,
    testing::Values(AfterCheck{"unchanged", [](const std::filesystem::path&) {}, false, ""},
                    AfterCheck{"commit_by_another_connection", CommitElsewhere, true, ""},
                    AfterCheck{"overwritten_in_place", ScribbleInPlace, true, "CORRUPT"},
                    AfterCheck{"replaced_by_a_copy",
                               [](const std::filesystem::path& p) {
                                   // The copy exists beside the original before it is renamed over
                                   // it, so the path ends up naming a different file with equal
                                   // bytes. Matching contents and size must not be enough to skip
                                   // the check.
                                   const auto copy = p.string() + ".copy";
                                   std::filesystem::copy_file(p, copy);
                                   std::filesystem::rename(copy, p);
                               },
                               true, ""},
                    AfterCheck{"a_journal_beside_it",
                               [](const std::filesystem::path& p) { WriteAll(p.string() + "-journal", ""); },
                               true, ""},
                    AfterCheck{"mounted_once_already",
                               [](const std::filesystem::path& p) {
                                   // This first mount uses up the passing check, so the second
                                   // mount of the same file has to check for itself.
                                   CEGUID first;
                                   ASSERT_TRUE(store::MountVolume(p, &first));
                                   store::UnmountVolume(first);
                               },
                               true, ""},
                    AfterCheck{"another_file_opened_first",
                               [](const std::filesystem::path& p) {
                                   // The check only serves the mount that opens a file next.
                                   // Opening another volume in between uses up that chance, even
                                   // though the checked file was never touched.
                                   CEGUID other;
                                   ASSERT_TRUE(store::MountVolume(p.string() + ".other", &other));
                                   store::UnmountVolume(other);
                               },
                               true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A write stores its database's last-modified time; one within the second this connection last stored it
// may skip storing the same value again, but never after anything else has written or a write was rolled
// back. Each case sets the stored time to a day long past, by another connection or inside a scope that
// is then abandoned, and the next write must store the current time again.
struct BetweenWrites {
    const char* name;
    void (*apply)(const std::filesystem::path& file, CEOID database, TestDb& table);
};

// Sets the stored time to automation day 1.0, which is 31 December 1899, through a connection of
// its own. The open flags leave out creation, so a wrong path fails instead of making a new file.
void SetModifiedElsewhere(const std::filesystem::path& file, CEOID database, TestDb&) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const std::string sql = "UPDATE dbs SET modified=1.0 WHERE oid=" + std::to_string(database);
    EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

void WriteThenAbandon(const std::filesystem::path& file, CEOID database, TestDb& table) {
    SetModifiedElsewhere(file, database, table);
    // Opened only after the outside update has finished and its connection is closed, so the two
    // writers don't overlap. Rolling back then returns the stored time to 1.0. A store that still
    // remembered having written the current time would wrongly skip it on the next write.
    store::CWriteScope scope;
    ASSERT_NE(table.AddRecord(Rec({ULong(1, 9)})), 0u);  // stores the time, then rolled back
    scope.Abandon();
}

class StoreModifiedTime : public testing::TestWithParam<BetweenWrites> {};

TEST_P(StoreModifiedTime, IsStoredAgainAfterAnyOtherChange) {
    MountedVolume v;
    ASSERT_TRUE(v.ok()) << Err();
    const CEOID database = store::CreateDatabase(v.guid(), u"T", 1, 0, nullptr);
    TestDb table;
    ASSERT_TRUE(table.OpenIn(v.guid(), database, nullptr));
    const CEOID first = table.AddRecord(Rec({ULong(1, 1)}));
    ASSERT_NE(first, 0u);
    store::DatabaseInfo info;
    ASSERT_TRUE(store::GetDatabaseInfo(v.guid(), database, &info));
    const double stored = info.lastModified;
    // Day 46000 is 9 December 2025, so the bound holds on a clock set later than that and rules
    // out both 0 and the 1.0 used below.
    EXPECT_GT(stored, 46000.0);  // a date of this century, in automation days

    GetParam().apply(v.path(), database, table);
    ASSERT_TRUE(store::GetDatabaseInfo(v.guid(), database, &info));
    // Confirms that the case did its work before the real test starts: the outside value is
    // visible through this mount, and in the rollback case the abandoned write left no trace.
    EXPECT_EQ(info.lastModified, 1.0);
    // WriteCurrent needs the cursor on a record, so the first one is sought again after whatever
    // the case did with the table.
    ASSERT_TRUE(table.SeekToOid(first));
    ASSERT_TRUE(table.WriteCurrent(Rec({ULong(1, 2)})));
    ASSERT_TRUE(store::GetDatabaseInfo(v.guid(), database, &info));
    // Equality is allowed because both writes may fall within the same second. If the store were
    // skipped, the value would still be 1.0, far below the first stored time.
    EXPECT_GE(info.lastModified, stored);

    // Unchanged since, another write in the same second stores nothing new, and the time stays.
    ASSERT_NE(table.AddRecord(Rec({ULong(1, 3)})), 0u);
    store::DatabaseInfo after;
    ASSERT_TRUE(store::GetDatabaseInfo(v.guid(), database, &after));
    // Holds whether the second write skipped storing the time or a new second had begun and it
    // stored a later one; what it excludes is a time that goes backwards.
    EXPECT_GE(after.lastModified, info.lastModified);
}

INSTANTIATE_TEST_SUITE_P(Changes, StoreModifiedTime,
                         testing::Values(BetweenWrites{"another_connection_writes", SetModifiedElsewhere},
                                         BetweenWrites{"a_write_is_rolled_back", WriteThenAbandon}),
                         [](const testing::TestParamInfo<BetweenWrites>& info) { return info.param.name; });
