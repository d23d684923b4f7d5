/*
 * The tests build small trees of course records, run the create and delete functions on them, and
 * compare record counts and values read back from the tables. AddRecord writes single records,
 * AddDependents combines it with CreateCourseDefaults to fill each dependent table, and
 * DependentCounts measures the result. Most deletion tests keep a second course beside the first,
 * since removing too much is as wrong as leaving something behind. g_appState matters only for the
 * current course, whose value in memory and in the store may differ.
 */
#include "courses/CourseLifecycle.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "testing/AppTest.h"
#include "TermwiseLogic.h"
#include "TermwiseData.h"
#include "WriteScope.h"

namespace {

// The records of a table whose `key` equals `value`, counted by a full walk.
template <typename Table, typename Getter>
int CountWhere(Getter key, DWORD value) {
    // Walks the table without a sort order or seek value, so the count does not rely on the seek
    // that DeleteCourseRecords uses and would find records that a faulty seek missed. -1 means the
    // table did not open and matches no expected count.
    Table table;
    if (!table.Open()) return -1;
    int count = 0;
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) count += (table.*key)() == value;
    return count;
}

// A new record of `Table` with its course reference set, made by `set`.
template <typename Table>
DWORD AddRecord(const std::function<void(Table&)>& set) {
    // Has a scope of its own and is also called while AddDependents holds one, so scopes nest
    // here. The result is 0 when no record could be started.
    CWriteScope scope;
    Table table;
    if (!table.Open() || !table.NewRecord()) return 0;
    set(table);
    table.UpdateRecord();
    return table.GetRecordID();
}

// Returns the minimum percentages in grade order. Collecting them in a map first makes the result
// independent of the order in which the store returns one course's records.
std::vector<double> CutoffsOf(DWORD course) {
    std::vector<double> minimums;
    CGradingPolicyGradeTable cutoffs;
    if (!cutoffs.Open(CGradingPolicyGradeTable::kPropCourseID)) return minimums;
    // The seek works on the sort order the table was opened with, so key and order must both be
    // the course identifier; the walk then ends after this course's records.
    CCeDBProp seek(CGradingPolicyGradeTable::kPropCourseID, CCeDBProp::Type_ULong);
    seek.SetULong(course);
    cutoffs.SetSeekValue(&seek, CDataTable::SeekEqual);
    std::map<WORD, double> byGrade;
    for (BOOL more = cutoffs.MoveFirst(); more; more = cutoffs.MoveNext()) {
        // Checked before the assignment below, which would silently replace the value of a
        // duplicate grade.
        EXPECT_EQ(byGrade.count(cutoffs.GetGrade()), 0u);
        byGrade[cutoffs.GetGrade()] = cutoffs.GetMinimumPercent();
    }
    for (const auto& [grade, minimum] : byGrade) {
        // Before each push the size equals the number of grades seen so far, which is the grade
        // expected next.
        EXPECT_EQ(grade, minimums.size());  // numbered from 0 without gaps
        minimums.push_back(minimum);
    }
    return minimums;
}

// Makes the institution scale hold `count` grades.
void ResizeScale(WORD count) {
    // Empties the scale by deleting its first record until MoveFirst finds none, then adds grades
    // 0 to count - 1. With a count of 0 the scale stays empty. The function returns void because
    // the ASSERT macros need that.
    CWriteScope scope;
    CInstitutionTable scale;
    ASSERT_TRUE(scale.Open(CInstitutionTable::kPropGrade));
    while (scale.MoveFirst()) ASSERT_TRUE(scale.DeleteRecord());
    for (WORD i = 0; i < count; ++i) {
        ASSERT_TRUE(scale.NewRecord());
        scale.SetGrade(i);
        // The same name for each grade is enough, since the default cut-offs depend only on how
        // many records the scale has.
        scale.SetGradeName(u"G");
        ASSERT_TRUE(scale.UpdateRecord());
    }
}

// Writes the bare course record, without an order record or defaults, so each test decides which
// dependent records exist.
DWORD NewCourseRecord() {
    return AddRecord<CCourseTable>([](CCourseTable& t) { t.SetCourseName(u"Course"); });
}

class CourseLifecycleTest : public AppTest {};

