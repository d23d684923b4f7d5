// The coursework dialog's rules: loading, the name check, saving with and without a recomputed grade,
// what-if saving, cancelling a new coursework, and the task and appointment kept in step.
#include "grades/CourseworkEdit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DeviceRoot.h"
#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/ProgramResources.h"
#include "grades/GradeCalculation.h"
#include "testing/AppTest.h"

namespace {

using apptest::AddCourse;
using apptest::AddCoursework;
using apptest::AddCwType;
using apptest::AddTextbook;

constexpr double kNone = -1.0;
constexpr double kStale = 0.123;  // a stored grade no recomputation gives in these courses

// Returns -2.0 when the course cannot be read, which keeps that failure apart from -1.0, the value
// for no grade.
double StoredGrade(DWORD courseID) {
    CCourseTable courses;
    if (!courses.Open() || !courses.MoveToRecord(courseID)) return -2.0;
    return courses.GetCurrentGrade();
}

// A failed ASSERT_TRUE leaves only this helper, not the test that called it; the failure is still
// recorded.
void SetStoredGrade(DWORD courseID, double grade) {
    CCourseTable courses;
    ASSERT_TRUE(courses.Open() && courses.MoveToRecord(courseID));
    courses.SetCurrentGrade(grade);
    ASSERT_TRUE(courses.UpdateRecord());
}

// "name score/possible weight type" of the stored record, or "none".
std::string Stored(DWORD courseworkID) {
    // Reads the table directly instead of through LoadCoursework, so what-if scores and the
    // replaced coursework type cannot hide what is really stored.
    CCourseworkTable table;
    if (!table.Open() || !table.MoveToRecord(courseworkID)) return "none";
    char text[160];
    // The fixture's coursework reads "Midterm 8/10 w0.5 t<id> b0 c40", as %g drops trailing zeros.
    // Longer text is cut off at the buffer's size.
    std::snprintf(text, sizeof text, "%s %g/%g w%g t%u b%u c%u", table.GetCourseworkName().ToUtf8().c_str(),
                  table.GetScore(), table.GetPossible(), table.GetWeight(), table.GetCwTypeID(),
                  table.GetTextbookID(), table.GetCompleted());
    return text;
}

// Gives each test a course with two types and one coursework, already loaded into `edit`. Tests
// that add records or switch what-if mode afterwards have to load again to see the effect.
class CourseworkEditTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The what-if state is a single instance shared by the whole process, so it is switched
        // off here and again in TearDown to keep one test's mode out of the next.
        CWhatIfState::Instance().SetActive(FALSE);
        course = AddCourse("Biology", 2);
        // Created first but placed at position 1, with the labs at 0, so that type order and
        // record order differ and a test can tell them apart.
        exams = AddCwType(course, 0.0, 0, 1);
        labs = AddCwType(course, 0.0, 0, 0);
        coursework = AddCoursework(course, exams, 8.0, 10.0, 0.5, 40);
        {
            // The name is set through the table because the AddCoursework call passes none.
            CCourseworkTable table;
            ASSERT_TRUE(table.Open() && table.MoveToRecord(coursework));
            table.SetCourseworkName(u"Midterm");
            ASSERT_TRUE(table.UpdateRecord());
        }
        ASSERT_TRUE(LoadCoursework(coursework, edit));
    }
    void TearDown() override {
        CWhatIfState::Instance().SetActive(FALSE);
        AppTest::TearDown();
    }
    DWORD course = 0, exams = 0, labs = 0, coursework = 0;
    CourseworkEdit edit;
};

TEST_F(CourseworkEditTest, LoadReadsFieldsTextbooksAndTypesInTheirOrder) {
    // Added in reverse of their positions, and joined by a textbook of another course, so the
    // expected list proves both the sorting and the restriction to this course.
    const DWORD second = AddTextbook(course, "Zoology", 1);
    const DWORD first = AddTextbook(course, "Anatomy", 0);
    AddTextbook(AddCourse("Other"), "Elsewhere", 0);
    ASSERT_TRUE(LoadCoursework(coursework, edit));
    EXPECT_EQ(edit.CourseID, course);
    EXPECT_EQ(edit.Name, CString(u"Midterm"));
    EXPECT_EQ(edit.Completed, 40);
    EXPECT_EQ(edit.Weighting, 2);
    EXPECT_EQ(edit.LoadedScore, (CourseworkScore{8.0, 10.0, ScoreKind::Actual}));
    EXPECT_EQ(edit.Score, 8.0);
    EXPECT_EQ(edit.Weight, 0.5);
    EXPECT_EQ(edit.CwTypeID, exams);
    EXPECT_FALSE(edit.IsNew);
    EXPECT_EQ(edit.Textbooks, (NamedRecords{{first, u"Anatomy"}, {second, u"Zoology"}}));
    ASSERT_EQ(edit.Types.size(), 2u);
    EXPECT_EQ(edit.Types[0].id, labs) << "type order, not record order";
    EXPECT_EQ(edit.Types[1].id, exams);

    CourseworkEdit untouched;
    untouched.Name = u"kept";
    // A failed load must leave the caller's copy alone, which the preset name shows.
    EXPECT_FALSE(LoadCoursework(0xABCDEF, untouched));
    EXPECT_EQ(untouched.Name, CString(u"kept"));
}

