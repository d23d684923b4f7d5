/*
 * Each test writes records of the earlier version into the object store, runs UpgradeDatabase, and
 * reads the current tables back as lines of text to compare with expected ones. Old records refer
 * to one another by the object identifier that AddOld returns, so a record must be added before
 * those that point at it. Rows and Join show chosen fields of a table, while Snapshot captures the
 * current tables whole, to prove that a run changed nothing. The tests cover a full upgrade and a
 * repeated one, a start without old tables, an empty buildings table, a record with its own
 * identifier, and a database in the object store.
 */
#include "UpgradeDatabase.h"

#include <sstream>

#include <gtest/gtest.h>

#include "PropDefaults.h"
#include "Registry.h"
#include "VolumeTest.h"

using namespace termwise_testing;
using namespace tabledefaults;

namespace {

// One name for each pair the upgrade holds in its Tables; the full test expects none of them to
// exist afterwards. A table added to the upgrade needs its name here too, or its deletion goes
// unchecked.
const char16_t* const kOldTables[] = {u"TWBuilding",
                                      u"TWCourse",
                                      u"TWCourseOrder",
                                      u"TWCourseworkType",
                                      u"TWCwTypeOrder",
                                      u"TWGradingPolicy",
                                      u"TWGradingPolicyGrade",
                                      u"TWTextbook",
                                      u"TWTextbookOrder",
                                      u"TWInstructor",
                                      u"TWCourseInstructor",
                                      u"TWInstitution",
                                      u"TWViewTab",
                                      u"TWCoursework",
                                      u"TWTime",
                                      u"TWAppState",
                                      u"TWOutlook",
                                      u"TWPastGPA"};

// A record of the earlier version: kept in the object store, referring to others by object identifier.
CEOID AddOld(const char16_t* table, const std::vector<CCeDBProp>& props) {
    // The null mount stands for the object store. The identifier returned is the one the upgrade
    // later uses as the key of its maps.
    return AddRaw(nullptr, table, props);
}

// For a CString this overload wins over the template below, whose unary plus is meant for numbers.
void Append(std::ostringstream& out, const CString& value) {
    out << value.ToUtf8();
}
template <typename V>
void Append(std::ostringstream& out, const V& value) {
    // The plus promotes small integer types, so a byte-sized 2 prints as the digit and not as a
    // character. Doubles keep the stream's default form: 4.0 prints as 4, which is why expected
    // rows can use plain integers.
    out << +value;
}

// "a|b|c" of the values, numbers in their plain form.
template <typename... V>
std::string Join(const V&... values) {
    std::ostringstream out;
    // Counts the values written; the fold runs from left to right and puts a bar before each value
    // but the first, so Join(1, 0, 7) gives "1|0|7".
    int n = 0;
    ((out << (n++ ? "|" : ""), Append(out, values)), ...);
    return out.str();
}

// One row per record of T in record-identifier order, as `row` describes it.
template <typename T, typename Row>
std::vector<std::string> Rows(Row row) {
    T table;
    std::vector<std::string> rows;
    // A table that does not open gives the same empty list as one without records.
    if (!table.Open()) return rows;
    // The row function gets the table with its cursor on the current record and must not move it,
    // since MoveNext continues from there.
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) rows.push_back(row(table));
    return rows;
}

// Every record of every current table, with identifiers: whatever an upgrade changes shows here.
std::vector<std::string> Snapshot() {
    // The eighteen tables the upgrade writes, plus the semesters, which it has no step for and
    // must leave alone.
    std::vector<std::vector<std::string>> tables = {Dump<CBuildingTable>(),
                                                    Dump<CCourseTable>(),
                                                    Dump<CCourseOrderTable>(),
                                                    Dump<CCwTypeTable>(),
                                                    Dump<CCwTypeOrderTable>(),
                                                    Dump<CGradingPolicyTable>(),
                                                    Dump<CGradingPolicyGradeTable>(),
                                                    Dump<CTextbookTable>(),
                                                    Dump<CTextbookOrderTable>(),
                                                    Dump<CInstructorTable>(),
                                                    Dump<CCourseInstructorTable>(),
                                                    Dump<CInstitutionTable>(),
                                                    Dump<CViewTabTable>(),
                                                    Dump<CCourseworkTable>(),
                                                    Dump<CTimeTable>(),
                                                    Dump<CAppStateTable>(),
                                                    Dump<COutlookTable>(),
                                                    Dump<CPastGPATable>(),
                                                    Dump<CSemesterTable>()};
    std::vector<std::string> all;
    for (auto& rows : tables) {
        all.insert(all.end(), rows.begin(), rows.end());
        // Marks the end of a table, so a row that moved from the end of one table to the start of
        // the next would still make two snapshots differ.
        all.push_back("--");
    }
    return all;
}

