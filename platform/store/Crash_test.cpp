// Crash safety: a child process writes durably and reports every write the store said it had done;
// it is killed (SIGKILL) at random moments, and afterwards every reported write is there, no half of
// an atomic pair is, and SQLite's integrity check passes. TERMWISE_CRASH_ITERATIONS sets the number of
// kills (200 by default; the long run uses thousands).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Mounts.h"
#include "StoreTestUtil.h"
#include "WriteScope.h"
#include "TestRoot.h"

using namespace store_testing;

namespace {

using termwise_testing::ReadFile;

constexpr DWORD kMarker = 0xFFFFFFFFu;     // value of property 1 of the one record that is rewritten
constexpr DWORD kMarkerBit = 0x80000000u;  // a report with this bit: the marker holds at least the rest

constexpr DWORD kReady = 0x7FFFFFFEu;  // the writer has mounted and starts writing
const CCeDBProp kSort(1, CCeDBProp::Type_ULong);

// The writer: never returns; reports each durable write on `fd`.
[[noreturn]] void Writer(const std::filesystem::path& path, DWORD next, int fd) {
    CEGUID guid;
    TestDb db;
    if (!store::MountVolume(path, &guid) || !db.OpenIn(guid, store::FindDatabase(guid, u"Log"), &kSort))
        _exit(3);
    auto report = [&](DWORD v) {
        if (write(fd, &v, sizeof v) != sizeof v) _exit(4);
    };
    report(kReady);
    for (int i = 0;; ++i) {
        DWORD v = next;
        next += 2;
        if (i % 3 == 0) {
            if (!db.AddRecord(Rec({ULong(1, v), Str(2, u"a value to make the record longer")}))) _exit(5);
            report(v);
        } else if (i % 3 == 1) {
            CWriteScope pair;  // both records or neither
            if (!db.AddRecord(Rec({ULong(1, v), ULong(4, v)})) ||
                !db.AddRecord(Rec({ULong(1, v + 1), ULong(4, v)})))
                _exit(6);
            if (!pair.Commit()) _exit(7);
            report(v);
            report(v + 1);
        } else {
            if (!db.SeekToFirstEqual(ULong(1, kMarker)) || !db.WriteCurrent(Rec({ULong(3, v)}))) _exit(8);
            report(v | kMarkerBit);
        }
    }
}

std::string IntegrityCheck(const std::filesystem::path& path) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &stmt, nullptr);
    std::string result;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return result;
}

TEST(StoreCrash, KilledWriterLosesNoReportedWrite) {
    int iterations = 200;
    if (const char* env = std::getenv("TERMWISE_CRASH_ITERATIONS")) iterations = std::max(1, std::atoi(env));
    auto path = device::Root() / TestFileName();
    {
        MountedVolume v(TestFileName());
        ASSERT_TRUE(v.ok());
        CEOID db = store::CreateDatabase(v.guid(), u"Log", 1, 1, &kSort);
        TestDb t;
        ASSERT_TRUE(t.OpenIn(v.guid(), db, &kSort));
        ASSERT_TRUE(t.AddRecord(Rec({ULong(1, kMarker), ULong(3, 0)})));
    }  // nothing of the store stays open across fork

    std::mt19937 rng(12345);
    std::set<DWORD> reported;
    DWORD markerAtLeast = 0;
    DWORD next = 0;
    for (int round = 0; round < iterations; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            Writer(path, next, fds[1]);
        }
        close(fds[1]);
        // Most kills land while the writer writes; every fourth may also hit its mount (and the
        // recovery of the journal the previous kill left).
        DWORD v;
        if (round % 4 != 0) {
            ASSERT_EQ(read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed with " << WEXITSTATUS(status);
        while (read(fds[0], &v, sizeof v) == sizeof v) {
            if (v == kReady) continue;
            if (v & kMarkerBit)
                markerAtLeast = std::max(markerAtLeast, v & ~kMarkerBit);
            else
                reported.insert(v);
            next = std::max(next, (v & ~kMarkerBit) + 2);
        }
        close(fds[0]);
        next += 1000;  // values of writes the child began but did not report are never reused

        MountedVolume vol(TestFileName());
        ASSERT_TRUE(vol.ok()) << "round " << round << ": " << Err() << " " << store::LastErrorMessage();
        TestDb t;
        ASSERT_TRUE(t.OpenIn(vol.guid(), store::FindDatabase(vol.guid(), u"Log"), &kSort));
        std::set<DWORD> present;
        std::map<DWORD, int> pairs;
        DWORD marker = 0;
        for (BOOL on = t.SeekToFirst(); on; on = t.SeekToNext()) {
            CCeDBRecord r;
            ASSERT_TRUE(t.ReadCurrent(r));
            DWORD value = r.Find(1)->GetULong();
            if (value == kMarker)
                marker = r.Find(3)->GetULong();
            else
                present.insert(value);
            if (const CCeDBProp* pair = r.Find(4)) ++pairs[pair->GetULong()];
        }
        for (DWORD want : reported)
            ASSERT_TRUE(present.count(want)) << "round " << round << ": lost " << want;
        for (auto& [id, count] : pairs) ASSERT_EQ(count, 2) << "round " << round << ": half a pair " << id;
        ASSERT_GE(marker, markerAtLeast) << "round " << round;
        ASSERT_EQ(IntegrityCheck(path), "ok") << "round " << round;
    }
    EXPECT_GT(reported.size(), static_cast<std::size_t>(iterations) / 4);  // the writer did get work done
}

}  // namespace

