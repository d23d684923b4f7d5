// Write scopes: one transaction per volume from the outermost construction to its end; and two
// processes writing one volume without lost updates.
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StoreTestUtil.h"
#include "WriteScope.h"

using namespace store_testing;

namespace {

// Records of the volume as another process sees them (its own connection).
long long CommittedRecords(const std::filesystem::path& path) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "SELECT count(*) FROM records", -1, &stmt, nullptr);
    long long n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return n;
}

class WriteScopeTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_vol.ok());
        m_dbOid = store::CreateDatabase(m_vol.guid(), u"T", 1, 0, nullptr);
        ASSERT_TRUE(m_db.OpenIn(m_vol.guid(), m_dbOid, nullptr));
    }
    long long Committed() { return CommittedRecords(m_vol.path()); }
    MountedVolume m_vol;
    CEOID m_dbOid = 0;
    TestDb m_db;
};

TEST_F(WriteScopeTest, NothingIsVisibleToOthersUntilTheOutermostScopeEnds) {
    {
        CWriteScope outer;
        EXPECT_TRUE(CWriteScope::Active());
        m_db.AddRecord(Rec({ULong(1, 1)}));
        {
            CWriteScope inner;
            m_db.AddRecord(Rec({ULong(1, 2)}));
        }
        EXPECT_EQ(Committed(), 0);
        // This process reads its own writes meanwhile.
        ASSERT_TRUE(m_db.SeekToFirst());
        ASSERT_TRUE(m_db.SeekToNext());
    }
    EXPECT_FALSE(CWriteScope::Active());
    EXPECT_EQ(Committed(), 2);
}

TEST_F(WriteScopeTest, AbandonInAnyScopeRollsBackTheWholeNest) {
    m_db.AddRecord(Rec({ULong(1, 1)}));
    {
        CWriteScope outer;
        m_db.AddRecord(Rec({ULong(1, 2)}));
        CWriteScope inner;
        ASSERT_TRUE(store::SetDatabaseInfo(m_vol.guid(), m_dbOid, store::kInfoType, {}, 99, 0, nullptr));
        inner.Abandon();
    }
    EXPECT_EQ(Committed(), 1);
    store::DatabaseInfo info;
    ASSERT_TRUE(store::GetDatabaseInfo(m_vol.guid(), m_dbOid, &info));
    EXPECT_EQ(info.type, 1u);
    // The next scope starts clean.
    {
        CWriteScope again;
        m_db.AddRecord(Rec({ULong(1, 3)}));
        EXPECT_TRUE(again.Commit());
    }
    EXPECT_EQ(Committed(), 2);
}

TEST_F(WriteScopeTest, AFailedOperationInsideAScopeLeavesNothingBehind) {
    {
        CWriteScope scope;
        m_db.AddRecord(Rec({ULong(1, 1)}));
        EXPECT_EQ(store::CreateDatabase(m_vol.guid(), u"T", 1, 0, nullptr), 0u);  // name taken
        EXPECT_EQ(Err(), "EXISTS");
    }
    EXPECT_EQ(Committed(), 1);
    CEOID next = store::CreateDatabase(m_vol.guid(), u"U", 1, 0, nullptr);
    EXPECT_NE(next, 0u);
}

TEST_F(WriteScopeTest, UnmountInsideAScopeClosesAfterTheCommit) {
    CEGUID again;
    ASSERT_TRUE(store::MountVolume(m_vol.path(), &again));  // a second mount, released in the scope
    {
        CWriteScope scope;
        m_db.AddRecord(Rec({ULong(1, 1)}));
        ASSERT_TRUE(store::UnmountVolume(again));
        ASSERT_TRUE(store::UnmountVolume(again));  // the last mount: closes at the scope's end
        EXPECT_FALSE(store::IsMounted(again));
        EXPECT_FALSE(m_db.AddRecord(Rec({ULong(1, 2)})));
        EXPECT_EQ(Err(), "NOT_MOUNTED");
    }
    EXPECT_EQ(Committed(), 1);
    EXPECT_FALSE(std::filesystem::exists(m_vol.path().string() + "-journal"));
}

// Runs `work` in `n` child processes at once; true when every child exited with 0.
template <typename F>
bool InChildren(int n, F work) {
    std::vector<pid_t> children;
    for (int i = 0; i < n; ++i) {
        pid_t pid = fork();
        if (pid == 0) _exit(work(i));
        children.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

// Two processes increment one counter record (read, add one, write back inside a write scope) and add
// records; no increment and no object identifier is lost or handed out twice.
TEST(StoreTwoProcesses, CountersAndObjectIdentifiersLoseNoUpdate) {
    auto path = device::Root() / TestFileName();
    constexpr int kRounds = 50;
    CEOID counterDb = 0, recordsDb = 0;
    {
        MountedVolume v(TestFileName());
        counterDb = store::CreateDatabase(v.guid(), u"Counter", 2, 0, nullptr);
        recordsDb = store::CreateDatabase(v.guid(), u"Records", 1, 0, nullptr);
        TestDb c;
        c.OpenIn(v.guid(), counterDb, nullptr);
        c.AddRecord(Rec({ULong(0, 0)}));
    }  // nothing of the store stays open across fork
    bool ok = InChildren(2, [&](int child) {
        CEGUID guid;
        if (!store::MountVolume(path, &guid)) return 10;
        TestDb counter, records;
        if (!counter.OpenIn(guid, counterDb, nullptr) || !records.OpenIn(guid, recordsDb, nullptr)) return 11;
        for (int i = 0; i < kRounds; ++i) {
            CWriteScope scope;
            CCeDBRecord r;
            if (!counter.SeekToFirst() || !counter.ReadCurrent(r)) return 12;
            r.props[0].SetULong(r.props[0].GetULong() + 1);
            if (!counter.WriteCurrent(r)) return 13;
            if (!records.AddRecord(Rec({ULong(1, static_cast<DWORD>(child))}))) return 14;
            if (!scope.Commit()) return 15;
        }
        return 0;
    });
    ASSERT_TRUE(ok);
    MountedVolume v(TestFileName());
    TestDb counter, records;
    ASSERT_TRUE(counter.OpenIn(v.guid(), counterDb, nullptr));
    ASSERT_TRUE(counter.SeekToFirst());
    CCeDBRecord r;
    ASSERT_TRUE(counter.ReadCurrent(r));
    EXPECT_EQ(r.props[0].GetULong(), 2u * kRounds);
    ASSERT_TRUE(records.OpenIn(v.guid(), recordsDb, nullptr));
    std::set<CEOID> oids;
    for (BOOL on = records.SeekToFirst(); on; on = records.SeekToNext()) oids.insert(records.GetCurrentOid());
    EXPECT_EQ(oids.size(), 2u * kRounds);
}

}  // namespace