TEST_F(CourseLifecycleTest, DefaultsOfNewCourse) {
    const DWORD course = NewCourseRecord();
    CreateCourseDefaults(course);

    IdPositionList types;
    // Finds the type through its order record, so this also proves that the order record points to
    // the type that was made.
    GetCwTypesInOrder(course, types);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].position, 0);
    CCwTypeTable type;
    ASSERT_TRUE(type.Open());
    ASSERT_TRUE(type.MoveToRecord(types[0].id));
    EXPECT_EQ(type.GetCourseID(), course);
    EXPECT_FALSE(LoadResString(kIdsDefaultCwTypeName).IsEmpty());
    EXPECT_EQ(type.GetCwTypeName(), LoadResString(kIdsDefaultCwTypeName));
    EXPECT_EQ(type.GetWeight(), 0.0);
    EXPECT_EQ(type.GetDrops(), 0);
    EXPECT_EQ((CountWhere<CCwTypeTable>(&CCwTypeTable::GetCourseID, course)), 1);

    EXPECT_EQ((CountWhere<CGradingPolicyTable>(&CGradingPolicyTable::GetCourseID, course)), 1);
    EXPECT_EQ(CGradingPolicyTable::GetWeightingFromCourseID(course), CGradingPolicyTable::WeightByPoints);
    // The scale has 12 grades here, so a step is 40 / 12 = 3.33. The first cut-off is 96.67, cut
    // down to 96 and not rounded to 97; the second is 93.33, giving 93; the twelfth is 100 - 40 =
    // 60.
    EXPECT_EQ(CutoffsOf(course), (std::vector<double>{96, 93, 90, 86, 83, 80, 76, 73, 70, 66, 63, 60}));
}

// The last cut-off is 60 for any scale that has grades. With 3 grades the step is 13.33, giving
// 86.67, 73.33 and 60, truncated to 86, 73 and 60. The empty scale matters because the step
// divides by the number of grades: the code must return before that and make no cut-off.
TEST_F(CourseLifecycleTest, CutoffsFollowScaleSize) {
    const struct {
        WORD grades;
        std::vector<double> cutoffs;
    } cases[] = {
        {13, {96, 93, 90, 87, 84, 81, 78, 75, 72, 69, 66, 63, 60}},
        {11, {96, 92, 89, 85, 81, 78, 74, 70, 67, 63, 60}},
        {3, {86, 73, 60}},
        {1, {60}},
        {0, {}},
    };
    for (const auto& c : cases) {
        ResizeScale(c.grades);
        // A new course for each size keeps the cut-offs apart, as those of earlier rounds stay in
        // the store.
        const DWORD course = NewCourseRecord();
        CreateCourseDefaults(course);
        EXPECT_EQ(CutoffsOf(course), c.cutoffs) << c.grades << " grades";
    }
}

// Records in every dependent table for one course; returns the instructor.
DWORD AddDependents(DWORD course) {
    // The outer scope spans all the records made here, including those whose helpers open their
    // own.
    CWriteScope scope;
    const DWORD instructor =
        AddRecord<CInstructorTable>([](CInstructorTable& t) { t.SetInstructorName(u"Ann"); });
    AddRecord<CCourseOrderTable>([&](CCourseOrderTable& t) { t.SetCourseID(course); });
    // Two meeting times, like the three coursework records below, make sure that deletion
    // continues past the first match.
    AddRecord<CTimeTable>([&](CTimeTable& t) { t.SetForeignRecordID(course); });
    AddRecord<CTimeTable>([&](CTimeTable& t) { t.SetForeignRecordID(course); });
    const DWORD book = AddRecord<CTextbookTable>([&](CTextbookTable& t) { t.SetCourseID(course); });
    AddRecord<CTextbookOrderTable>([&](CTextbookOrderTable& t) {
        t.SetCourseID(course);
        t.SetTextbookID(book);
    });
    AddRecord<CCourseInstructorTable>([&](CCourseInstructorTable& t) {
        t.SetCourseID(course);
        t.SetInstructorID(instructor);
    });
    // Supplies the coursework type, its order record, the grading policy and the cut-offs. It has
    // to run before the coursework is added, which needs the type's identifier.
    CreateCourseDefaults(course);
    IdPositionList types;
    GetCwTypesInOrder(course, types);
    for (int i = 0; i < 3; ++i) apptest::AddCoursework(course, types.at(0).id, 5, 10);
    return instructor;
}

