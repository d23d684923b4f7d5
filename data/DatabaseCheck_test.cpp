/*
 * Checks that looking at the database gives the right state and reason and changes nothing on
 * disk. A table of cases each prepares a device root and yields the path to store in the registry;
 * one parameterized test takes snapshots, runs both entry points and compares the files
 * afterwards. Three separate tests cover handing a mounted volume from one thread to another, a
 * registry that cannot be parsed and a read-only volume. The temporary root has to exist before a
 * helper writes the registry or a volume, since both go into it.
 */
#include "DatabaseCheck.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "CeDatabaseEx.h"
#include "DeviceRoot.h"
#include "Registry.h"
#include "Store.h"
#include "TestRoot.h"

namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string, just like an empty file, so comparing two results
// cannot show that an empty file was created. A folder gets a fixed marker instead of being opened
// as a stream.
std::string Slurp(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "<folder>";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A failed ASSERT returns from this helper only; the calling test records the failure and runs on.
void PointDatabasePath(const std::string& path) {
    registry::Key key;
    ASSERT_TRUE(registry::CreateKey(registry::Hive::kCurrentUser, u"Software\\Termwise", &key));
    ASSERT_TRUE(registry::WriteString(key, u"DatabasePath", CString(path)));
}

// The volume is unmounted again, so this helper leaves no hold of its own behind when the check
// runs. The TWCourse database is the one the hand-over test looks up later.
void MakeVolume(const fs::path& path) {
    CEGUID guid;
    ASSERT_TRUE(store::MountVolume(path, &guid));
    ASSERT_NE(store::CreateDatabase(guid, u"TWCourse", 0, 0, nullptr), 0u);
    store::UnmountVolume(guid);
}

// The result is a well-formed SQLite file, so it can be turned down only for lacking what the
// store puts in its own volumes.
void MakeForeignSqlite(const fs::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

struct Case {
    // Also the source of the test's name, so it must stay unique once everything but letters and
    // digits is dropped.
    const char* what;
    // Prepares the device root and returns the DatabasePath value to point at.
    std::function<std::string(const fs::path& root, const fs::path& outside)> prepare;
    DatabaseState state;
    const char* inMessage;  // a part of the message; empty for kUsable
};

// Each case uses the name Termwise.db, because the test reads that file in the root and looks for
// the name in each message that is not for a usable volume.
const Case kCases[] = {
    {"a volume of this system",
     [](const fs::path& r, const fs::path&) {
         MakeVolume(r / "Termwise.db");
         return (r / "Termwise.db").string();
     },
     DatabaseState::kUsable, ""},
    {"no file", [](const fs::path& r, const fs::path&) { return (r / "Termwise.db").string(); },
     DatabaseState::kMissing, "no database"},
    {"an empty file",
     [](const fs::path& r, const fs::path&) {
         Write(r / "Termwise.db", "");
         return (r / "Termwise.db").string();
     },
     DatabaseState::kEmpty, "empty file"},
    {"random bytes",
     [](const fs::path& r, const fs::path&) {
         // Not being empty, the file gets past the size check and is judged by its content.
         Write(r / "Termwise.db", std::string(5000, '\x5a'));
         return (r / "Termwise.db").string();
     },
     DatabaseState::kUnusable, "not a database"},
    {"another program's SQLite file",
     [](const fs::path& r, const fs::path&) {
         MakeForeignSqlite(r / "Termwise.db");
         return (r / "Termwise.db").string();
     },
     DatabaseState::kUnusable, "not a volume"},
    {"a truncated volume",
     [](const fs::path& r, const fs::path&) {
         MakeVolume(r / "Termwise.db");
         // Only the file name is expected in the message, so the case does not depend on which
         // damage is found first in the remaining half.
         fs::resize_file(r / "Termwise.db", fs::file_size(r / "Termwise.db") / 2);
         return (r / "Termwise.db").string();
     },
     DatabaseState::kUnusable, "Termwise.db"},
    {"a folder",
     [](const fs::path& r, const fs::path&) {
         fs::create_directory(r / "Termwise.db");
         return (r / "Termwise.db").string();
     },
     DatabaseState::kUnusable, "not a regular file"},
    {"a missing folder",
     [](const fs::path& r, const fs::path&) { return (r / "gone" / "Termwise.db").string(); },
     DatabaseState::kUnusable, "does not exist"},
    {"a relative path to a volume",
     [](const fs::path& r, const fs::path&) {
         MakeVolume(r / "Termwise.db");
         return std::string("Termwise.db");
     },
     DatabaseState::kUsable, ""},
    {"a dangling symbolic link out of the root",
     [](const fs::path& r, const fs::path& o) {
         // The target does not exist, so the link has to be read rather than followed; a mount
         // through it would create the file outside the root.
         fs::create_symlink(o / "elsewhere.db", r / "Termwise.db");
         return (r / "Termwise.db").string();
     },
     DatabaseState::kUnusable, "outside the device root"},
    {"a symbolic link to a volume out of the root",
     [](const fs::path& r, const fs::path& o) {
         // The target is a good volume here, which leaves its location as the only ground for
         // refusal.
         MakeVolume(o / "elsewhere.db");
         fs::create_symlink(o / "elsewhere.db", r / "Termwise.db");
         return (r / "Termwise.db").string();
     },
     DatabaseState::kUnusable, "outside the device root"},
    {"a dangling symbolic link inside the root",
     [](const fs::path& r, const fs::path&) {
         // The link passes the location check, and with no file behind it the volume check reports
         // not found, hence kMissing rather than kUnusable.
         fs::create_symlink(r / "real.db", r / "Termwise.db");
         return (r / "Termwise.db").string();
     },
     DatabaseState::kMissing, "no database"},
};

class DatabaseCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(DatabaseCheckTest, SaysWhyAndLeavesEveryFileAsItWas) {
    const Case& c = GetParam();
    termwise_testing::ScopedTestRoot outsideRoot;  // a folder outside the device root
    // Made second so that this root is the one in force when the case is prepared.
    termwise_testing::ScopedTestRoot deviceRoot;
    const fs::path root = deviceRoot.path();
    const fs::path outside = outsideRoot.path();
    PointDatabasePath(c.prepare(root, outside));
    // Snapshots come after the preparation, so any later difference is the work of the check.
    const std::string registryBefore = Slurp(device::RegistryFile());
    const std::string fileBefore = Slurp(root / "Termwise.db");
    const std::string outsideBefore = Slurp(outside / "elsewhere.db");

    CString message;
    EXPECT_EQ(CheckDatabase(&message), c.state) << message.ToUtf8();
    // An empty inMessage is found at position 0, so this line demands nothing of the message for
    // usable cases.
    EXPECT_NE(message.ToUtf8().find(c.inMessage), std::string::npos) << message.ToUtf8();
    if (c.state != DatabaseState::kUsable) {
        EXPECT_NE(message.ToUtf8().find("Termwise.db"), std::string::npos);
    }
    // The start-up form mounts a usable volume ahead, and nothing else.
    CString again;
    // Starts out filled, so the unusable cases also prove that an old mount is cleared.
    std::unique_ptr<CCeMount> ahead = std::make_unique<CCeMount>();
    EXPECT_EQ(CheckAndMountDatabase(&again, &ahead), c.state);
    EXPECT_EQ(again.ToUtf8(), message.ToUtf8());
    EXPECT_EQ(ahead != nullptr, c.state == DatabaseState::kUsable);
    if (ahead) {
        EXPECT_TRUE(store::IsMounted(*ahead->GetCeGuid()));
    }
    // The mount is released before the files are compared, so they are seen in the state a closed
    // volume leaves.
    ahead.reset();

    EXPECT_EQ(Slurp(device::RegistryFile()), registryBefore);
    EXPECT_EQ(Slurp(root / "Termwise.db"), fileBefore);
    EXPECT_EQ(Slurp(outside / "elsewhere.db"), outsideBefore);
    // Needed because a newly created empty file would pass the comparison above.
    EXPECT_FALSE(fs::exists(outside / "elsewhere.db") && outsideBefore.empty()) << "created outside the root";
    EXPECT_FALSE(fs::exists(root / "Termwise.db-journal"));
}

// GoogleTest rejects spaces and punctuation in parameter names; "no file" becomes "nofile".
INSTANTIATE_TEST_SUITE_P(Damaged, DatabaseCheckTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

TEST(DatabaseCheck, TheVolumeMountedAheadOnAnotherThreadServesTheFirstTableAndGoesWithIt) {
    termwise_testing::ScopedTestRoot deviceRoot;
    const fs::path file = device::Root() / "Termwise.db";
    MakeVolume(file);
    PointDatabasePath(file.string());

    std::unique_ptr<CCeMount> ahead;
    DatabaseState state = DatabaseState::kUnusable;
    CString message;
    // Joining at once makes the thread's writes to the three captured variables visible here
    // without a lock.
    std::thread([&] { state = CheckAndMountDatabase(&message, &ahead); }).join();
    ASSERT_EQ(state, DatabaseState::kUsable) << message.ToUtf8();
    ASSERT_TRUE(ahead);

    CCeMount first;
    first.MountPath(CString(file.string()));
    EXPECT_EQ(*first.GetCeGuid(), *ahead->GetCeGuid()) << "mounted a second time";
    // A copy, since the value is still needed after the mount is gone.
    const CEGUID volume = *first.GetCeGuid();
    // Dropping the early hold must not close the volume while the first table's mount remains; the
    // later Unmount gives up the last one.
    ahead.reset();
    ASSERT_TRUE(store::IsMounted(volume));
    EXPECT_NE(store::FindDatabase(volume, u"TWCourse"), 0u);
    first.Unmount();
    EXPECT_FALSE(store::IsMounted(volume));
}

TEST(DatabaseCheck, ADamagedRegistryIsNamed) {
    termwise_testing::ScopedTestRoot deviceRoot;  // the damaged registry must not outlive the test
    // The value lacks the quotes of a string, so parsing fails and the check stops before it asks
    // for a path.
    Write(device::RegistryFile(),
          "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"DatabasePath\"=oops\n");
    const std::string before = Slurp(device::RegistryFile());
    CString message;
    EXPECT_EQ(CheckDatabase(&message), DatabaseState::kUnusable);
    EXPECT_NE(message.ToUtf8().find("registry.reg"), std::string::npos) << message.ToUtf8();
    EXPECT_NE(message.ToUtf8().find("DAMAGED"), std::string::npos) << message.ToUtf8();
    EXPECT_EQ(Slurp(device::RegistryFile()), before);
}

TEST(DatabaseCheck, AReadOnlyVolumeIsRefused) {
    // For the superuser access() grants writing whatever the mode bits say, so the refusal would
    // not occur.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes read-only files";
    termwise_testing::ScopedTestRoot deviceRoot;
    const fs::path file = device::Root() / "Termwise.db";
    MakeVolume(file);
    PointDatabasePath(file.string());
    // Replaces the whole mode with 0400: the content can still be read and accepted, and the write
    // test then fails.
    fs::permissions(file, fs::perms::owner_read);
    CString message;
    EXPECT_EQ(CheckDatabase(&message), DatabaseState::kUnusable);
    EXPECT_NE(message.ToUtf8().find("cannot be written"), std::string::npos) << message.ToUtf8();
}

}  // namespace
