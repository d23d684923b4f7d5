/*
 * Runs the semester dialog's edits from loading to saving and checks the stored semesters, the
 * courses in each and the current semester. A typical test adds courses, changes a SemesterEdit,
 * saves it and then loads everything afresh, so that it sees what was stored and not the edited
 * copy. The name proposals and the name check need no tables and are tested as plain functions.
 */
#include "courses/SemesterEdit.h"

#include <gtest/gtest.h>

#include "DateTime.h"
#include "TermwiseData.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ProgramResources.h"
#include "courses/OrderQueries.h"
#include "testing/AppTest.h"

namespace {

using apptest::AddCourse;

// The time fields keep the defaults of DateParts; tests that need a time of day add a fraction,
// such as 0.5 for noon.
double Date(int year, int month, int day) {
    datetime::DateParts parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    double date = 0.0;
    datetime::FromParts(parts, &date);
    return date;
}

// Starts from an empty list because GetSemesterCourses appends.
IdPositionList CoursesOf(DWORD semesterID) {
    IdPositionList pairs;
    GetSemesterCourses(pairs, semesterID);
    return pairs;
}

class SemesterEditTest : public AppTest {
  protected:
    void TearDown() override {
        // Removes a clock value set by a test, so that it cannot reach the tests that follow.
        SetClockForTesting(std::nullopt);
        AppTest::TearDown();
    }
    // Goes through the real confirm and save steps. The identifier returned is that of the last
    // semester loaded, which relies on a new record coming last in the table's order; `courses`
    // must not be empty, or no semester is created.
    static DWORD Archive(const char* name, const std::vector<DWORD>& courses) {
        SemesterEdit edit = LoadSemesters();
        ConfirmArchive(edit, CString(name), courses);
        EXPECT_TRUE(SaveSemesters(edit));
        return LoadSemesters().items.back().id;
    }
};

TEST_F(SemesterEditTest, ArchiveCreatedOnSaveTakesPickedCoursesWithTheirPositions) {
    const DWORD a = AddCourse("A", 0, 0, 0);
    const DWORD b = AddCourse("B", 0, 0, 1);
    const DWORD c = AddCourse("C", 0, 0, 2);
    // Fixes the clock so that the end date written by the save can be compared with a known value.
    SetClockForTesting(Date(2012, 12, 20) + 0.5);
    SemesterEdit edit = LoadSemesters();
    ConfirmArchive(edit, CString(u"Fall 2012"), {a, c});
    EXPECT_TRUE(LoadSemesters().items.empty()) << "nothing is written before saving";
    ASSERT_TRUE(SaveSemesters(edit));

    const NamedRecords stored = LoadSemesters().items;
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].text, CString(u"Fall 2012"));
    // The archived courses keep positions 0 and 2, and the one left behind keeps 1: neither list
    // is renumbered.
    EXPECT_EQ(CoursesOf(stored[0].id), (IdPositionList{{a, 0}, {c, 2}}));
    EXPECT_EQ(CoursesOf(0), (IdPositionList{{b, 1}}));
    CSemesterTable semesters;
    ASSERT_TRUE(semesters.Open() && semesters.MoveToRecord(stored[0].id));
    EXPECT_DOUBLE_EQ(semesters.GetEndDate(), Date(2012, 12, 20) + 0.5);
}

TEST_F(SemesterEditTest, ArchiveWithoutCoursesIsDoneButCreatesNothing) {
    AddCourse("A");
    SemesterEdit edit = LoadSemesters();
    ConfirmArchive(edit, CString(u"Spring 2012"), {});
    EXPECT_TRUE(edit.archivePending);
    EXPECT_TRUE(edit.items.empty());
    // The second call brings a course, yet adds no item because an archive is already pending.
    ConfirmArchive(edit, CString(u"Again"), {1});  // once per dialog
    EXPECT_TRUE(edit.items.empty());
    ASSERT_TRUE(SaveSemesters(edit));
    EXPECT_TRUE(LoadSemesters().items.empty());
}

TEST_F(SemesterEditTest, PendingRenamedBeforeSavingUsesNewName) {
    const DWORD a = AddCourse("A");
    SemesterEdit edit = LoadSemesters();
    ConfirmArchive(edit, CString(u"Fall 2011"), {a});
    // The save takes the name from the item, so renaming the pending semester needs nothing more
    // than this change.
    edit.items.back().text = CString(u"Autumn");
    ASSERT_TRUE(SaveSemesters(edit));
    ASSERT_EQ(LoadSemesters().items.size(), 1u);
    EXPECT_EQ(LoadSemesters().items[0].text, CString(u"Autumn"));
    EXPECT_TRUE(CoursesOf(0).empty());
}