TEST_F(CourseworkEditTest, LoadShowsTheWhatIfScoreAndSelectsTheFirstTypeForAnUnknownOne) {
    CWhatIfState::Instance().SetActive(TRUE);
    // Stored as Actual yet expected back as WhatIf below: GetCourseworkScore sets the kind itself
    // whenever the overlay has an entry.
    CWhatIfState::Instance().SetCourseworkScore(coursework, {9.5, 10.0, ScoreKind::Actual});
    const DWORD typeless = AddCoursework(course, 0, kNone, kNone);
    ASSERT_TRUE(LoadCoursework(coursework, edit));
    EXPECT_EQ(edit.LoadedScore, (CourseworkScore{9.5, 10.0, ScoreKind::WhatIf}));
    // Type 0 is not among the course's types, so the first in type order, the labs, takes its
    // place.
    ASSERT_TRUE(LoadCoursework(typeless, edit));
    EXPECT_EQ(edit.CwTypeID, labs);
}

TEST_F(CourseworkEditTest, EmptyNameIsRefusedWithItsMessage) {
    edit.Name = u"";
    EXPECT_EQ(CheckCoursework(edit), kIdsCourseworkNameMissing);
    EXPECT_FALSE(LoadResString(CheckCoursework(edit)).IsEmpty());
    // The check does not trim, so a blank but non-empty name may be saved.
    edit.Name = u" ";
    EXPECT_EQ(CheckCoursework(edit), 0u);
}

// One change to the loaded copy and what the save should make of it. `stored` leaves out the name
// and writes %E for the identifier of the exams type.
struct SaveCase {
    const char* name;
    void (*change)(CourseworkEdit&);
    const char* stored;  // Stored() after the save
    bool recomputed;
};

// GoogleTest finds this overload by its name and uses it to show a failing case by its label.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class CourseworkSave : public CourseworkEditTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(CourseworkSave, WritesTheFieldsAndRecomputesOnlyForScorePossibleOrWeight) {
    const SaveCase& c = GetParam();
    // Put in place before the save, so that a recalculation shows up as a changed grade even where
    // the result flag might be wrong.
    SetStoredGrade(course, kStale);
    edit.CwTypeID = exams;
    c.change(edit);
    const CourseworkSaveResult result = SaveCoursework(edit);
    EXPECT_TRUE(result.Saved);
    EXPECT_EQ(result.Recomputed != 0, c.recomputed);
    EXPECT_EQ(result.Task, LinkResult::kUnavailable);
    // The stored grade is the stale one unless the grade was recomputed.
    EXPECT_EQ(StoredGrade(course) != kStale, c.recomputed);
    // The case table is built before any fixture has run, so the identifier can only be filled in
    // here.
    std::string expected = c.stored;
    if (const auto at = expected.find("%E"); at != std::string::npos)
        expected.replace(at, 2, std::to_string(exams));
    const std::string stored = Stored(coursework);
    // Cuts off everything up to the first space, which works because "Midterm" has none.
    EXPECT_EQ(stored.substr(stored.find(' ') + 1), expected);
}

// Each recomputed case must end in a grade other than kStale. Score 9 gives 9/10 = 0.9, possible
// 20 gives 8/20 = 0.4, and weight 2 leaves 0.8. A cleared score gives -1.0, and an emptied weight
// gives 0.0, as no weight is left to average with.
INSTANTIATE_TEST_SUITE_P(
    Cases, CourseworkSave,
    ::testing::Values(
        SaveCase{"nothing", [](CourseworkEdit&) {}, "8/10 w0.5 t%E b0 c40", false},
        SaveCase{"score", [](CourseworkEdit& e) { e.Score = 9.0; }, "9/10 w0.5 t%E b0 c40", true},
        SaveCase{"scoreCleared", [](CourseworkEdit& e) { e.Score = kNone; }, "-1/10 w0.5 t%E b0 c40", true},
        SaveCase{"possible", [](CourseworkEdit& e) { e.Possible = 20.0; }, "8/20 w0.5 t%E b0 c40", true},
        SaveCase{"weight", [](CourseworkEdit& e) { e.Weight = 2.0; }, "8/10 w2 t%E b0 c40", true},
        // The weight field left empty is no weight, not the edit's empty value.
        SaveCase{"weightEmptied", [](CourseworkEdit& e) { e.Weight = kEmptyNumber; }, "8/10 w0 t%E b0 c40",
                 true},
        SaveCase{"typeOnly", [](CourseworkEdit& e) { e.CwTypeID = 0; }, "8/10 w0.5 t0 b0 c40", false},
        SaveCase{"dueDateAndDetails",
                 [](CourseworkEdit& e) {
                     // Neither the due date nor the details enter the grade or the compared text,
                     // so the expected text matches the unchanged case.
                     e.DueDate += 3.0;
                     e.Details = u"ch. 4";
                 },
                 "8/10 w0.5 t%E b0 c40", false},
        SaveCase{"completedAbove100", [](CourseworkEdit& e) { e.Completed = 250; }, "8/10 w0.5 t%E b0 c100",
                 false}));

