// The three wrappers over the store: mount, database and enumeration.
#include <gtest/gtest.h>

#include "CeDatabaseEx.h"
#include "DeviceRoot.h"
#include "Store.h"

namespace {

// A volume file of the running test's own (the tests of one program may share a device root).
CString VolumePath(const char* suffix = ".db") {
    // The folder must exist before a volume file can be created in it.
    device::EnsureRoot();
    // Non-null only while a test is running, so this must not be called from static
    // initialization. The file is named suite, dot, test, then suffix; a test that needs two
    // volumes passes different suffixes.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return CString(
        (device::Root() / (std::string(info->test_suite_name()) + "." + info->name() + suffix)).string());
}

CCeDBProp ULongProp(WORD id, DWORD v) {
    CCeDBProp p(id, CCeDBProp::Type_ULong);
    p.SetULong(v);
    return p;
}

}  // namespace

TEST(CeMount, EmptyPathIsTheObjectStore) {
    CCeMount mount;
    mount.MountPath(CString());
    EXPECT_TRUE(mount.GetCeGuid()->IsObjectStore());
    CCeDBDatabaseEx db;
    db.SetMount(&mount);
    ASSERT_NE(db.CreateEx(u"InStore", 5, 0, nullptr), 0u);
    // A second wrapper with its own embedded mount finds the database, so both bindings reach the
    // same store.
    CCeDBDatabaseEx other;
    other.SetMount(nullptr);  // the embedded mount: the object store as well
    EXPECT_TRUE(other.ExistsEx(u"InStore"));
}

TEST(CeMount, MountCreatesTheFileAndRemountUnmountsTheOldVolume) {
    CCeMount mount;
    CString first = VolumePath(".first");
    mount.MountPath(first);
    EXPECT_TRUE(std::filesystem::exists(first.ToUtf8()));
    // Copied by value, because the next MountPath overwrites the identity in place and a pointer
    // to it would show the new volume.
    CEGUID old = *mount.GetCeGuid();
    EXPECT_FALSE(old.IsObjectStore());
    mount.MountPath(VolumePath(".second"));
    EXPECT_FALSE(store::IsMounted(old));
    EXPECT_TRUE(store::IsMounted(*mount.GetCeGuid()));
}

TEST(CeMount, UnmountKeepsIdentityAndOperationsFail) {
    CCeMount mount;
    mount.Unmount();  // empty mount: nothing happens
    EXPECT_TRUE(mount.GetCeGuid()->IsObjectStore());
    mount.MountPath(VolumePath());
    CEGUID guid = *mount.GetCeGuid();
    mount.Unmount();
    EXPECT_EQ(*mount.GetCeGuid(), guid);
    CCeDBDatabaseEx db;
    db.SetMount(&mount);
    // The kept identity still names the released volume. Had it been reset, this would have
    // created the database in the object store.
    EXPECT_EQ(db.CreateEx(u"X", 1, 0, nullptr), 0u);
    EXPECT_EQ(store::LastError(), store::Error::kNotMounted);
}

TEST(CeMount, CopyDoesNotUnmountTheOriginal) {
    // The inner braces below destroy the copy before the check, so its destructor has already run.
    CCeMount mount;
    mount.MountPath(VolumePath());
    { CCeMount copy(mount); }
    EXPECT_TRUE(store::IsMounted(*mount.GetCeGuid()));
}

TEST(CeMount, FailedMountIsNotTheObjectStore) {
    CCeMount mount;
    // A missing volume file is created on mounting, but a missing folder is not.
    mount.MountPath(CString((device::Root() / "no such folder" / "x.db").string()));
    // Read directly after the mount, before another store call can replace the error.
    EXPECT_EQ(store::LastError(), store::Error::kNotFound);
    EXPECT_FALSE(mount.GetCeGuid()->IsObjectStore());
    CCeDBDatabaseEx db;
    db.SetMount(&mount);
    EXPECT_EQ(db.CreateEx(u"X", 1, 0, nullptr), 0u);
    EXPECT_TRUE(db.ExistsEx(u"X"));  // any failure but "no such database" counts as existing
}

class CeDatabaseExTest : public testing::Test {
  protected:
    void SetUp() override {
        m_mount.MountPath(VolumePath());
        m_db.SetMount(&m_mount);
    }
    // Declared before the database, so it is destroyed after it: the wrapper closes while its
    // volume is still mounted.
    CCeMount m_mount;
    CCeDBDatabaseEx m_db;
};

TEST_F(CeDatabaseExTest, ExistsOpensAndClosesAgain) {
    EXPECT_FALSE(m_db.ExistsEx(u"TWCourse"));
    CCeDBProp sorts[] = {CCeDBProp(200, CCeDBProp::Type_ULong)};
    CEOID oid = m_db.CreateEx(u"TWCourse", 112382, 1, sorts);
    ASSERT_NE(oid, 0u);
    EXPECT_EQ(m_db.GetOid(), oid);
    // Creation sets the identifier but does not open the database.
    EXPECT_FALSE(m_db.IsOpen());
    EXPECT_TRUE(m_db.ExistsEx(u"TWCourse"));
    EXPECT_FALSE(m_db.IsOpen());
}