TEST_F(SemesterEditTest, PendingDeletedBeforeSavingCreatesNothingAndKeepsCourses) {
    const DWORD a = AddCourse("A", 0, 0, 4);
    SemesterEdit edit = LoadSemesters();
    ConfirmArchive(edit, CString(u"Fall 2011"), {a});
    // The pending item is the only one, hence index 0.
    DeleteSemester(edit, 0);
    EXPECT_EQ(edit.deleted, std::vector<DWORD>{0});
    ASSERT_TRUE(SaveSemesters(edit));
    EXPECT_TRUE(LoadSemesters().items.empty());
    // The course was never moved, so it is still in semester 0 at position 4.
    EXPECT_EQ(CoursesOf(0), (IdPositionList{{a, 4}}));
}

TEST_F(SemesterEditTest, DeletingArchivedSemesterBringsCoursesBackInTheirPositions) {
    const DWORD a = AddCourse("A", 0, 0, 0);
    const DWORD b = AddCourse("B", 0, 0, 1);
    const DWORD c = AddCourse("C", 0, 0, 2);
    const DWORD old = Archive("Old", {a, c});
    const DWORD kept = Archive("Kept", {b});
    // Shows the semester about to be deleted, so the save has to reset the current semester.
    g_appState->SetCurrentSemesterID(old);

    SemesterEdit edit = LoadSemesters();
    DeleteSemester(edit, 0);
    // After the erase, index 0 is the semester that had index 1, "Kept".
    edit.items[0].text = CString(u"Kept too");
    ASSERT_TRUE(SaveSemesters(edit));
    EXPECT_EQ(LoadSemesters().items, (NamedRecords{{kept, CString(u"Kept too")}}));
    // The two courses return with positions 0 and 2; position 1 stays with the course in the kept
    // semester.
    EXPECT_EQ(CoursesOf(0), (IdPositionList{{a, 0}, {c, 2}}));
    EXPECT_EQ(CoursesOf(kept), (IdPositionList{{b, 1}}));
    CCourseTable courses;
    ASSERT_TRUE(courses.Open());
    EXPECT_TRUE(courses.MoveToRecord(a) && courses.MoveToRecord(c)) << "no course is deleted";
    EXPECT_EQ(g_appState->GetCurrentSemesterID(), 0u) << "the deleted semester is no longer shown";
}

// One row of the table: a month of 2012 and the index expected in `selected`.
struct ProposalCase {
    int month;
    int selected;
};

class SemesterNameProposalTest : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(SemesterNameProposalTest, FourNamesAroundTheYearWithSeasonSelected) {
    const SemesterNameProposal proposal = ProposeSemesterNames(Date(2012, GetParam().month, 15));
    EXPECT_EQ(proposal.names[0], CString(u"Fall 2011"));
    EXPECT_EQ(proposal.names[1], CString(u"Spring 2012"));
    EXPECT_EQ(proposal.names[2], CString(u"Fall 2012"));
    EXPECT_EQ(proposal.names[3], CString(u"Spring 2011"));
    EXPECT_EQ(proposal.selected, GetParam().selected) << "month " << GetParam().month;
}

// February and March, and September and October, stand on either side of the two changes of the
// selection.
INSTANTIATE_TEST_SUITE_P(Months, SemesterNameProposalTest,
                         ::testing::Values(ProposalCase{1, 0}, ProposalCase{2, 0}, ProposalCase{3, 1},
                                           ProposalCase{5, 1}, ProposalCase{9, 1}, ProposalCase{10, 0},
                                           ProposalCase{11, 0}, ProposalCase{12, 0}));

TEST(SemesterNameCheckTest, TrimsAndRefusesEmpty) {
    CString name;
    // The tab goes as well as the blanks, while the space inside the name stays.
    EXPECT_EQ(CheckSemesterName(CString(u"  Fall 2012 \t"), &name), 0u);
    EXPECT_EQ(name, CString(u"Fall 2012"));
    EXPECT_EQ(CheckSemesterName(CString(u"   "), &name), kIdsSemesterNameMissing);
    EXPECT_EQ(CheckSemesterName(CString(), &name), kIdsSemesterNameMissing);
}

TEST_F(SemesterEditTest, ArchiveCandidatesAreCurrentSemesterInOrder) {
    // Added in reverse, so the expected order can come only from the positions and not from the
    // order of creation.
    const DWORD b = AddCourse("B", 0, 0, 1);
    const DWORD a = AddCourse("A", 0, 0, 0);
    AddCourse("Old", 0, 5, 0);
    g_appState->SetCurrentSemesterID(5);  // always semester 0, whichever is shown
    EXPECT_EQ(LoadArchiveCandidates(), (NamedRecords{{a, CString(u"A")}, {b, CString(u"B")}}));
}

}  // namespace