// The records of the ten dependent tables that refer to the course.
std::vector<int> DependentCounts(DWORD course) {
    // The order of these entries is part of the contract: the expected list in
    // DeleteCourseLeavesNoDependentRecord is compared by position. A new dependent table needs an
    // entry here and a record in AddDependents.
    return {
        CountWhere<CTimeTable>(&CTimeTable::GetForeignRecordID, course),
        CountWhere<CTextbookTable>(&CTextbookTable::GetCourseID, course),
        CountWhere<CTextbookOrderTable>(&CTextbookOrderTable::GetCourseID, course),
        CountWhere<CCourseInstructorTable>(&CCourseInstructorTable::GetCourseID, course),
        CountWhere<CCourseworkTable>(&CCourseworkTable::GetCourseID, course),
        CountWhere<CCwTypeTable>(&CCwTypeTable::GetCourseID, course),
        CountWhere<CCwTypeOrderTable>(&CCwTypeOrderTable::GetCourseID, course),
        CountWhere<CGradingPolicyGradeTable>(&CGradingPolicyGradeTable::GetCourseID, course),
        CountWhere<CGradingPolicyTable>(&CGradingPolicyTable::GetCourseID, course),
        CountWhere<CCourseOrderTable>(&CCourseOrderTable::GetCourseID, course),
    };
}

TEST_F(CourseLifecycleTest, DeleteCourseLeavesNoDependentRecord) {
    const DWORD course = NewCourseRecord();
    const DWORD other = NewCourseRecord();
    const DWORD instructor = AddDependents(course);
    AddDependents(other);
    const std::vector<int> before = DependentCounts(other);
    // Makes sure each table holds something to delete, since the zeros expected later would
    // otherwise prove nothing. The 12 is one cut-off per grade of the scale.
    ASSERT_EQ(DependentCounts(course), (std::vector<int>{2, 1, 1, 1, 3, 1, 1, 12, 1, 1}));

    DeleteCourse(course);
    // Parentheses make ten zeros; braces would make a list of the two numbers 10 and 0.
    EXPECT_EQ(DependentCounts(course), std::vector<int>(10, 0));
    EXPECT_EQ(CCourseTable::GetCourseNameFromID(course).ToUtf8(), "");
    EXPECT_EQ(DependentCounts(other), before);
    EXPECT_EQ(CCourseTable::GetCourseNameFromID(other).ToUtf8(), "Course");
    CInstructorTable instructors;
    ASSERT_TRUE(instructors.Open());
    EXPECT_TRUE(instructors.MoveToRecord(instructor));  // instructors stay
}

// DeleteCourse finds the dependent records by the course identifier alone, so a missing course
// record must not stop it. This lets it clear what remains of a course that is already half gone.
TEST_F(CourseLifecycleTest, DeleteMissingCourseStillRemovesDependents) {
    const DWORD course = NewCourseRecord();
    AddDependents(course);
    CCourseTable courses;
    ASSERT_TRUE(courses.Open());
    ASSERT_TRUE(courses.MoveToRecord(course));
    ASSERT_TRUE(courses.DeleteRecord());
    courses.Close();

    DeleteCourse(course);
    EXPECT_EQ(DependentCounts(course), std::vector<int>(10, 0));
}

// Opens a table object of its own and so reads the stored record, not the values g_appState holds
// in memory. 0 stands for a record that could not be read.
DWORD StoredCurrentCourse() {
    CAppStateTable state;
    if (!state.Open() || !state.MoveFirst()) return 0;
    return state.GetCurrentCourseID();
}

