/*
 * Prepares registry paths, installation folder, object store and shared mount before a test, and
 * offers helpers that read, write and print records below the table classes. SetUp stores the
 * paths first and mounts last, because Remount mounts whatever GetDatabasePath returns. The
 * registry values, the object store and the mount are shared state that outlives a fixture object,
 * so SetUp sets them again for each test. The record helpers open a database wrapper of their own
 * on the mount they are given.
 */
#include "VolumeTest.h"

#include <algorithm>
#include <atomic>
#include <sstream>

#include "DeviceRoot.h"
#include "Paths.h"
#include "Registry.h"

namespace termwise_testing {

namespace {

// Tests of one program may run in one process; each gets a volume of its own.
std::atomic<int> g_volumeCount{0};

void SetUserPath(const char16_t* value, const std::filesystem::path& path) {
    registry::Key key;
    ASSERT_TRUE(registry::CreateKey(registry::Hive::kCurrentUser, u"Software\\Termwise", &key));
    ASSERT_TRUE(registry::WriteString(key, value, CString(path.string())));
}

// The object store outlives a test; each test starts with it empty.
void ClearObjectStore() {
    // The identifiers are collected first and the databases deleted afterwards, so the enumeration
    // never runs over a store that is changing under it.
    std::vector<CEOID> databases;
    CCeDBEnumEx all;
    all.SetMount(nullptr);
    for (CEOID oid = all.NextEx(); oid != 0; oid = all.NextEx()) databases.push_back(oid);
    for (CEOID oid : databases) {
        CCeDBDatabaseEx db;
        db.SetMount(nullptr);
        if (db.OpenEx(oid)) db.DeleteEx();
    }
}

}  // namespace

void VolumeTest::SetUp() {
    device::EnsureRoot();
    // The counter is raised before use, so the first test of a process gets Termwise1.db and the
    // next Termwise2.db.
    m_databaseFile = device::Root() / ("Termwise" + std::to_string(++g_volumeCount) + ".db");
    m_installFolder = device::InstallFolder();
    std::filesystem::create_directories(m_installFolder);
    // Takes away libraries an earlier test may have installed. Removing a file that does not exist
    // is no error here.
    for (const char* installed : {"libTermwiseRes.so", "libTermwiseUpgrade.so"}) {
        std::filesystem::remove(m_installFolder / installed);
    }
    SetUserPath(u"DatabasePath", m_databaseFile);
    SetUserPath(u"InstallPath", m_installFolder);
    ClearObjectStore();
    Remount();
}

bool VolumeTest::InstallFolderInUse() const {
    return std::filesystem::path(GetInstallationPath().ToUtf8()) == m_installFolder;
}

void VolumeTest::TearDown() {
    CDataTable::GetMount()->Unmount();
}

void VolumeTest::Remount() {
    CDataTable::GetMount()->MountPath(GetDatabasePath());
}

void VolumeTest::CreateAndRemount() {
    CreateDatabase();
    Remount();
}

std::filesystem::path BuiltFile(const char* fileName) {
    // The link names the running executable, so the result does not depend on the working
    // directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / fileName;
}

// Carries no type tag: a short 7 and a long 7 under identifier 5 both print as "5:7". Use Dump for
// a record where the type matters.
std::string Describe(const CCeDBProp& prop) {
    std::ostringstream out;
    out << prop.GetIdent() << ':';
    switch (prop.GetType()) {
        case CCeDBProp::Type_Short:
            out << prop.GetShort();
            break;
        case CCeDBProp::Type_UShort:
            out << prop.GetUShort();
            break;
        case CCeDBProp::Type_Long:
            out << prop.GetLong();
            break;
        case CCeDBProp::Type_ULong:
            out << prop.GetULong();
            break;
        case CCeDBProp::Type_Time:
            out << prop.GetFileTime();
            break;
        case CCeDBProp::Type_String:
            out << '"' << prop.GetString().ToUtf8() << '"';
            break;
        case CCeDBProp::Type_Blob:
            // Only the size is printed, so two different blobs of three bytes both read "blob3".
            out << "blob" << prop.GetBlob().size();
            break;
        case CCeDBProp::Type_Bool:
            out << (prop.GetBool() ? "T" : "F");
            break;
        case CCeDBProp::Type_Double:
            out << prop.GetDouble();
            break;
    }
    return out.str();
}

std::string Describe(const CCeDBRecord& record, bool withRecordID) {
    // Sorts a copy, since the caller's record is const and must keep its order.
    std::vector<CCeDBProp> props = record.props;
    std::sort(props.begin(), props.end(),
              [](const CCeDBProp& a, const CCeDBProp& b) { return a.GetIdent() < b.GetIdent(); });
    std::string text;
    for (const CCeDBProp& prop : props) {
        const WORD id = prop.GetIdent();
        // Skipping comes before the separator is added, so a left-out property leaves no double
        // space behind.
        if (id == CDataTable::kPropTimestamp || id == CDataTable::kPropRecordState) continue;
        if (id == CDataTable::kPropRecordID && !withRecordID) continue;
        if (!text.empty()) text += ' ';
        text += Describe(prop);
    }
    return text;
}

// Walks the database from the first record and returns the first match, so it needs no sort order.
// A failed open or read gives the same empty record as an identifier that is not there.
CCeDBRecord ReadStored(CCeMount* mount, const CString& database, DWORD recordID) {
    CCeDBDatabaseEx db;
    db.SetMount(mount);
    CCeDBRecord record;
    if (!db.OpenEx(database)) return {};
    for (BOOL more = db.SeekToFirst(); more; more = db.SeekToNext()) {
        if (!db.ReadCurrent(record)) break;
        // Records without an identifier property, which AddRaw can store, are passed over.
        const CCeDBProp* id = record.Find(CDataTable::kPropRecordID);
        if (id && id->GetULong() == recordID) return record;
    }
    return {};
}

CEOID AddRaw(CCeMount* mount, const CString& database, const std::vector<CCeDBProp>& props) {
    CCeDBDatabaseEx db;
    db.SetMount(mount);
    // Creation happens only when the name is missing, so repeated calls add to the same database.
    // A failed creation shows up as the failed open below, which returns 0.
    if (!db.ExistsEx(database)) db.CreateEx(database, CDataTable::kTableDbType, 0, nullptr);
    if (!db.OpenEx(database)) return 0;
    CCeDBRecord record;
    record.props = props;
    return db.AddRecord(record);
}

bool Exists(CCeMount* mount, const CString& database) {
    CCeDBDatabaseEx db;
    db.SetMount(mount);
    return db.ExistsEx(database);
}

}  // namespace termwise_testing
