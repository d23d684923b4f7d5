/*
 * Runs the create, delete and self-registration calls against real files and checks the tables,
 * files, registry keys and messages they leave. CreateDatabase ends with the shared mount
 * unmounted, so tests mount the volume again before reading it. Expected records are texts of
 * number:value pairs, one for each property shown, with property 200 holding the record
 * identifier. A null mount stands for the object store, where the earlier version's tables live.
 * Tests that need a library first copy a built one into the installation folder; the refusal tests
 * swap in a message hook and count what it collects.
 */
#include "DatabaseLifecycle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DeviceRoot.h"
#include "MessageBox.h"
#include "Module.h"
#include "PropDefaults.h"
#include "Registry.h"
#include "VolumeTest.h"

using namespace termwise_testing;
using namespace tabledefaults;

namespace {

// The order matches AllTables::InConstructionOrder. The list is kept by hand, so a table class
// added there is checked here only once its name is added too. The identifier counter is not a
// table class and is checked separately.
const char16_t* const kTableNames[] = {
    u"TWAppState",      u"TWBuilding",    u"TWCourse",           u"TWCourseOrder",
    u"TWCoursework",    u"TWCwTypeOrder", u"TWCourseworkType",   u"TWGradingPolicyGrade",
    u"TWGradingPolicy", u"TWInstructor",  u"TWTextbookOrder",    u"TWTextbook",
    u"TWTime",          u"TWViewTab",     u"TWCourseInstructor", u"TWInstitution",
    u"TWOutlook",       u"TWPastGPA",     u"TWSemester"};

// What SeedGradeScale writes: property 0 is the grade's index, 1 its points and 2 its name.
// Identifiers start at 6 because five records are seeded before the scale, so grade i gets 6 + i:
// "B" is index 4, worth 3 points, record 10.
const char* const kSeededScale[] = {
    "0:0 1:4 2:\"A+\" 200:6",  "0:1 1:4 2:\"A\" 200:7",   "0:2 1:4 2:\"A-\" 200:8",
    "0:3 1:3 2:\"B+\" 200:9",  "0:4 1:3 2:\"B\" 200:10",  "0:5 1:3 2:\"B-\" 200:11",
    "0:6 1:2 2:\"C+\" 200:12", "0:7 1:2 2:\"C\" 200:13",  "0:8 1:2 2:\"C-\" 200:14",
    "0:9 1:1 2:\"D+\" 200:15", "0:10 1:1 2:\"D\" 200:16", "0:11 1:1 2:\"D-\" 200:17"};

// The skip text of tests whose library would be copied to a folder that CreateDatabase does not
// look in.
const char* const kCachedInstallPath = "installation path cached by an earlier test of this process";

// The identifier the next new record of any table receives.
DWORD NextRecordID() {
    // This adds a semester record and uses up an identifier, so a test must check the semester
    // table and the counter's other effects before calling it.
    return AddTo<CSemesterTable>([](CSemesterTable&) {});
}

// Adds the installing of libraries to the volume fixture. A test that gets false from Install must
// skip, since CreateDatabase would run without the library and the expectations would fail for the
// wrong reason.
class LifecycleTest : public VolumeTest {
  protected:
    // False when libraries cannot be installed where the data library looks (see InstallFolderInUse).
    bool Install(const std::filesystem::path& builtLibrary, const std::filesystem::path& installedAs) {
        if (!InstallFolderInUse()) return false;
        // Overwriting lets a test replace a library left under the same name; a failed copy throws
        // and so fails the test.
        std::filesystem::copy_file(builtLibrary, installedAs,
                                   std::filesystem::copy_options::overwrite_existing);
        return true;
    }
    std::filesystem::path Installed(const char* windowsName) {
        // The same mapping as InstalledFile in the lifecycle code, so the copy gets the very name
        // that code looks for.
        return m_installFolder / module::MapFileName(windowsName);
    }
};

// The identifiers follow the seeding order: application state 1, view tabs 2 to 5, grades 6 to 17,
// past GPA 18. Reordering the seeding steps in CreateChecked, or adding a default record, changes
// the numbers expected here.
TEST_F(LifecycleTest, FreshDatabaseHoldsEveryTableAndTheDefaultsAsRecords1To18) {
    EXPECT_EQ(CreateDatabase(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_databaseFile));
    Remount();

    for (const char16_t* name : kTableNames)
        EXPECT_TRUE(Exists(CDataTable::GetMount(), name)) << CString(name).ToUtf8();
    EXPECT_TRUE(Exists(CDataTable::GetMount(), u"TWNextRecordID"));

    EXPECT_EQ(Dump<CAppStateTable>(),
              std::vector<std::string>{"0:4294967295 1:0 2:0 3:1 4:F 5:F 6:T 7:0 200:1"});
    // Without the resource library the captions stay empty, but the four tabs are there.
    EXPECT_EQ(Dump<CViewTabTable>(),
              (std::vector<std::string>{"0:4 1:\"\" 2:1 3:T 200:2", "0:1 1:\"\" 2:2 3:T 200:3",
                                        "0:2 1:\"\" 2:3 3:F 200:4", "0:3 1:\"\" 2:4 3:F 200:5"}));
    EXPECT_EQ(Dump<CInstitutionTable>(),
              std::vector<std::string>(std::begin(kSeededScale), std::end(kSeededScale)));
    EXPECT_EQ(Dump<CPastGPATable>(), std::vector<std::string>{"0:0 1:0 200:18"});
    EXPECT_TRUE(Dump<CCourseTable>().empty());
    EXPECT_TRUE(Dump<CSemesterTable>().empty());
    // Must follow the check that the semester table is empty, because it adds a record there. 1 +
    // 4 + 12 + 1 = 18 identifiers are in use, so the next is 19.
    EXPECT_EQ(NextRecordID(), 19u);
}

// Each seeding step adds records only when MoveFirst finds none, and an existing counter is not
// created again. Still getting 19 proves both: a counter started afresh would hand out low numbers
// already in use.
TEST_F(LifecycleTest, SecondRunAddsNothingAndKeepsTheCounter) {
    CreateAndRemount();
    CreateAndRemount();
    EXPECT_EQ(Dump<CAppStateTable>().size(), 1u);
    EXPECT_EQ(Dump<CViewTabTable>().size(), 4u);
    EXPECT_EQ(Dump<CInstitutionTable>().size(), 12u);
    EXPECT_EQ(Dump<CPastGPATable>().size(), 1u);
    EXPECT_EQ(NextRecordID(), 19u);
}

TEST_F(LifecycleTest, TabCaptionsComeFromTheResourceLibrary) {
    if (!Install(BuiltFile("libTermwiseRes.so"), Installed("TermwiseRes.dll")))
        GTEST_SKIP() << kCachedInstallPath;
    CreateAndRemount();

    module::Handle res = module::Load(BuiltFile("libTermwiseRes.so"));
    ASSERT_NE(res, nullptr);
    // In the order of kDefaultTabs, which is not numeric: 65158 comes before 65157.
    const unsigned expected[] = {65155, 65156, 65158, 65157};
    CViewTabTable tabs;
    ASSERT_TRUE(tabs.Open());
    int i = 0;
    for (BOOL more = tabs.MoveFirst(); more; more = tabs.MoveNext(), ++i) {
        // Stops the test before a fifth tab would read past the end of expected; the count after
        // the loop catches too few tabs.
        ASSERT_LT(i, 4);
        const CString caption = module::LoadStringResource(res, expected[i]);
        EXPECT_FALSE(caption.IsEmpty()) << expected[i];
        EXPECT_EQ(tabs.GetTabText(), caption) << expected[i];
    }
    EXPECT_EQ(i, 4);
    module::Free(res);
}

// A scale whose best grade lost its name gets the twelve names back in grade order; grades past the
// twelfth and scales with a named best grade are left alone.
TEST_F(LifecycleTest, RepairsGradeNamesOnlyWhenTheBestGradeIsUnnamed) {
    // In the first case grade 0 is empty, so the repair rewrites twelve names from the top: "Q" at
    // grade 4 becomes "B" again, while "E" at grade 12 lies beyond the twelve. In the second,
    // grade 0 still reads "A+", so the gaps at 3 and 12 both stay.
    struct Case {
        const char* what;
        std::vector<std::pair<WORD, const char16_t*>> renames;  // grade, name before the second run
        std::vector<std::string> namesAfter;
    } cases[] = {
        {"best grade unnamed",
         {{0, u""}, {4, u"Q"}, {12, u"E"}},
         {"A+", "A", "A-", "B+", "B", "B-", "C+", "C", "C-", "D+", "D", "D-", "E"}},
        {"best grade named",
         {{3, u""}, {12, u""}},
         {"A+", "A", "A-", "", "B", "B-", "C+", "C", "C-", "D+", "D", "D-", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a freshly seeded scale; otherwise the second would start with the
        // thirteenth grade and the names left by the first.
        DeleteDatabase();
        Remount();
        CreateAndRemount();
        for (const auto& [grade, name] : c.renames) {
            // Seeding covers grades 0 to 11 only, so grade 12 has to be added as a new record,
            // while the others are found and renamed.
            if (grade == 12) {
                AddTo<CInstitutionTable>([&](CInstitutionTable& t) {
                    t.SetGrade(12);
                    t.SetGradeName(name);
                });
                continue;
            }
            CInstitutionTable scale;
            ASSERT_TRUE(scale.Open(CInstitutionTable::kPropGrade));
            // The scale is opened on the grade property, the same one the seek value names, so
            // MoveFirst lands on the record of that grade.
            const CCeDBProp seek = UShortProp(CInstitutionTable::kPropGrade, grade);
            scale.SetSeekValue(&seek, CDataTable::SeekEqual);
            ASSERT_TRUE(scale.MoveFirst());
            scale.SetGradeName(name);
            ASSERT_TRUE(scale.UpdateRecord());
        }
        CreateAndRemount();

        std::vector<std::string> names;
        CInstitutionTable scale;
        ASSERT_TRUE(scale.Open(CInstitutionTable::kPropGrade));
        for (BOOL more = scale.MoveFirst(); more; more = scale.MoveNext())
            names.push_back(scale.GetGradeName().ToUtf8());
        EXPECT_EQ(names, c.namesAfter);
    }
}

TEST_F(LifecycleTest, CourseOrderRecordsGainTheSemester) {
    CreateAndRemount();
    CCeMount* mount = CDataTable::GetMount();
    // Written raw so that the record can lack property 2, the semester, as old records do. It is
    // marked unchanged to show that the rewrite marks it modified. The second record already has
    // semester 3, which must survive.
    ASSERT_NE(AddRaw(mount, u"TWCourseOrder",
                     {ULongProp(0, 5), UShortProp(1, 2), ULongProp(200, 700),
                      UShortProp(CDataTable::kPropRecordState, CDataTable::RecordUnchanged)}),
              0u);
    ASSERT_NE(AddRaw(mount, u"TWCourseOrder",
                     {ULongProp(0, 6), UShortProp(1, 0), ULongProp(2, 3), ULongProp(200, 701)}),
              0u);
    CreateAndRemount();

    const CCeDBRecord missing = ReadStored(mount, u"TWCourseOrder", 700);
    // AddSemesterToCourseOrder writes back the value it reads, so a missing semester is stored as
    // 0. The record state does not appear in this text and is looked up on its own below.
    EXPECT_EQ(Describe(missing), "0:5 1:2 2:0 200:700");
    const CCeDBProp* state = missing.Find(CDataTable::kPropRecordState);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetUShort(), CDataTable::RecordModified);
    EXPECT_EQ(Describe(ReadStored(mount, u"TWCourseOrder", 701)), "0:6 1:0 2:3 200:701");
}

TEST_F(LifecycleTest, InstalledUpgradeRunsOnceAndItsFileIsDeleted) {
    const std::filesystem::path upgrade = Installed("TermwiseUpgrade.dll");
    if (!Install(BuiltFile("libTermwiseUpgrade.so"), upgrade)) GTEST_SKIP() << kCachedInstallPath;
    // Placed in the object store, from where the upgrade must move it into the volume and then
    // drop the old table.
    ASSERT_NE(AddRaw(nullptr, u"TWBuilding", {StringProp(0, u"Old Hall")}), 0u);

    CreateAndRemount();
    EXPECT_FALSE(std::filesystem::exists(upgrade));
    EXPECT_FALSE(Exists(nullptr, u"TWBuilding"));
    EXPECT_EQ(Dump<CBuildingTable>(false), std::vector<std::string>{"0:\"Old Hall\" 1:0"});

    // Without the library nothing is upgraded again.
    ASSERT_NE(AddRaw(nullptr, u"TWBuilding", {StringProp(0, u"Later Hall")}), 0u);
    CreateAndRemount();
    EXPECT_EQ(Dump<CBuildingTable>(false), std::vector<std::string>{"0:\"Old Hall\" 1:0"});
    EXPECT_TRUE(Exists(nullptr, u"TWBuilding"));
}

// The library loads but has no "UpgradeDatabase", so RunUpgrade calls nothing yet still returns
// its path, and CreateChecked deletes the file. The old table therefore stays in the object store
// and the new one stays empty.
TEST_F(LifecycleTest, UpgradeLibraryWithoutTheExportIsDeletedUncalled) {
    const std::filesystem::path upgrade = Installed("TermwiseUpgrade.dll");
    if (!Install(BuiltFile("libTermwiseDataTestModule.so"), upgrade)) GTEST_SKIP() << kCachedInstallPath;
    ASSERT_NE(AddRaw(nullptr, u"TWBuilding", {StringProp(0, u"Old Hall")}), 0u);

    CreateAndRemount();
    EXPECT_FALSE(std::filesystem::exists(upgrade));
    EXPECT_TRUE(Dump<CBuildingTable>().empty());
    EXPECT_TRUE(Exists(nullptr, u"TWBuilding"));
}

// CreateDatabase is one transaction: a crash inside it (here in the upgrade) leaves the database as it
// was, and the upgrade library is still there to run next time.
TEST_F(LifecycleTest, CrashInsideCreateLeavesThePreviousState) {
    CreateAndRemount();
    AddTo<CCourseTable>([](CCourseTable& t) { t.SetCourseName(u"Kept"); });
    {
        // Without this record SeedPastGPA has something to add before the upgrade crashes, which
        // gives the rollback a change to undo. The inner scope ends the table object before the
        // volume is unmounted.
        CPastGPATable pastGPA;
        ASSERT_TRUE(pastGPA.Open() && pastGPA.MoveFirst() && pastGPA.DeleteRecord());
    }
    const std::filesystem::path upgrade = Installed("TermwiseUpgrade.dll");
    if (!Install(BuiltFile("libTermwiseDataCrashModule.so"), upgrade)) GTEST_SKIP() << kCachedInstallPath;
    const std::vector<std::string> before = Dump<CCourseTable>();
    CDataTable::GetMount()->Unmount();

    // The block runs in a child process, which mounts the volume for itself; the parent closed it
    // beforehand because an open SQLite database must not be carried across a fork. Exit code 3
    // has to come from the crash module, as CreateDatabase would otherwise return and the check
    // would fail.
    EXPECT_EXIT(
        {
            Remount();
            CreateDatabase();
        },
        ::testing::ExitedWithCode(3), "");

    Remount();
    EXPECT_TRUE(Dump<CPastGPATable>().empty()) << "the re-added past-GPA record was rolled back";
    EXPECT_EQ(Dump<CCourseTable>(), before);
    EXPECT_TRUE(std::filesystem::exists(upgrade));
}

TEST_F(LifecycleTest, UnregisterRemovesTodayKeyAndVolumeEvenWithTablesMissing) {
    EXPECT_EQ(DllRegisterServer(), 0);
    Remount();
    registry::Key today;
    ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine,
                                    u"Software\\Microsoft\\Today\\Items\\Termwise", &today));
    ASSERT_TRUE(registry::WriteNumber(today, u"Enabled", 1));
    CCourseTable course;
    CTimeTable time;
    // Two tables are dropped first so that DeleteChecked meets tables that do not open; it must
    // pass over them and still remove the file.
    for (CDataTable* table : {static_cast<CDataTable*>(&course), static_cast<CDataTable*>(&time)}) {
        EXPECT_TRUE(table->Open() && table->DeleteTable());
    }

