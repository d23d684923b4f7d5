/*
 * Checks the grading tables in three ways: their declared layout, the property behind each getter
 * and setter, and the behaviour of lookups, filters and ordered reads. The first two are
 * parameterised suites that run one shared test body over a list of cases. The remaining tests add
 * records through AddTo where they need them and then read through a separate table object or a
 * static lookup.
 */
#include "GradingTables.h"

#include <gtest/gtest.h>

#include "SchemaCheck.h"

using namespace termwise_testing;
using namespace tabledefaults;

namespace {

class GradingSchemaTest : public CreatedVolumeTest, public ::testing::WithParamInterface<SchemaCase> {};

// CheckSchema returns a text, and one that is not empty fails the test and is printed as the
// reason.
TEST_P(GradingSchemaTest, MatchesSchema) {
    EXPECT_EQ(CheckSchema(GetParam()), "");
}

// Identifiers are written as plain numbers instead of the class constants, so renumbering a
// constant in the header makes a case fail. The defaults are listed in array order, which need not
// be identifier order: the type order table has 1, 2, 0. The past totals have an empty list of
// sort orders. The closing lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Tables, GradingSchemaTest,
    ::testing::Values(
        SchemaCase{"Coursework",
                   Maker<CCourseworkTable>(),
                   u"TWCoursework",
                   {ULongProp(0), StringProp(1), UShortProp(2), DoubleProp(3, kNow), DoubleProp(4, -1.0),
                    DoubleProp(5, -1.0), ULongProp(6), ULongProp(7), DoubleProp(8), StringProp(9)},
                   {Sort(0, kULong), Sort(3, kDouble), Sort(7, kULong)},
                   TRUE},
        SchemaCase{"CwType",
                   Maker<CCwTypeTable>(),
                   u"TWCourseworkType",
                   {ULongProp(0), StringProp(1), DoubleProp(2), UShortProp(3)},
                   {Sort(0, kULong), Sort(1, kString, kIgnoreCase)},
                   TRUE},
        SchemaCase{"CwTypeOrder",
                   Maker<CCwTypeOrderTable>(),
                   u"TWCwTypeOrder",
                   {ULongProp(1), UShortProp(2), ULongProp(0)},
                   {Sort(2, kUShort), Sort(1, kULong), Sort(0, kULong)},
                   TRUE},
        SchemaCase{"GradingPolicy",
                   Maker<CGradingPolicyTable>(),
                   u"TWGradingPolicy",
                   {ULongProp(0), UShortProp(1)},
                   {Sort(0, kULong)},
                   TRUE},
        SchemaCase{"GradingPolicyGrade",
                   Maker<CGradingPolicyGradeTable>(),
                   u"TWGradingPolicyGrade",
                   {ULongProp(0), UShortProp(1), DoubleProp(2)},
                   {Sort(0, kULong)},
                   TRUE},
        SchemaCase{"Institution",
                   Maker<CInstitutionTable>(),
                   u"TWInstitution",
                   {UShortProp(0), DoubleProp(1), StringProp(2)},
                   {Sort(0, kUShort)},
                   TRUE},
        SchemaCase{
            "PastGPA", Maker<CPastGPATable>(), u"TWPastGPA", {DoubleProp(0), DoubleProp(1)}, {}, TRUE}),
    [](const auto& info) { return info.param.name; });

class GradingAccessorCases : public CreatedVolumeTest, public ::testing::WithParamInterface<AccessorCase> {};

TEST_P(GradingAccessorCases, StoresUnderItsIdentifier) {
    EXPECT_EQ(GetParam().check(), "");
}