namespace {

// A writer killed inside an open write scope leaves a hot journal: the next mount rolls it back (the
// scope's records are gone, earlier ones stay); beside a file that is not a volume the same journal is
// left alone and so is the file.
TEST(StoreCrash, HotJournalIsRolledBackOnlyForAVolume) {
    auto path = device::Root() / TestFileName();
    CEOID db = 0;
    {
        MountedVolume v(TestFileName());
        db = store::CreateDatabase(v.guid(), u"Log", 1, 1, &kSort);
        TestDb t;
        ASSERT_TRUE(t.OpenIn(v.guid(), db, &kSort));
        ASSERT_TRUE(t.AddRecord(Rec({ULong(1, 1)})));
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        CEGUID guid;
        TestDb t;
        if (!store::MountVolume(path, &guid) || !t.OpenIn(guid, db, &kSort)) _exit(3);
        // A tiny page cache makes the open transaction spill into the file, which first syncs the
        // journal: from then on the journal is hot (a journal never synced is ignored by SQLite).
        sqlite3_exec(store::FindVolume(guid)->Db(), "PRAGMA cache_size=2", nullptr, nullptr, nullptr);
        CWriteScope scope;
        for (DWORD i = 2; i < 400; ++i)
            if (!t.AddRecord(Rec({ULong(1, i), Str(2, u"uncommitted")}))) _exit(4);
        char ready = 'r';
        if (write(fds[1], &ready, 1) != 1) _exit(5);
        pause();
        _exit(6);
    }
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    auto journal = std::filesystem::path(path.string() + "-journal");
    ASSERT_TRUE(std::filesystem::exists(journal));
    ASSERT_NE(ReadFile(journal).substr(0, 8), std::string(8, '\0'));  // hot: the journal was synced

    // Beside a file that is not a volume, the journal is not touched.
    auto other = device::Root() / TestFileName(".other");
    {
        std::ofstream out(other, std::ios::binary);
        out << "not a volume at all, though a journal lies beside it";
    }
    std::filesystem::copy_file(journal, other.string() + "-journal");
    std::string otherBytes = ReadFile(other), journalBytes = ReadFile(journal);
    CEGUID guid;
    EXPECT_FALSE(store::MountVolume(other, &guid));
    EXPECT_EQ(Err(), "NOT_A_VOLUME");
    EXPECT_EQ(ReadFile(other), otherBytes);
    EXPECT_EQ(ReadFile(other.string() + "-journal"), journalBytes);

    MountedVolume v(TestFileName());
    ASSERT_TRUE(v.ok()) << Err() << " " << store::LastErrorMessage();
    EXPECT_FALSE(std::filesystem::exists(journal));
    TestDb t;
    ASSERT_TRUE(t.OpenIn(v.guid(), db, &kSort));
    std::vector<DWORD> values;
    for (BOOL on = t.SeekToFirst(); on; on = t.SeekToNext()) {
        CCeDBRecord r;
        ASSERT_TRUE(t.ReadCurrent(r));
        values.push_back(r.Find(1)->GetULong());
    }
    EXPECT_EQ(values, std::vector<DWORD>{1});
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

}  // namespace