    const std::filesystem::path journal = m_databaseFile.string() + "-journal";
    // Plays the part of a journal left by a crash, which has to go together with the volume.
    std::ofstream(journal).close();

    EXPECT_EQ(DllCanUnregisterServer(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_databaseFile)) << "the question deletes nothing";
    EXPECT_EQ(DllUnregisterServer(), 0);
    EXPECT_FALSE(
        registry::KeyExists(registry::Hive::kLocalMachine, u"Software\\Microsoft\\Today\\Items\\Termwise"));
    // Only the Termwise item may go: its parent key, shared with other items, and the user's own
    // settings key must remain.
    EXPECT_TRUE(registry::KeyExists(registry::Hive::kLocalMachine, u"Software\\Microsoft\\Today\\Items"));
    EXPECT_TRUE(registry::KeyExists(registry::Hive::kCurrentUser, u"Software\\Termwise"));
    EXPECT_FALSE(std::filesystem::exists(m_databaseFile));
    EXPECT_FALSE(std::filesystem::exists(journal));
}

// Without a database path every table lives in the object store, and DeleteDatabase removes them there.
TEST_F(LifecycleTest, EmptyDatabasePathUsesTheObjectStore) {
    registry::Key key;
    ASSERT_TRUE(registry::OpenKey(registry::Hive::kCurrentUser, u"Software\\Termwise", &key));
    ASSERT_TRUE(registry::WriteString(key, u"DatabasePath", u""));
    Remount();
    CreateAndRemount();
    EXPECT_TRUE(Exists(nullptr, u"TWCourse"));
    EXPECT_EQ(Dump<CInstitutionTable>().size(), 12u);

    // With no path there is no volume file to remove, so dropping the tables one by one is what
    // does the work here.
    DeleteDatabase();
    for (const char16_t* name : kTableNames) EXPECT_FALSE(Exists(nullptr, name)) << CString(name).ToUtf8();
}

