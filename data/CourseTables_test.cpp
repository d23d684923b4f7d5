/*
 * Checks the nine course-related tables in three layers: the declared schema, the accessor pairs,
 * and the behaviour of lookups and read filters. The first two are parameterized suites with one
 * row per table or per property, whose checks return a text that must be empty. The remaining
 * tests add records through small helpers, keep the identifiers these return, and compare them
 * with what the static lookups find. The rows repeat the property numbers as literals, so they
 * hold the tables to fixed identifiers independently of the header's constants.
 */
#include "CourseTables.h"

#include <gtest/gtest.h>

#include "SchemaCheck.h"

using namespace termwise_testing;
using namespace tabledefaults;

namespace {

class CourseSchemaTest : public CreatedVolumeTest, public ::testing::WithParamInterface<SchemaCase> {};

// CheckSchema reports as text, so comparing with an empty string puts whatever it found into the
// failure message.
TEST_P(CourseSchemaTest, MatchesSchema) {
    EXPECT_EQ(CheckSchema(GetParam()), "");
}

// Each row gives the expected table name, the defaults in array order and the sort orders in array
// order. Order matters for TextbookOrder, whose defaults run 1, 2, 0 while its sorts run 2, 1, 0.
// A new property or sort in a table needs the same change here. The lambda turns the row's name
// into the test name suffix, so names must be unique and made of characters googletest accepts,
// which excludes spaces.
INSTANTIATE_TEST_SUITE_P(
    Tables, CourseSchemaTest,
    ::testing::Values(
        SchemaCase{
            "Semester", Maker<CSemesterTable>(), u"TWSemester", {StringProp(0), DoubleProp(1)}, {}, TRUE},
        SchemaCase{"Course",
                   Maker<CCourseTable>(),
                   u"TWCourse",
                   {StringProp(0), DoubleProp(1, -1.0), StringProp(2), StringProp(3), StringProp(4),
                    DoubleProp(5), StringProp(6), ULongProp(7), StringProp(8), StringProp(9), BoolProp(10)},
                   {Sort(0, kString, kIgnoreCase)},
                   TRUE},
        SchemaCase{"CourseOrder",
                   Maker<CCourseOrderTable>(),
                   u"TWCourseOrder",
                   {ULongProp(0), UShortProp(1), ULongProp(2)},
                   {Sort(1, kUShort), Sort(0, kULong), Sort(2, kULong)},
                   TRUE},
        SchemaCase{"Time",
                   Maker<CTimeTable>(),
                   u"TWTime",
                   {ULongProp(0), DoubleProp(1), DoubleProp(2), UShortProp(3)},
                   {Sort(0, kULong)},
                   TRUE},
        SchemaCase{"Building",
                   Maker<CBuildingTable>(),
                   u"TWBuilding",
                   {StringProp(0), ULongProp(1)},
                   {Sort(0, kString)},
                   TRUE},
        SchemaCase{"Instructor",
                   Maker<CInstructorTable>(),
                   u"TWInstructor",
                   {StringProp(0), StringProp(1), ULongProp(2), StringProp(3), StringProp(4)},
                   {},
                   TRUE},
        SchemaCase{"CourseInstructor",
                   Maker<CCourseInstructorTable>(),
                   u"TWCourseInstructor",
                   {ULongProp(0), ULongProp(1)},
                   {Sort(0, kULong), Sort(1, kULong)},
                   TRUE},
        SchemaCase{"Textbook",
                   Maker<CTextbookTable>(),
                   u"TWTextbook",
                   {ULongProp(0), StringProp(1), StringProp(2), DoubleProp(3)},
                   {Sort(0, kULong), Sort(1, kString, kIgnoreCase)},
                   TRUE},
        SchemaCase{"TextbookOrder",
                   Maker<CTextbookOrderTable>(),
                   u"TWTextbookOrder",
                   {ULongProp(1), UShortProp(2), ULongProp(0)},
                   {Sort(2, kUShort), Sort(1, kULong), Sort(0, kULong)},
                   TRUE}),
    [](const auto& info) { return info.param.name; });

class CourseAccessorCases : public CreatedVolumeTest, public ::testing::WithParamInterface<AccessorCase> {};

// The row carries its check as a callable, which lets one test body serve tables and value types
// that differ from row to row.
TEST_P(CourseAccessorCases, StoresUnderItsIdentifier) {
    EXPECT_EQ(GetParam().check(), "");
}

// Each row names the table class, the accessor pair, the expected identifier, the value type and a
// sample value. The samples all differ from the property's default, such as 0.875 against -1.0 for
// the grade, so a value that was never stored cannot pass for a stored one. The day sample 0x2A is
// binary 101010, bits 1, 3 and 5: Monday, Wednesday and Friday. The times 0.375 and 0.4375 are
// fractions of a day, 9:00 and 10:30. The building table's second property has no accessors and so
// no row.
INSTANTIATE_TEST_SUITE_P(
    Accessors, CourseAccessorCases,
    ::testing::Values(ACCESSOR(CSemesterTable, SemesterName, 0, String, CString(u"Fall")),
                      ACCESSOR(CSemesterTable, EndDate, 1, Double, 45000.5),
                      ACCESSOR(CCourseTable, CourseName, 0, String, CString(u"Biology")),
                      ACCESSOR(CCourseTable, CurrentGrade, 1, Double, 0.875),
                      ACCESSOR(CCourseTable, Department, 2, String, CString(u"BIO")),
                      ACCESSOR(CCourseTable, CourseSection, 3, String, CString(u"02")),
                      ACCESSOR(CCourseTable, CourseNumber, 4, String, CString(u"101")),
                      ACCESSOR(CCourseTable, CourseHours, 5, Double, 3.5),
                      ACCESSOR(CCourseTable, CourseWebSite, 6, String, CString(u"http://bio.example")),
                      ACCESSOR(CCourseTable, BuildingID, 7, ULong, DWORD{77}),
                      ACCESSOR(CCourseTable, RoomNumber, 8, String, CString(u"B12")),
                      ACCESSOR(CCourseTable, Details, 9, String, CString(u"lab on Fridays")),
                      ACCESSOR(CCourseTable, InMajor, 10, Bool, TRUE),
                      ACCESSOR(CCourseOrderTable, CourseID, 0, ULong, DWORD{41}),
                      ACCESSOR(CCourseOrderTable, CoursePosition, 1, UShort, WORD{3}),
                      ACCESSOR(CCourseOrderTable, SemesterID, 2, ULong, DWORD{9}),
                      ACCESSOR(CTimeTable, ForeignRecordID, 0, ULong, DWORD{42}),
                      ACCESSOR(CTimeTable, StartTime, 1, Double, 0.375),
                      ACCESSOR(CTimeTable, EndTime, 2, Double, 0.4375),
                      ACCESSOR(CTimeTable, DayOfWeek, 3, UShort, WORD{0x2A}),
                      ACCESSOR(CBuildingTable, BuildingName, 0, String, CString(u"Hall")),
                      ACCESSOR(CInstructorTable, InstructorName, 0, String, CString(u"Dr. Ng")),
                      ACCESSOR(CInstructorTable, PhoneNumber, 1, String, CString(u"555-0101")),
                      ACCESSOR(CInstructorTable, BuildingID, 2, ULong, DWORD{43}),
                      ACCESSOR(CInstructorTable, RoomNumber, 3, String, CString(u"301")),
                      ACCESSOR(CInstructorTable, Email, 4, String, CString(u"ng@uni.example")),
                      ACCESSOR(CCourseInstructorTable, InstructorID, 0, ULong, DWORD{44}),
                      ACCESSOR(CCourseInstructorTable, CourseID, 1, ULong, DWORD{45}),
                      ACCESSOR(CTextbookTable, CourseID, 0, ULong, DWORD{46}),
                      ACCESSOR(CTextbookTable, TextbookName, 1, String, CString(u"Calculus")),
                      ACCESSOR(CTextbookTable, Author, 2, String, CString(u"Spivak")),
                      ACCESSOR(CTextbookTable, Cost, 3, Double, 89.95),
                      ACCESSOR(CTextbookOrderTable, CourseID, 0, ULong, DWORD{47}),
                      ACCESSOR(CTextbookOrderTable, TextbookID, 1, ULong, DWORD{48}),
                      ACCESSOR(CTextbookOrderTable, TextbookPosition, 2, UShort, WORD{5})),
    [](const auto& info) { return info.param.name; });

class CourseTablesTest : public CreatedVolumeTest {
  protected:
    // Sets just the name; the returned record identifier is what the tests later expect from the
    // lookups.
    static DWORD AddCourse(const CString& name) {
        return AddTo<CCourseTable>([&](CCourseTable& t) { t.SetCourseName(name); });
    }
    static DWORD AddBuilding(const CString& name) {
        return AddTo<CBuildingTable>([&](CBuildingTable& t) { t.SetBuildingName(name); });
    }
    // The course identifier is set along with the title, so a test can spread textbooks over
    // several courses.
    static DWORD AddTextbook(DWORD courseID, const CString& name) {
        return AddTo<CTextbookTable>([&](CTextbookTable& t) {
            t.SetCourseID(courseID);
            t.SetTextbookName(name);
        });
    }
};

// Course and textbook names match ignoring case (also beyond ASCII); building names only exactly.
TEST_F(CourseTablesTest, NameLookupsFollowTheirSortOrdersCaseRule) {
    // The accented names cover case folding beyond ASCII, which a comparison limited to the
    // letters A to Z would miss.
    const DWORD biology = AddCourse(u"Biology");
    const DWORD etudes = AddCourse(u"Études");
    const DWORD hall = AddBuilding(u"Hall");
    const DWORD ecole = AddBuilding(u"École");
    const DWORD elan = AddTextbook(biology, u"Élan vital");

    // The lookups run while this array is being initialized, so every record has to be added above
    // it. A miss is kAllBits for courses and textbooks but 0 for buildings. "Bio" must miss
    // although "Biology" exists, because the seek wants the whole name to be equal.
    struct Case {
        const char* what;
        DWORD found;
        DWORD expected;
    } cases[] = {
        {"course exact", CCourseTable::GetCourseIDFromName(u"Biology"), biology},
        {"course other case", CCourseTable::GetCourseIDFromName(u"bIOLOGY"), biology},
        {"course non-ASCII case", CCourseTable::GetCourseIDFromName(u"éTUDES"), etudes},
        {"course missing", CCourseTable::GetCourseIDFromName(u"Chemistry"), kAllBits},
        {"course prefix only", CCourseTable::GetCourseIDFromName(u"Bio"), kAllBits},
        {"building exact", CBuildingTable::GetBuildingIDFromName(u"Hall"), hall},
        {"building other case", CBuildingTable::GetBuildingIDFromName(u"hall"), 0},
        {"building non-ASCII exact", CBuildingTable::GetBuildingIDFromName(u"École"), ecole},
        {"building non-ASCII case", CBuildingTable::GetBuildingIDFromName(u"école"), 0},
        {"building missing", CBuildingTable::GetBuildingIDFromName(u"Annex"), 0},
        {"textbook other case", CTextbookTable::GetTextbookIDFromName(u"éLAN VITAL"), elan},
        {"textbook missing", CTextbookTable::GetTextbookIDFromName(u"Algebra"), kAllBits},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the label tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST_F(CourseTablesTest, TextbookLookupCoversEveryCourse) {
    // Three textbooks under three courses: a lookup confined to the first course would find
    // "Calculus" but miss "Optics".
    const DWORD first = AddTextbook(AddCourse(u"Math"), u"Calculus");
    AddTextbook(AddCourse(u"Physics"), u"Mechanics");
    const DWORD later = AddTextbook(AddCourse(u"Physics II"), u"Optics");
    EXPECT_EQ(CTextbookTable::GetTextbookIDFromName(u"calculus"), first);
    EXPECT_EQ(CTextbookTable::GetTextbookIDFromName(u"OPTICS"), later);
}

TEST_F(CourseTablesTest, NameFromIDMissesGiveEmptyNames) {
    const DWORD biology = AddCourse(u"Biology");
    const DWORD hall = AddBuilding(u"Hall");
    // This record is deleted below, which gives an identifier that was once valid, a different
    // miss from 0, which refers to no record.
    const DWORD gone = AddCourse(u"Dropped");
    {
        // The inner block destroys this table before the lookups open their own. DeleteRecord
        // works on the current record, hence the move first.
        CCourseTable table;
        ASSERT_TRUE(table.Open());
        ASSERT_TRUE(table.MoveToRecord(gone));
        ASSERT_TRUE(table.DeleteRecord());
    }
    EXPECT_EQ(CCourseTable::GetCourseNameFromID(biology), CString(u"Biology"));
    EXPECT_EQ(CCourseTable::GetCourseNameFromID(0), CString());
    EXPECT_EQ(CCourseTable::GetCourseNameFromID(gone), CString());
    EXPECT_EQ(CBuildingTable::GetBuildingNameFromID(hall), CString(u"Hall"));
    // The identifier belongs to an existing record, but one of the course table, so the building
    // lookup must still come back empty.
    EXPECT_EQ(CBuildingTable::GetBuildingNameFromID(biology), CString());
}

// A lookup works on a table of its own: the caller's cursor walks on undisturbed.
TEST_F(CourseTablesTest, LookupLeavesCallersCursorAlone) {
    // "Art" comes before "Botany" both in order of adding and by name, so b is the expected
    // successor of a in either order.
    const DWORD a = AddCourse(u"Art");
    const DWORD b = AddCourse(u"Botany");
    CCourseTable walker;
    ASSERT_TRUE(walker.Open());
    ASSERT_TRUE(walker.MoveToRecord(a));
    EXPECT_EQ(CCourseTable::GetCourseIDFromName(u"botany"), b);
    EXPECT_EQ(CCourseTable::GetCourseNameFromID(a), CString(u"Art"));
    // The step starts from the record the walker was placed on before the two lookups.
    ASSERT_TRUE(walker.MoveNext());
    EXPECT_EQ(walker.GetRecordID(), b);
}

// SetInMajor lands in the current record even outside the read filter; other setters do not.
TEST_F(CourseTablesTest, InMajorSetterForcesItsPropertyIn) {
    const DWORD id = AddCourse(u"Biology");
    CCourseTable table;
    ASSERT_TRUE(table.Open());
    // The filter is set before the move, so the record is read with its name alone and the grade,
    // department and major flag are left out.
    table.SetFilter(1, CCourseTable::kPropCourseName);
    ASSERT_TRUE(table.MoveToRecord(id));
    EXPECT_EQ(table.GetCurrentGrade(), 0.0);  // outside the filter: the missing value, not -1.0
    // The department is outside the filter, so this call has no effect and the getter still gives
    // an empty string.
    table.SetDepartment(u"BIO");
    EXPECT_EQ(table.GetDepartment(), CString());
    // Nothing calls UpdateRecord, so this shows the forced property in the current record only,
    // not in the stored one.
    table.SetInMajor(TRUE);
    EXPECT_EQ(table.GetInMajor(), TRUE);
}

}  // namespace