TEST_F(CourseLifecycleTest, DeletingCurrentCourseForgetsItInMemoryOnly) {
    const DWORD course = NewCourseRecord();
    const DWORD other = NewCourseRecord();
    g_appState->SetCurrentCourseID(course);
    // Writes the course first so that memory and store agree; the difference seen after the
    // deletion then comes from DeleteCourse.
    ASSERT_TRUE(g_appState->UpdateRecord());

    DeleteCourse(other);
    EXPECT_EQ(g_appState->GetCurrentCourseID(), course);

    DeleteCourse(course);
    EXPECT_EQ(g_appState->GetCurrentCourseID(), kAllBits);
    EXPECT_EQ(StoredCurrentCourse(), course);  // stored only when the caller writes it
    ASSERT_TRUE(g_appState->UpdateRecord());
    EXPECT_EQ(StoredCurrentCourse(), kAllBits);
}

TEST_F(CourseLifecycleTest, DeleteTextbookClearsItsReferences) {
    const DWORD course = NewCourseRecord();
    const DWORD other = NewCourseRecord();
    const DWORD book = AddRecord<CTextbookTable>([&](CTextbookTable& t) { t.SetCourseID(course); });
    const DWORD keep = AddRecord<CTextbookTable>([&](CTextbookTable& t) { t.SetCourseID(course); });
    AddRecord<CTextbookOrderTable>([&](CTextbookOrderTable& t) {
        t.SetCourseID(course);
        t.SetTextbookID(book);
    });
    auto addCoursework = [](DWORD courseID, DWORD textbook) {
        return AddRecord<CCourseworkTable>([&](CCourseworkTable& t) {
            t.SetCourseID(courseID);
            t.SetTextbookID(textbook);
        });
    };
    // Interleaved so that a walk that lost its course would reach the other course's records.
    const DWORD first = addCoursework(course, book);
    // Refers to the same textbook from another course. DeleteTextbook walks only the coursework of
    // the textbook's own course, so this reference must survive.
    const DWORD otherCourse = addCoursework(other, book);
    const DWORD second = addCoursework(course, book);
    const DWORD kept = addCoursework(course, keep);

    DeleteTextbook(book);
    // Gives 0 for coursework that cannot be read, which equals neither kAllBits nor the identifier
    // of a stored textbook.
    auto textbookOf = [](DWORD coursework) {
        CCourseworkTable t;
        return t.Open() && t.MoveToRecord(coursework) ? t.GetTextbookID() : 0u;
    };
    EXPECT_EQ(textbookOf(first), kAllBits);
    EXPECT_EQ(textbookOf(second), kAllBits);
    EXPECT_EQ(textbookOf(kept), keep);
    EXPECT_EQ(textbookOf(otherCourse), book);  // only the textbook's own course is touched
    // Uses the record's own identifier as the key, so the count is 1 while the textbook exists and
    // 0 once it is deleted.
    EXPECT_EQ(CountWhere<CTextbookTable>(&CDataTable::GetRecordID, book), 0);
    EXPECT_EQ(CountWhere<CTextbookTable>(&CDataTable::GetRecordID, keep), 1);
    // The order record is left in place by DeleteTextbook; readers of the order skip it.
    EXPECT_EQ(CountWhere<CTextbookOrderTable>(&CTextbookOrderTable::GetTextbookID, book), 1);

    DeleteTextbook(book);  // gone: nothing happens
    EXPECT_EQ(textbookOf(kept), keep);
}

// Position 3 is stored as given although the semester has no other course: CreateCourse neither
// closes gaps nor checks for them. The defaults are a separate step, CreateCourseDefaults, so no
// coursework type exists yet.
TEST_F(CourseLifecycleTest, CreateCourseWritesTheCourseAndItsPlace) {
    const DWORD id = CreateCourse(u"Linear Algebra", 5, 3);
    ASSERT_NE(id, 0u);
    CCourseTable courses;
    ASSERT_TRUE(courses.Open() && courses.MoveToRecord(id));
    EXPECT_EQ(courses.GetCourseName(), CString(u"Linear Algebra"));
    IdPositionList inSemester;
    GetSemesterCourses(inSemester, 5);
    ASSERT_EQ(inSemester.size(), 1u);
    EXPECT_EQ(inSemester[0].id, id);
    EXPECT_EQ(inSemester[0].position, 3);
    EXPECT_EQ(CountWhere<CCwTypeTable>(&CCwTypeTable::GetCourseID, id), 0) << "no defaults yet";
}

}  // namespace
