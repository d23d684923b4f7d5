/*
 * Checks that each state change reaches the stored record and that calls without a change write
 * nothing. The tests act on g_appState through the functions under test, then call ReadStored,
 * which opens a separate table and so sees only what was written. A value set in memory alone thus
 * shows whether a write took place. The fixture supplies one course with two types, enough to tell
 * the stored type from the first one.
 */
#include "shell/MainViewState.h"

#include <string>

#include <gtest/gtest.h>

#include "TermwiseData.h"
#include "TermwiseLogic.h"
#include "testing/AppTest.h"

namespace {

// The record as stored, read through a table of its own: what the next start would show.
struct Stored {
    // ReadStored fills these by position, so the order here and in its return statement must
    // agree.
    WORD tab;
    DWORD course;
    DWORD typeFilter;
    BOOL showDone;
    DWORD semester;
    double dueBy;
};

Stored ReadStored() {
    CAppStateTable table;
    EXPECT_TRUE(table.Open() && table.MoveFirst());
    return {static_cast<WORD>(table.GetCurrentTabID()),
            table.GetCurrentCourseID(),
            table.GetViewTabCwType(),
            table.GetShowDone(),
            table.GetCurrentSemesterID(),
            table.GetViewTabDueBy()};
}

// Gives the controls names so that a failed comparison prints a word.
const char* Name(FilterControl control) {
    switch (control) {
        case FilterControl::kNone:
            return "none";
        case FilterControl::kTypeSelector:
            return "types";
        case FilterControl::kDueByPicker:
            return "due-by";
        case FilterControl::kUnchanged:
            return "unchanged";
    }
    return "?";
}

class MainViewStateTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        m_course = apptest::AddCourse("Calculus");
        // The last argument places m_first before m_second, which makes m_first the type a course
        // falls back on.
        m_first = apptest::AddCwType(m_course, 0, 0, 0);
        m_second = apptest::AddCwType(m_course, 0, 0, 1);
    }
    // Sets the course directly instead of through SelectCourse, which would skip the write if the
    // course were already current.
    void Choose(DWORD course) {
        g_appState->SetCurrentCourseID(course);
        ASSERT_TRUE(WriteAppState());
    }
    DWORD m_course = 0, m_first = 0, m_second = 0;
};

struct TabCase {
    WORD tab;
    bool courseChosen;
    const char* control;
};

TEST_F(MainViewStateTest, TabsStoreThemselvesAndNameTheirControl) {
    const TabCase cases[] = {
        {0, true, "none"},  {1, true, "types"},  {1, false, "none"},   {2, true, "none"},
        {3, false, "none"}, {4, true, "due-by"}, {4, false, "due-by"}, {9, true, "unchanged"},
    };
    for (const TabCase& c : cases) {
        Choose(c.courseChosen ? m_course : kAllBits);
        // m_second is not the course's first type; passing it shows that SelectTab takes the id it
        // is given and looks nothing up.
        const FilterControl shown = SelectTab(c.tab, m_second);
        EXPECT_STREQ(Name(shown), c.control) << "tab " << c.tab << " course " << c.courseChosen;
        const Stored stored = ReadStored();
        EXPECT_EQ(stored.tab, c.tab);
        if (c.tab == 1) {
            EXPECT_EQ(stored.typeFilter, m_second) << "tab 1 takes the selector's first entry";
        }
        // Tab 9 is left out because GetFilterControl answers kNone for it, while SelectTab
        // answered kUnchanged.
        if (c.tab != 9) {
            EXPECT_STREQ(Name(GetFilterControl()), c.control);
        }
    }
}

TEST_F(MainViewStateTest, SameCourseWritesNothing) {
    Choose(m_course);
    g_appState->SetShowDone(TRUE);  // changed in memory only
    EXPECT_FALSE(SelectCourse(m_course));
    EXPECT_FALSE(ReadStored().showDone) << "nothing was written";

    EXPECT_TRUE(SelectCourse(kAllBits));
    EXPECT_EQ(ReadStored().course, kAllBits);
    EXPECT_TRUE(ReadStored().showDone) << "the one write takes the whole record";
}

TEST_F(MainViewStateTest, CourseOnTypeTabKeepsItsStoredTypeElseTakesTheFirst) {
    // Starting from all courses makes the later choice of m_course a real change; otherwise
    // SelectCourse would return FALSE.
    Choose(kAllBits);
    SelectTab(CViewTabTable::TabByType, 0);
    // The second type is stored on purpose: falling back to the first type would give m_first and
    // fail.
    g_appState->SetViewTabCwType(m_second);
    ASSERT_TRUE(SelectCourse(m_course));
    EXPECT_EQ(ReadStored().typeFilter, m_second);

    const DWORD other = apptest::AddCourse("History");
    const DWORD otherType = apptest::AddCwType(other);
    ASSERT_TRUE(SelectCourse(other));
    EXPECT_EQ(ReadStored().typeFilter, otherType) << "the stored type is not this course's";

    // The filter still holds the History type here and has to be cleared to 0, not kept.
    const DWORD bare = apptest::AddCourse("Art");
    ASSERT_TRUE(SelectCourse(bare));
    EXPECT_EQ(ReadStored().typeFilter, 0u) << "a course without types";
}

TEST_F(MainViewStateTest, FilterChangesWriteOnlyWhenTheyChangeSomething) {
    EXPECT_TRUE(SelectTypeFilter(m_first));
    EXPECT_FALSE(SelectTypeFilter(m_first));
    EXPECT_EQ(ReadStored().typeFilter, m_first);

    EXPECT_TRUE(SelectDueByDay(46000.75));
    EXPECT_DOUBLE_EQ(ReadStored().dueBy, 46000.0) << "the day only, at 00:00";
    // 46000.25 and the stored 46000.0 have the same whole day, so nothing is written.
    EXPECT_FALSE(SelectDueByDay(46000.25)) << "another time of the same day";

    const BOOL before = ReadStored().showDone;
    ToggleShowDone();
    EXPECT_NE(ReadStored().showDone, before);
}

TEST_F(MainViewStateTest, RemovingTheCourseShowsAllCourses) {
    Choose(m_course);
    EXPECT_FALSE(RemoveCourse(kAllBits));
    ASSERT_TRUE(RemoveCourse(m_course));
    EXPECT_EQ(ReadStored().course, kAllBits);
    CCourseTable courses;
    ASSERT_TRUE(courses.Open());
    EXPECT_FALSE(courses.MoveToRecord(m_course));
}

TEST_F(MainViewStateTest, BannerAndReturnToTheCurrentSemester) {
    EXPECT_FALSE(IsBannerWanted());
    EXPECT_FALSE(ReturnToCurrentSemester());
    // Set in memory only; the write inside Choose stores it together with the course.
    g_appState->SetCurrentSemesterID(77);
    Choose(m_course);
    EXPECT_TRUE(IsBannerWanted());
    ASSERT_TRUE(ReturnToCurrentSemester());
    EXPECT_EQ(ReadStored().semester, 0u);
    EXPECT_EQ(ReadStored().course, kAllBits);
    EXPECT_FALSE(IsBannerWanted());

    // The semester is the current one again, so what-if mode alone must bring the banner back.
    CWhatIfState::Instance().SetActive(TRUE);
    EXPECT_TRUE(IsBannerWanted());
}

}  // namespace
