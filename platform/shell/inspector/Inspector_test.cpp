/*
 * Checks the text listings of a volume and the refusal of files that are not volumes. The listing
 * tests build a small volume through the store itself, unmount it and then give its path to the
 * inspector, which mounts it again. The refusal tests compare the file before and after, since
 * looking at a file must neither create nor change it. One test edits the volume's stored bytes
 * directly through SQLite to get a record that the store cannot decode.
 */
#include "Inspector.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DeviceRoot.h"
#include "OpenDatabase.h"
#include "Store.h"

namespace {

CCeDBProp Prop(WORD id, CCeDBProp::Type type) {
    return CCeDBProp(id, type);
}

// A volume holding one database with two sort orders and two records of mixed types.
std::filesystem::path MakeVolume() {
    const auto path = device::Root() / "sample.db";
    CEGUID guid;
    EXPECT_TRUE(store::MountVolume(path, &guid));
    // Only the first order has a flag, so the listing must show ":nocase" on one and not on the
    // other.
    CCeDBProp sorts[] = {CCeDBProp(0, CCeDBProp::Type_String, CCeDBProp::Sort_IgnoreCase),
                         CCeDBProp(200, CCeDBProp::Type_ULong)};
    CEOID oid = store::CreateDatabase(guid, u"TWCourse", 112382, 2, sorts);
    EXPECT_NE(oid, 0u);
    auto db = store::OpenDatabase::Open(guid, oid, nullptr);
    CCeDBRecord first;
    first.props.push_back(Prop(0, CCeDBProp::Type_String));
    // The quotes and the line break are there to exercise the escaping in the listing.
    first.props.back().SetString(u"Calculus \"II\"\n");
    first.props.push_back(Prop(200, CCeDBProp::Type_ULong));
    first.props.back().SetULong(7);
    first.props.push_back(Prop(3, CCeDBProp::Type_Double));
    // 0.875 is 7/8 and therefore exact in binary, so its printed form has no rounding digits.
    first.props.back().SetDouble(0.875);
    // This record has neither of the two sort properties, and it must be listed all the same.
    CCeDBRecord second;
    second.props.push_back(Prop(5, CCeDBProp::Type_Bool));
    second.props.back().SetBool(TRUE);
    second.props.push_back(Prop(6, CCeDBProp::Type_Blob));
    second.props.back().SetBlob({0x01, 0xAB});
    EXPECT_NE(db->Add(first), 0u);
    EXPECT_NE(db->Add(second), 0u);
    // Closes the database before its volume is unmounted.
    db.reset();
    store::UnmountVolume(guid);
    return path;
}

TEST(InspectorTest, ListsDatabasesWithSortOrdersAndCounts) {
    const auto volume = MakeVolume();
    std::string out, error;
    ASSERT_TRUE(inspector::ListDatabases(volume, &out, &error)) << error;
    EXPECT_NE(out.find("TWCourse  oid="), std::string::npos) << out;
    EXPECT_NE(out.find("type=112382 records=2 sort=0:string:nocase,200:ulong\n"), std::string::npos) << out;
}

TEST(InspectorTest, ListsRecordsWithTypesAndValues) {
    const auto volume = MakeVolume();
    std::string out, error;
    ASSERT_TRUE(inspector::ListRecords(volume, "TWCourse", &out, &error)) << error;
    // Without the C++ escaping the expected text is 0:string="Calculus \"II\"\n", where the \n is
    // a backslash and a letter. Only the newline after 0.875 is a real one, ending the record's
    // line.
    EXPECT_NE(out.find(" 0:string=\"Calculus \\\"II\\\"\\n\" 200:ulong=7 3:double=0.875\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" 5:bool=true 6:blob=x'01ab'\n"), std::string::npos) << out;
    EXPECT_FALSE(inspector::ListRecords(volume, "TWNothing", &out, &error));
    EXPECT_NE(error.find("no database named TWNothing"), std::string::npos);
}

TEST(InspectorTest, RefusesMissingAndForeignFilesWithoutTouchingThem) {
    std::string out, error;
    const auto missing = device::Root() / "missing.db";
    EXPECT_FALSE(inspector::ListDatabases(missing, &out, &error));
    // Mounting a missing file would create it, so this shows that the refusal came before any
    // mount.
    EXPECT_FALSE(std::filesystem::exists(missing));

    const auto foreign = device::Root() / "notes.txt";
    const std::string text(4096, 'x');
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before the inspector looks.
    std::ofstream(foreign) << text;
    EXPECT_FALSE(inspector::ListDatabases(foreign, &out, &error));
    EXPECT_NE(error.find("cannot be read as a volume"), std::string::npos) << error;
    std::stringstream back;
    back << std::ifstream(foreign).rdbuf();
    EXPECT_EQ(back.str(), text);
}

TEST(InspectorTest, AnEmptyFileIsRefusedAndStaysEmpty) {
    const auto empty = device::Root() / "empty.db";
    std::ofstream(empty).close();
    std::string out, error;
    EXPECT_FALSE(inspector::ListDatabases(empty, &out, &error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
    EXPECT_FALSE(inspector::ListRecords(empty, "TWCourse", &out, &error));
    // A size of 0 after both calls shows that neither listing turned the empty file into a volume.
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

// A record whose stored bytes are garbage is named with its reason; the others are still listed, and
// the listing fails.
TEST(InspectorTest, RecordsThatCannotBeDecodedAreReported) {
    std::filesystem::remove(device::Root() / "sample.db");  // tests of one process share the root
    const auto volume = MakeVolume();
    sqlite3* db = nullptr;
    // MakeVolume has unmounted the volume, so SQLite can open the same file directly. It is closed
    // again before the inspector mounts it.
    ASSERT_EQ(sqlite3_open(volume.c_str(), &db), SQLITE_OK);
    // Only the record with the lowest oid is overwritten. The checks below therefore expect one
    // failure, a count of 1 and the intact line of the other record.
    ASSERT_EQ(sqlite3_exec(
                  db, "UPDATE records SET props = x'ffffffff00' WHERE oid = (SELECT min(oid) FROM records)",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string out, error;
    EXPECT_FALSE(inspector::ListRecords(volume, "TWCourse", &out, &error));
    EXPECT_NE(out.find("cannot be decoded: CORRUPT"), std::string::npos) << out;
    EXPECT_NE(out.find(" 5:bool=true 6:blob=x'01ab'\n"), std::string::npos) << out;
    EXPECT_NE(error.find("1 record(s) of TWCourse cannot be decoded"), std::string::npos) << error;
}

}  // namespace