TEST_F(CourseworkEditTest, SavedRecordHoldsEveryField) {
    const DWORD book = AddTextbook(course, "Anatomy", 0);
    ASSERT_TRUE(LoadCoursework(coursework, edit));
    edit.Name = u"Final";
    edit.TextbookID = book;
    edit.DueDate = 46000.5;
    edit.Details = u"Bring a pencil";
    ASSERT_TRUE(SaveCoursework(edit).Saved);
    // Loading into a second struct makes sure the values come from the store, not from the copy
    // just saved.
    CourseworkEdit again;
    ASSERT_TRUE(LoadCoursework(coursework, again));
    EXPECT_EQ(again.Name, CString(u"Final"));
    EXPECT_EQ(again.TextbookID, book);
    // 46000.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(again.DueDate, 46000.5);
    EXPECT_EQ(again.Details, CString(u"Bring a pencil"));
}

TEST_F(CourseworkEditTest, WhatIfSaveTouchesOnlyTheOverlay) {
    ASSERT_TRUE(SaveCoursework(edit).Saved);  // stored grade from 8/10
    // Whatever grade is stored at this point is the one the what-if save has to leave in place.
    const double stored = StoredGrade(course);
    CWhatIfState::Instance().SetActive(TRUE);
    // Loaded again with the mode on; without an overlay entry the score is still the stored 8/10,
    // of kind Actual.
    ASSERT_TRUE(LoadCoursework(coursework, edit));
    edit.Score = 5.0;
    edit.Name = u"Midterm 1";
    const CourseworkSaveResult result = SaveCoursework(edit);
    EXPECT_TRUE(result.Saved);
    EXPECT_TRUE(result.Recomputed);
    EXPECT_EQ(Stored(coursework), "Midterm 1 8/10 w0.5 t" + std::to_string(exams) + " b0 c40")
        << "the other fields are saved, the score is not";
    EXPECT_EQ(StoredGrade(course), stored);
    CourseworkScore overlay;
    ASSERT_TRUE(CWhatIfState::Instance().LookupCourseworkScore(coursework, overlay));
    // The save passes on the kind that was loaded, hence Actual here; reading through
    // GetCourseworkScore would turn it into WhatIf.
    EXPECT_EQ(overlay, (CourseworkScore{5.0, 10.0, ScoreKind::Actual}));
    // The overlay's grade is preferred while the mode is on: 5/10 at weight 0.5, divided by the
    // total weight 0.5, gives 0.5.
    EXPECT_EQ(GetCurrentGradeFromCourseID(course), 0.5);
}

TEST_F(CourseworkEditTest, NewCourseworkExistsUntilCancelled) {
    CourseworkEdit created;
    ASSERT_TRUE(BeginNewCoursework(course, created));
    EXPECT_TRUE(created.IsNew);
    EXPECT_EQ(created.CourseID, course);
    EXPECT_EQ(created.CwTypeID, labs) << "the first type of the course";
    // The text starts with a space because the name is empty. The type is still 0 in the record,
    // as the first type was chosen in the copy alone.
    EXPECT_EQ(Stored(created.CourseworkID), " -1/-1 w0 t0 b0 c0") << "the table's defaults";
    EXPECT_TRUE(CancelCoursework(created));
    EXPECT_EQ(Stored(created.CourseworkID), "none");

    // This copy was loaded rather than created, so cancelling reports success and deletes nothing.
    EXPECT_TRUE(CancelCoursework(edit)) << "an existing coursework stays";
    EXPECT_NE(Stored(coursework), "none");

    CourseworkEdit none;
    EXPECT_FALSE(BeginNewCoursework(kAllBits, none));
    CCourseworkTable table;
    ASSERT_TRUE(table.Open());
    // The one record left is the fixture's: the created one was deleted and the refused call added
    // none.
    EXPECT_EQ(table.GetRecordCount(), 1) << "nothing created without a course";
}

TEST_F(CourseworkEditTest, CoursesToPickFollowTheCourseOrderOfTheCurrentSemester) {
    // Created out of order, with positions 5 and 3, to show that the position decides. The course
    // given 77 belongs to another semester and must not appear.
    const DWORD third = AddCourse("Art", 0, 0, 5);
    const DWORD second = AddCourse("Chemistry", 0, 0, 3);
    AddCourse("Archived", 0, 77, 1);
    const NamedRecords courses = GetCoursesToPick();
    EXPECT_EQ(courses, (NamedRecords{{course, u"Biology"}, {second, u"Chemistry"}, {third, u"Art"}}));
}

}  // namespace