// No value is zero, empty or -1.0, so a setter that did nothing could not pass by reading back
// such a default. Within one table the values also differ from each other: the three identifiers
// of a coursework record are 51, 52 and 53, so an accessor tied to the wrong property shows up.
// The numbers are again written out, independent of the header's constants.
INSTANTIATE_TEST_SUITE_P(
    Accessors, GradingAccessorCases,
    ::testing::Values(ACCESSOR(CCourseworkTable, CourseID, 0, ULong, DWORD{51}),
                      ACCESSOR(CCourseworkTable, CourseworkName, 1, String, CString(u"Lab 1")),
                      ACCESSOR(CCourseworkTable, Completed, 2, UShort, WORD{60}),
                      ACCESSOR(CCourseworkTable, DueDate, 3, Double, 45001.75),
                      ACCESSOR(CCourseworkTable, Score, 4, Double, 17.5),
                      ACCESSOR(CCourseworkTable, Possible, 5, Double, 20.0),
                      ACCESSOR(CCourseworkTable, TextbookID, 6, ULong, DWORD{52}),
                      ACCESSOR(CCourseworkTable, CwTypeID, 7, ULong, DWORD{53}),
                      ACCESSOR(CCourseworkTable, Weight, 8, Double, 0.25),
                      ACCESSOR(CCourseworkTable, Details, 9, String, CString(u"bring goggles")),
                      ACCESSOR(CCwTypeTable, CourseID, 0, ULong, DWORD{54}),
                      ACCESSOR(CCwTypeTable, CwTypeName, 1, String, CString(u"Homework")),
                      ACCESSOR(CCwTypeTable, Weight, 2, Double, 0.4),
                      ACCESSOR(CCwTypeTable, Drops, 3, UShort, WORD{2}),
                      ACCESSOR(CCwTypeOrderTable, CourseID, 0, ULong, DWORD{55}),
                      ACCESSOR(CCwTypeOrderTable, CwTypeID, 1, ULong, DWORD{56}),
                      ACCESSOR(CCwTypeOrderTable, CwTypePosition, 2, UShort, WORD{4}),
                      ACCESSOR(CGradingPolicyTable, CourseID, 0, ULong, DWORD{57}),
                      ACCESSOR(CGradingPolicyTable, WeightType, 1, UShort,
                               CGradingPolicyTable::WeightByCoursework),
                      ACCESSOR(CGradingPolicyGradeTable, CourseID, 0, ULong, DWORD{58}),
                      ACCESSOR(CGradingPolicyGradeTable, Grade, 1, UShort, WORD{7}),
                      ACCESSOR(CGradingPolicyGradeTable, MinimumPercent, 2, Double, 72.5),
                      ACCESSOR(CInstitutionTable, Grade, 0, UShort, WORD{12}),
                      ACCESSOR(CInstitutionTable, GradePoints, 1, Double, 0.7),
                      ACCESSOR(CInstitutionTable, GradeName, 2, String, CString(u"E")),
                      ACCESSOR(CPastGPATable, TotalHours, 0, Double, 30.0),
                      ACCESSOR(CPastGPATable, TotalPoints, 1, Double, 96.0)),
    [](const auto& info) { return info.param.name; });

// Gives the plain tests a suite of their own, apart from the parameterised ones.
class GradingTablesTest : public CreatedVolumeTest {};

TEST_F(GradingTablesTest, CwTypeLookups) {
    // The type belongs to course 9, but neither lookup is given a course, so the name or the
    // record identifier alone must find it.
    const DWORD homework = AddTo<CCwTypeTable>([](CCwTypeTable& t) {
        t.SetCourseID(9);
        t.SetCwTypeName(u"Übung");
    });
    // The capital and small umlaut lie outside ASCII, so matching both spellings needs case
    // folding that goes beyond A to Z.
    EXPECT_EQ(CCwTypeTable::GetCwTypeIDFromName(u"übung"), homework);
    EXPECT_EQ(CCwTypeTable::GetCwTypeIDFromName(u"ÜBUNG"), homework);
    EXPECT_EQ(CCwTypeTable::GetCwTypeIDFromName(u"Quiz"), kAllBits);
    EXPECT_EQ(CCwTypeTable::GetCwTypeNameFromID(homework), CString(u"Übung"));
    // An identifier well past the one just added has no record, which must give an empty name and
    // not that of a neighbouring type.
    EXPECT_EQ(CCwTypeTable::GetCwTypeNameFromID(homework + 100), CString());
}

