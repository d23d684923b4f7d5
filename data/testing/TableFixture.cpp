#include "TableFixture.h"

#include <string>

#include "testing/TestTables.h"

namespace termwise_testing {

namespace {
const char16_t kCounterName[] = u"TWNextRecordID";
}

void TableTest::SetUp() {
    // The first table of a process mounts the configured database path; let that happen before the
    // test's own volume is mounted, so it is not replaced behind the test's back.
    { CTestTable first; }
    static int serial = 0;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(++serial);
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    m_volume = std::filesystem::path(std::getenv("TERMWISE_ROOT")) / (name + ".db");
    CDataTable::GetMount()->MountPath(CString(m_volume.string()));
    CreateCounter();
}

void TableTest::TearDown() {
    CDataTable::GetMount()->Unmount();
}

void TableTest::CreateCounter(DWORD last) {
    CCeDBDatabaseEx db;
    db.SetMount(CDataTable::GetMount());
    ASSERT_NE(db.CreateEx(CString(kCounterName), CDataTable::kNextRecordIDDbType, 0, nullptr), 0u);
    ASSERT_TRUE(db.OpenEx(CString(kCounterName)));
    CCeDBRecord record;
    CCeDBProp value(0, CCeDBProp::Type_ULong);
    value.SetULong(last);
    record.props.push_back(value);
    ASSERT_NE(db.AddRecord(record), 0u);
    db.Close();
}

long long TableTest::ReadCounter() {
    CCeDBDatabaseEx db;
    db.SetMount(CDataTable::GetMount());
    CCeDBRecord record;
    if (!db.OpenEx(CString(kCounterName)) || !db.SeekToFirst() || !db.ReadCurrent(record) ||
        record.props.empty())
        return -1;
    return record.props.front().GetULong();
}

}  // namespace termwise_testing