TEST_F(CeDatabaseExTest, UnsortedDatabaseWalksInStoreOrder) {
    ASSERT_NE(m_db.CreateEx(u"Plain", 1, 0, nullptr), 0u);
    ASSERT_TRUE(m_db.OpenEx(u"Plain"));
    // The larger value goes in first. Any sorting by property 0 would put 10 ahead of 30, so
    // meeting a before b shows insertion order.
    CEOID a = m_db.AddRecord({{ULongProp(0, 30)}, 0});
    CEOID b = m_db.AddRecord({{ULongProp(0, 10)}, 0});
    ASSERT_TRUE(m_db.SeekToFirst());
    EXPECT_EQ(m_db.GetCurrentOid(), a);
    ASSERT_TRUE(m_db.SeekToNext());
    EXPECT_EQ(m_db.GetCurrentOid(), b);
    EXPECT_FALSE(m_db.SeekToNext());
    CCeDBProp sort(0, CCeDBProp::Type_ULong);
    // The database exists, yet opening fails, because it was created without sort orders and the
    // one asked for must match.
    EXPECT_FALSE(m_db.OpenEx(u"Plain", &sort));  // no such sort order
}

TEST_F(CeDatabaseExTest, InfoSettersAndDeleteAfterClose) {
    CCeDBProp sorts[] = {CCeDBProp(1, CCeDBProp::Type_ULong)};
    ASSERT_NE(m_db.CreateEx(u"TWThing", 112382, 1, sorts), 0u);
    ASSERT_TRUE(m_db.OpenEx(u"TWThing"));
    // Stored as 2 and then 1, so that sorted and insertion order differ when the records are read
    // below.
    m_db.AddRecord({{ULongProp(1, 2)}, 0});
    m_db.AddRecord({{ULongProp(1, 1)}, 0});
    EXPECT_EQ(m_db.GetNameEx(), CString(u"TWThing"));
    EXPECT_EQ(m_db.GetNumRecordsEx(), 2);
    EXPECT_GT(m_db.GetSizeEx(), 0u);
    EXPECT_TRUE(m_db.SetIdentEx(112383));
    // The new set puts a string order first and moves the old one to second place; the records
    // have no property 2.
    CCeDBProp two[] = {CCeDBProp(2, CCeDBProp::Type_String), CCeDBProp(1, CCeDBProp::Type_ULong)};
    EXPECT_TRUE(m_db.SetSortPropsEx(2, two));
    m_db.Close();
    // A sort order is chosen when opening, so the wrapper is closed and opened again with the
    // order on property 1.
    EXPECT_TRUE(m_db.OpenEx(u"TWThing", &two[1]));
    ASSERT_TRUE(m_db.SeekToFirst());
    CCeDBRecord r;
    ASSERT_TRUE(m_db.ReadCurrent(r));
    EXPECT_EQ(r.Find(1)->GetULong(), 1u);  // keys of the stored records were rebuilt
    m_db.Close();
    // Works on a closed wrapper because Close keeps the object identifier.
    EXPECT_TRUE(m_db.DeleteEx());
    EXPECT_EQ(m_db.GetOid(), 0u);
    EXPECT_FALSE(m_db.ExistsEx(u"TWThing"));
    // The count of 5 is refused before any element is read, so the array of two is not overrun.
    EXPECT_FALSE(m_db.SetSortPropsEx(5, two));
}

TEST_F(CeDatabaseExTest, EnumeratorFiltersAndKeepsReturningZero) {
    CEOID a = m_db.CreateEx(u"A", 112382, 0, nullptr);
    m_db.CreateEx(u"Counter", 112383, 0, nullptr);
    CEOID c = m_db.CreateEx(u"C", 112382, 0, nullptr);
    // Only A and C have this type; Counter, created between them, must be passed over.
    CCeDBEnumEx tables(112382);
    tables.SetMount(&m_mount);
    EXPECT_EQ(tables.NextEx(), a);
    EXPECT_EQ(tables.NextEx(), c);
    EXPECT_EQ(tables.NextEx(), 0u);
    // Asked again after the end, the enumerator must not start over from A.
    EXPECT_EQ(tables.NextEx(), 0u);
    // A filter of 0 takes every type, so all three databases of this test's own volume are
    // counted.
    CCeDBEnumEx all;
    all.SetMount(&m_mount);
    int count = 0;
    while (all.NextEx()) ++count;
    EXPECT_EQ(count, 3);
    CCeDBEnumEx unmounted;
    CCeMount gone;
    gone.MountPath(VolumePath(".gone"));
    // The released mount keeps its identity, so the enumeration cannot start and must not fall
    // back to listing the object store.
    gone.Unmount();
    unmounted.SetMount(&gone);
    EXPECT_EQ(unmounted.NextEx(), 0u);
}