TEST_F(GradingTablesTest, WeightingOfCourseDefaultsToPoints) {
    // WeightByCwType is 1 while the fallback is 0, so the answer for course 31 can only come from
    // this record. Course 32 gets none and must fall back.
    AddTo<CGradingPolicyTable>([](CGradingPolicyTable& t) {
        t.SetCourseID(31);
        t.SetWeightType(CGradingPolicyTable::WeightByCwType);
    });
    EXPECT_EQ(CGradingPolicyTable::GetWeightingFromCourseID(31), CGradingPolicyTable::WeightByCwType);
    EXPECT_EQ(CGradingPolicyTable::GetWeightingFromCourseID(32), CGradingPolicyTable::WeightByPoints);
}

// The seeded scale names grades 0 to 11; any other index is an "F".
TEST_F(GradingTablesTest, GradeNameOfIndex) {
    // 11 and 12 sit on either side of the end of the scale, and 999 lies far beyond it. The last
    // two names come from the fallback in GetGradeNameFromGrade, not from a record.
    const std::pair<WORD, const char16_t*> cases[] = {
        {0, u"A+"}, {3, u"B+"}, {11, u"D-"}, {12, u"F"}, {999, u"F"}};
    for (const auto& [grade, name] : cases) {
        EXPECT_EQ(CInstitutionTable::GetGradeNameFromGrade(grade), CString(name)) << grade;
    }
}

// SetGradeName lands in the current record even outside the read filter; other setters do not.
TEST_F(GradingTablesTest, GradeNameSetterForcesItsPropertyIn) {
    CInstitutionTable table;
    ASSERT_TRUE(table.Open(CInstitutionTable::kPropGrade));
    // Leaves out both the grade and its name, the two properties whose setters are compared below.
    table.SetFilter(1, CInstitutionTable::kPropGradePoints);
    ASSERT_TRUE(table.MoveFirst());
    // The record has a stored name, but outside the filter it reads as empty.
    EXPECT_EQ(table.GetGradeName(), CString());
    table.SetGrade(5);
    // Had SetGrade taken effect this would read 5; the 0 is what a property outside the filter
    // gives.
    EXPECT_EQ(table.GetGrade(), 0);
    table.SetGradeName(u"S");
    EXPECT_EQ(table.GetGradeName(), CString(u"S"));
}

// The due-date order with a lower bound lists what falls due from that date on, of every course.
TEST_F(GradingTablesTest, DueDateOrderFromADate) {
    // The dates are added out of order and course 1 appears twice, so neither insertion order nor
    // course order could produce the expected list. One date equals the bound and another is half
    // a day after it.
    const std::pair<DWORD, double> work[] = {{1, 45030.0}, {2, 45010.0}, {3, 45020.0}, {1, 45020.5}};
    for (const auto& [course, due] : work) {
        AddTo<CCourseworkTable>([&](CCourseworkTable& t) {
            t.SetCourseID(course);
            t.SetDueDate(due);
        });
    }
    CCourseworkTable table;
    // The table must be opened in due-date order, since the bound set below is compared with the
    // property that orders it.
    ASSERT_TRUE(table.Open(CCourseworkTable::kPropDueDate));
    const CCeDBProp from = DoubleProp(CCourseworkTable::kPropDueDate, 45020.0);
    // SeekGreater includes the bound itself: 45020.0 is expected in the result, while 45010.0 is
    // not.
    table.SetSeekValue(&from, CDataTable::SeekGreater);
    std::vector<double> due;
    // MoveFirst lands on the earliest record within the bound, and MoveNext goes on from there
    // until it returns false.
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) due.push_back(table.GetDueDate());
    EXPECT_EQ(due, (std::vector<double>{45020.0, 45020.5, 45030.0}));
}

}  // namespace