using UpgradeTest = CreatedVolumeTest;

// The earlier version's database with one record of every kind of reference, found and not found.
TEST_F(UpgradeTest, CopiesEveryTableAndTranslatesEveryReference) {
    // The first argument of each property is its identifier within the table. Two buildings are
    // added so that a reference sent to the wrong one shows: Biology uses Hall, Dr. Ng uses Annex.
    const CEOID hall = AddOld(u"TWBuilding", {StringProp(0, u"Hall")});
    const CEOID annex = AddOld(u"TWBuilding", {StringProp(0, u"Annex")});
    const CEOID bio =
        AddOld(u"TWCourse", {StringProp(0, u"Biology"), ULongProp(7, hall), DoubleProp(5, 4.0)});
    // No old building has the identifier 9999, so the course must end up with all bits set as its
    // building.
    const CEOID art = AddOld(u"TWCourse", {StringProp(0, u"Art"), ULongProp(7, 9999)});
    // The 7 in property 2 must not come over: the upgrade copies only position and course here,
    // and the row is expected with semester 0.
    AddOld(u"TWCourseOrder", {ULongProp(0, bio), UShortProp(1, 1), ULongProp(2, 7)});
    AddOld(u"TWCourseOrder", {ULongProp(0, art), UShortProp(1, 0)});
    const CEOID homework = AddOld(u"TWCourseworkType", {ULongProp(0, bio), StringProp(1, u"Homework"),
                                                        DoubleProp(2, 0.4), UShortProp(3, 1)});
    AddOld(u"TWCwTypeOrder", {ULongProp(0, bio), ULongProp(1, homework), UShortProp(2, 3)});
    AddOld(u"TWGradingPolicy", {ULongProp(0, bio), UShortProp(1, 1)});
    AddOld(u"TWGradingPolicyGrade", {ULongProp(0, bio), UShortProp(1, 2), DoubleProp(2, 90.0)});
    const CEOID cells = AddOld(u"TWTextbook", {ULongProp(0, bio), StringProp(1, u"Cells")});
    AddOld(u"TWTextbookOrder", {ULongProp(0, bio), ULongProp(1, cells), UShortProp(2, 4)});
    const CEOID ng = AddOld(u"TWInstructor", {StringProp(0, u"Dr. Ng"), ULongProp(2, annex)});
    // Unknown building again, but for an instructor the upgrade falls back to 0 instead of all
    // bits set.
    AddOld(u"TWInstructor", {StringProp(0, u"Dr. Lee"), ULongProp(2, 8888)});
    AddOld(u"TWCourseInstructor", {ULongProp(0, ng), ULongProp(1, bio)});
    AddOld(u"TWInstitution", {UShortProp(0, 0), DoubleProp(1, 4.0), StringProp(2, u"Pass")});
    AddOld(u"TWInstitution", {UShortProp(0, 1), DoubleProp(1, 0.0), StringProp(2, u"Fail")});
    AddOld(u"TWViewTab", {UShortProp(0, 2), StringProp(1, u"Today"), ShortProp(2, 1), BoolProp(3, TRUE)});
    const CEOID lab = AddOld(u"TWCoursework", {ULongProp(0, bio), StringProp(1, u"Lab"), ULongProp(6, cells),
                                               ULongProp(7, homework), DoubleProp(4, 8.0)});
    // Course, textbook and type are all unknown, so each becomes 0. Without a score property the
    // copy is expected to read -1.
    AddOld(u"TWCoursework",
           {ULongProp(0, 5555), StringProp(1, u"Quiz"), ULongProp(6, 5556), ULongProp(7, 5557)});
    // The three owners take the three ways through the lookup: found among instructors, found
    // among courses, and found in neither, where 4242 stays.
    AddOld(u"TWTime", {ULongProp(0, ng), UShortProp(3, 2)});
    AddOld(u"TWTime", {ULongProp(0, bio), UShortProp(3, 10)});
    AddOld(u"TWTime", {ULongProp(0, 4242), UShortProp(3, 64)});
    // Only the first of these two records may be copied, so Art must not become the current
    // course. The type 6666 is in no map and is kept.
    AddOld(u"TWAppState", {ULongProp(0, bio), ULongProp(2, 6666), BoolProp(4, TRUE)});
    AddOld(u"TWAppState", {ULongProp(0, art)});
    AddOld(u"TWOutlook", {ULongProp(0, 100), ULongProp(1, lab), UShortProp(2, 3)});
    AddOld(u"TWOutlook", {ULongProp(0, 101), ULongProp(1, ng), UShortProp(2, 2)});
    AddOld(u"TWOutlook", {ULongProp(0, 102), ULongProp(1, bio), UShortProp(2, 1)});
    AddOld(u"TWOutlook", {ULongProp(0, 103), ULongProp(1, 7777), UShortProp(2, 3)});
    AddOld(u"TWPastGPA", {DoubleProp(0, 30.0), DoubleProp(1, 96.0)});
    AddOld(u"TWPastGPA", {DoubleProp(0, 1.0), DoubleProp(1, 1.0)});
    // A current policy that the old ones replace.
    AddTo<CGradingPolicyTable>([](CGradingPolicyTable& t) { t.SetCourseID(1234); });

    EXPECT_EQ(UpgradeDatabase(), 1);

    // Copies get new record identifiers, so they are looked up by name; each name looked up occurs
    // once in its table.
    const DWORD nHall = CBuildingTable::GetBuildingIDFromName(u"Hall");
    const DWORD nAnnex = CBuildingTable::GetBuildingIDFromName(u"Annex");
    const DWORD nBio = CCourseTable::GetCourseIDFromName(u"Biology");
    const DWORD nArt = CCourseTable::GetCourseIDFromName(u"Art");
    const DWORD nHomework = CCwTypeTable::GetCwTypeIDFromName(u"Homework");
    const DWORD nCells = CTextbookTable::GetTextbookIDFromName(u"Cells");
    const std::vector<std::string> instructors = Rows<CInstructorTable>(
        [](CInstructorTable& t) { return Join(t.GetInstructorName(), t.GetBuildingID()); });
    const std::vector<std::string> coursework = Rows<CCourseworkTable>([](CCourseworkTable& t) {
        return Join(t.GetCourseID(), t.GetCourseworkName(), t.GetTextbookID(), t.GetCwTypeID(), t.GetScore());
    });
    // These two are taken from the first record of their table, which relies on Dr. Ng and Lab
    // being added before the other instructor and coursework.
    DWORD nNg = 0, nLab = 0;
    {
        CInstructorTable t;
        ASSERT_TRUE(t.Open() && t.MoveFirst());
        nNg = t.GetRecordID();
        CCourseworkTable c;
        ASSERT_TRUE(c.Open() && c.MoveFirst());
        nLab = c.GetRecordID();
    }
    for (DWORD id : {nHall, nAnnex, nBio, nArt, nHomework, nCells, nNg, nLab}) {
        EXPECT_GE(id, 19u) << "a copy takes a new record identifier";
        // All bits set is also what an unknown building turns into. If nHall had that value, the
        // Biology row below would accept a reference that was never translated.
        EXPECT_NE(id, kAllBits);
    }

    // Actual and expected rows are built with the same Join, and whole lists are compared, so a
    // missing, extra or reordered record fails as well as a wrong field.
    struct Case {
        const char* what;
        std::vector<std::string> actual, expected;
    } cases[] = {
        {"courses: building through buildings, all bits set when unknown",
         Rows<CCourseTable>(
             [](CCourseTable& t) { return Join(t.GetCourseName(), t.GetBuildingID(), t.GetCourseHours()); }),
         {Join(CString(u"Biology"), nHall, 4), Join(CString(u"Art"), kAllBits, 0)}},
        {"course order: fields copied, semester always 0",
         Rows<CCourseOrderTable>([](CCourseOrderTable& t) {
             // Rows come in record-identifier order, not by position: Biology at position 1 is
             // listed before Art at position 0.
             return Join(t.GetCourseID(), t.GetCoursePosition(), t.GetSemesterID());
         }),
         {Join(nBio, 1, 0), Join(nArt, 0, 0)}},
        {"coursework types",
         Rows<CCwTypeTable>([](CCwTypeTable& t) {
             return Join(t.GetCourseID(), t.GetCwTypeName(), t.GetWeight(), t.GetDrops());
         }),
         {Join(nBio, CString(u"Homework"), 0.4, 1)}},
        {"coursework type order",
         Rows<CCwTypeOrderTable>([](CCwTypeOrderTable& t) {
             return Join(t.GetCourseID(), t.GetCwTypeID(), t.GetCwTypePosition());
         }),
         {Join(nBio, nHomework, 3)}},
        {"grading policies replace the current ones",
         Rows<CGradingPolicyTable>(
             [](CGradingPolicyTable& t) { return Join(t.GetCourseID(), t.GetWeightType()); }),
         {Join(nBio, 1)}},
        {"grading policy grades",
         Rows<CGradingPolicyGradeTable>([](CGradingPolicyGradeTable& t) {
             return Join(t.GetCourseID(), t.GetGrade(), t.GetMinimumPercent());
         }),
         {Join(nBio, 2, 90)}},
        {"textbooks",
         Rows<CTextbookTable>([](CTextbookTable& t) { return Join(t.GetCourseID(), t.GetTextbookName()); }),
         {Join(nBio, CString(u"Cells"))}},
        {"textbook order",
         Rows<CTextbookOrderTable>([](CTextbookOrderTable& t) {
             return Join(t.GetCourseID(), t.GetTextbookID(), t.GetTextbookPosition());
         }),
         {Join(nBio, nCells, 4)}},
        {"instructors: building through buildings, 0 when unknown",
         instructors,
         {Join(CString(u"Dr. Ng"), nAnnex), Join(CString(u"Dr. Lee"), 0)}},
        {"course-instructor links",
         Rows<CCourseInstructorTable>(
             [](CCourseInstructorTable& t) { return Join(t.GetInstructorID(), t.GetCourseID()); }),
         {Join(nNg, nBio)}},
        {"grade scale replaced entirely, even by fewer grades",
         Rows<CInstitutionTable>(
             [](CInstitutionTable& t) { return Join(t.GetGrade(), t.GetGradePoints(), t.GetGradeName()); }),
         {Join(0, 4, CString(u"Pass")), Join(1, 0, CString(u"Fail"))}},
        {"view tabs replaced",
         Rows<CViewTabTable>([](CViewTabTable& t) {
             return Join(t.GetViewTabID(), t.GetTabText(), t.GetTabOrder(), t.GetIsVisible());
         }),
         {Join(2, CString(u"Today"), 1, 1)}},
        {"coursework: course, textbook and type through their maps, 0 when unknown",
         coursework,
         {Join(nBio, CString(u"Lab"), nCells, nHomework, 8), Join(0, CString(u"Quiz"), 0, 0, -1)}},
        {"times: instructors first, then courses, else the old owner",
         Rows<CTimeTable>([](CTimeTable& t) { return Join(t.GetForeignRecordID(), t.GetDayOfWeek()); }),
         {Join(nNg, 2), Join(nBio, 10), Join(4242, 64)}},
        {"application state: only the first old record; unknown type kept",
         Rows<CAppStateTable>([](CAppStateTable& t) {
             return Join(t.GetCurrentCourseID(), t.GetViewTabCwType(), t.GetShowDone());
         }),
         {Join(nBio, 6666, 1)}},
        {"outlook links: course, coursework or instructor, else kept",
         Rows<COutlookTable>([](COutlookTable& t) {
             // Item 100 is missed by the courses map and found in the coursework map, 101 is found
             // only among the instructors, 102 at once among the courses; 7777 is in none and
             // stays.
             return Join(t.GetOutlookItemID(), t.GetTermwiseItemID(), t.GetItemType());
         }),
         {Join(100, nLab, 3), Join(101, nNg, 2), Join(102, nBio, 1), Join(103, 7777, 3)}},
        {"past GPA: only the first old record, replacing",
         Rows<CPastGPATable>([](CPastGPATable& t) { return Join(t.GetTotalHours(), t.GetTotalPoints()); }),
         {Join(30, 96)}},
        {"semesters untouched", Dump<CSemesterTable>(), {}},
    };
    // EXPECT lets the remaining cases run after a failure, and the text names the table concerned.
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    for (const char16_t* name : kOldTables) EXPECT_FALSE(Exists(nullptr, name)) << CString(name).ToUtf8();

    // A second run finds no old buildings table and changes nothing.
    const std::vector<std::string> before = Snapshot();
    // The first run deleted the old buildings table, so this one returns before any step that
    // empties a current table. Since the snapshot holds identifiers, even a repeated copy with
    // equal fields would show.
    EXPECT_EQ(UpgradeDatabase(), 1);
    EXPECT_EQ(Snapshot(), before);
}