// Global because the hook is a plain function without state of its own. Each message ends in a
// newline, so counting newlines counts messages; tests clear the text before they start.
std::string g_messages;
int CaptureMessage(const CString& text, const CString&, unsigned) {
    g_messages += text.ToUtf8() + "\n";
    return 1;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file at the database path that is not a usable volume is never changed, filled or deleted by the
// installer's registration calls; each says once which file and why, and reports the failure.
TEST_F(LifecycleTest, ForeignOrDamagedDatabaseFilesAreLeftAloneAndNamed) {
    // Each maker spoils the file in a way that is detected differently: bytes without a SQLite
    // header, a sound SQLite file that lacks a volume's contents, and a volume with its header
    // intact but two thirds of its pages cut off.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    } cases[] = {
        {"random bytes",
         [](const auto& p) { std::ofstream(p, std::ios::binary) << std::string(3000, '\x17'); },
         "not a database"},
        {"another program's file",
         [](const auto& p) {
             // The usable volume is removed first, so that SQLite creates a new file instead of
             // adding the table to the volume.
             std::filesystem::remove(p);
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "not a volume"},
        {"a truncated volume",
         [](const auto& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 3); },
         "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Remount();
        CreateAndRemount();
        // Closes the volume before its file is replaced, so that the calls under test open the
        // spoiled file afresh.
        CDataTable::GetMount()->Unmount();
        c.make(m_databaseFile);
        const std::string before = FileBytes(m_databaseFile);
        g_messages.clear();
        MessageBoxHook previous = SetMessageBoxHook(CaptureMessage);
        // The three calls must bring the message count to 1, 2 and 3. Both unregister calls go
        // through MayDelete, which adds the "not removed" wording.
        EXPECT_NE(DllRegisterServer(), 0);
        EXPECT_EQ(std::count(g_messages.begin(), g_messages.end(), '\n'), 1) << g_messages;
        EXPECT_NE(DllCanUnregisterServer(), 0);
        EXPECT_EQ(std::count(g_messages.begin(), g_messages.end(), '\n'), 2) << g_messages;
        EXPECT_NE(DllUnregisterServer(), 0);
        SetMessageBoxHook(previous);
        EXPECT_NE(g_messages.find(m_databaseFile.string()), std::string::npos) << g_messages;
        EXPECT_NE(g_messages.find(c.reason), std::string::npos) << g_messages;
        EXPECT_NE(g_messages.find("not removed"), std::string::npos) << g_messages;
        EXPECT_EQ(std::count(g_messages.begin(), g_messages.end(), '\n'), 3) << g_messages;
        EXPECT_EQ(FileBytes(m_databaseFile), before);
        // CreateDatabase would refuse the spoiled file in the next round, so it is cleared away to
        // let a new volume be made.
        std::filesystem::remove(m_databaseFile);
    }
}

// When the earlier version's data cannot be read, the upgrade library stays for the next run, and
// this is said once.
TEST_F(LifecycleTest, UnreadableOldDataKeepsTheUpgradeLibrary) {
    const std::filesystem::path upgrade = Installed("TermwiseUpgrade.dll");
    if (!Install(BuiltFile("libTermwiseUpgrade.so"), upgrade)) GTEST_SKIP() << kCachedInstallPath;
    const std::filesystem::path objectStore = device::ObjectStoreFile();
    // The object store's own bytes are kept and put back after the run, once the garbage has
    // served its purpose.
    const std::string kept = FileBytes(objectStore);
    std::ofstream(objectStore, std::ios::binary | std::ios::trunc) << std::string(8192, '\x42');
    g_messages.clear();
    MessageBoxHook previous = SetMessageBoxHook(CaptureMessage);
    CreateAndRemount();
    SetMessageBoxHook(previous);
    std::ofstream(objectStore, std::ios::binary | std::ios::trunc) << kept;

    EXPECT_TRUE(std::filesystem::exists(upgrade));
    // The new volume itself is usable, so the single message comes from RunUpgrade. That function
    // then returns an empty path, which keeps the library file but does not stop CreateChecked
    // from committing the tables and defaults.
    EXPECT_EQ(std::count(g_messages.begin(), g_messages.end(), '\n'), 1) << g_messages;
    EXPECT_NE(g_messages.find("ObjectStore.vol could not be read"), std::string::npos) << g_messages;
    EXPECT_EQ(Dump<CInstitutionTable>().size(), 12u) << "the new database is still made";
}

}  // namespace