// With no old buildings table the upgrade returns early; the replacing steps must not empty the
// grade scale or view tabs when there is nothing to put in their place.
TEST_F(UpgradeTest, WithoutOldTablesTheSeededDefaultsStay) {
    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(UpgradeDatabase(), 1);
    EXPECT_EQ(Snapshot(), before);
    // Two empty snapshots would be equal as well, so this confirms that the seeded grade scale was
    // really there.
    EXPECT_EQ(Dump<CInstitutionTable>().size(), 12u);
}

// An empty old buildings table still lets every other step run.
TEST_F(UpgradeTest, EmptyOldBuildingsTableDoesNotStopTheUpgrade) {
    // Created directly because AddOld would also store a record. The table has to exist but be
    // empty: EachOld then copies nothing yet reports success, and the upgrade goes on.
    CCeDBDatabaseEx buildings;
    buildings.SetMount(nullptr);
    ASSERT_NE(buildings.CreateEx(u"TWBuilding", CDataTable::kTableDbType, 0, nullptr), 0u);
    // With no buildings copied the map is empty, so even a building of 0 counts as unknown and
    // becomes all bits set.
    AddOld(u"TWCourse", {StringProp(0, u"Art"), ULongProp(7, 0)});

    UpgradeDatabase();
    EXPECT_EQ(Rows<CCourseTable>([](CCourseTable& t) { return Join(t.GetCourseName(), t.GetBuildingID()); }),
              std::vector<std::string>{Join(CString(u"Art"), kAllBits)});
    // Deletion depends only on the old table opening, so an empty one goes too.
    EXPECT_FALSE(Exists(nullptr, u"TWBuilding"));
    EXPECT_FALSE(Exists(nullptr, u"TWCourse"));
}

// An old record that carries a record identifier must not take over one the counter hands out.
TEST_F(UpgradeTest, CopyKeepsItsNewRecordIdentifier) {
    // The carried 3 overwrites the new identifier while the properties are copied; CopyWhole saves
    // the new one beforehand and puts it back before storing.
    const CEOID hall =
        AddOld(u"TWBuilding", {StringProp(0, u"Hall"), ULongProp(CDataTable::kPropRecordID, 3)});
    AddOld(u"TWCourse", {StringProp(0, u"Art"), ULongProp(7, hall)});

    UpgradeDatabase();
    const DWORD nHall = CBuildingTable::GetBuildingIDFromName(u"Hall");
    // Fails if the carried 3 survived the copy.
    EXPECT_GE(nHall, 19u);
    // The course pointed at the object identifier, not at 3, and must now hold the identifier
    // under which the building was stored.
    EXPECT_EQ(Rows<CCourseTable>([](CCourseTable& t) { return Join(t.GetBuildingID()); }),
              std::vector<std::string>{Join(nHall)});
}

// With the database in the object store, old and current tables are the same: nothing is touched.
TEST_F(UpgradeTest, DatabaseInTheObjectStoreIsLeftAlone) {
    registry::Key key;
    ASSERT_TRUE(registry::OpenKey(registry::Hive::kCurrentUser, u"Software\\Termwise", &key));
    ASSERT_TRUE(registry::WriteString(key, u"DatabasePath", u""));
    // The mount has to be renewed after the setting changes and before the record is added, so
    // that the upgrade runs against the new location.
    Remount();
    AddOld(u"TWBuilding", {StringProp(0, u"Hall")});

    // The result is 1 whether or not anything was upgraded, so the checks that follow look at the
    // table itself.
    EXPECT_EQ(UpgradeDatabase(), 1);
    EXPECT_TRUE(Exists(nullptr, u"TWBuilding"));
    CCeDBDatabaseEx buildings;
    buildings.SetMount(nullptr);
    ASSERT_TRUE(buildings.OpenEx(u"TWBuilding"));
    // Exactly one record: copying a table onto itself would have added a second, and the deletion
    // step would have removed the table.
    EXPECT_EQ(buildings.GetNumRecordsEx(), 1);
}

}  // namespace
