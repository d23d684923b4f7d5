/*
 * Checks the main list's rules under a fixed clock, from day ranges and row order to the header
 * and score texts. A test adds courses and coursework, puts the view settings into g_appState
 * through SetView, and compares the list RowsText builds from them as one line of text. The
 * parameterized suites check ranges and texts case by case. Dates are day numbers with the time as
 * their fraction, so offsets from kSunday place work at a chosen hour of a chosen day. The last
 * two tests cover deleting coursework with its links and filling the sample semester.
 */
#include "shell/MainListModel.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "testing/AppTest.h"
#include "common/Clock.h"
#include "grades/CourseworkRemoval.h"
#include "DateTime.h"
#include "shell/SampleData.h"
#include "TermwiseData.h"
#include "TermwiseLogic.h"
#include "WriteScope.h"

namespace {

// The hour becomes the fraction of the day number: hour 15 adds 15/24 = 0.625.
double Date(int year, int month, int day, int hour = 0) {
    datetime::DateParts parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    double date = 0.0;
    EXPECT_TRUE(datetime::FromParts(parts, &date));
    return date;
}

// 1 March 2026 is a Sunday, 7 March a Saturday.
const double kSunday = Date(2026, 3, 1);
const double kSaturday = Date(2026, 3, 7);

// With the defaults the coursework is not started and has neither score nor possible points, since
// -1 stands for a value not entered.
DWORD AddWork(DWORD course, DWORD type, const char* name, double due, WORD completed = 0, double score = -1.0,
              double possible = -1.0) {
    return apptest::AddDueCoursework(course, type, name, due, completed, score, possible);
}

// Sets all five view settings on every call, so an argument left out goes back to its default
// rather than keeping the value of an earlier call in the same test. A `dueBy` of 0.0 lies before
// 1 January 1900 and therefore counts as no date picked.
void SetView(WORD tab, DWORD course, BOOL showDone = FALSE, DWORD type = 0, double dueBy = 0.0) {
    g_appState->SetCurrentTabID(static_cast<CViewTabTable::ViewTabIDs>(tab));
    g_appState->SetCurrentCourseID(course);
    g_appState->SetShowDone(showDone);
    g_appState->SetViewTabCwType(type);
    g_appState->SetViewTabDueBy(dueBy);
    CWriteScope scope;
    g_appState->UpdateRecord();
}

// The rows as one line: headers in brackets, coursework by name.
std::string RowsText() {
    // Filter and rows are built anew on each call, so a test can move the clock or delete a record
    // and call again to see the effect.
    MainListRows rows;
    CCourseworkTable coursework;
    FillMainListRows(rows, GetCurrentMainListFilter(), coursework);
    std::string text;
    for (const CMainListRow& row : rows) {
        if (!text.empty()) text += ' ';
        text += row.RowType == CMainListRow::kCourseHeader ? "[" + row.CourseName.ToUtf8() + "]"
                                                           : row.Item.Name.ToUtf8();
    }
    return text;
}

// `grade` is a fraction, 0.95 for 95%. It is written straight to the course record, so a header
// test needs no coursework to reach an exact grade. A failing ASSERT leaves only this helper; the
// calling test runs on.
void SetStoredGrade(DWORD course, double grade) {
    CWriteScope scope;
    CCourseTable courses;
    ASSERT_TRUE(courses.Open() && courses.MoveToRecord(course));
    courses.SetCurrentGrade(grade);
    courses.UpdateRecord();
}

class MainListModelTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Noon on the Sunday, so that work can be due both earlier and later on the same day.
        SetClockForTesting(kSunday + 0.5);
    }
    void TearDown() override {
        // Ends the fixed time, which would otherwise carry over into tests that do not set a clock
        // themselves.
        SetClockForTesting(std::nullopt);
        AppTest::TearDown();
    }
};

struct RangeCase {
    const char* name;
    WORD tab;
    double today;
    // NAN serves as a marker only and has to be tested with isnan, because it compares unequal
    // even to itself.
    double first;  // NAN: no lower bound
    double last;   // NAN: no upper bound
};

class TabRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(TabRangeTest, DaysOfTheTab) {
    const RangeCase& c = GetParam();
    // Both dates carry a time of day, 0.7 and 15:00, while the expected bounds are whole days. A
    // bound that kept its fraction would fail here.
    const DayRange range = GetTabDayRange(c.tab, c.today + 0.7, Date(2026, 3, 20, 15));
    if (std::isnan(c.first))
        EXPECT_TRUE(std::isinf(range.First) && range.First < 0);
    else
        EXPECT_EQ(range.First, c.first);
    if (std::isnan(c.last))
        EXPECT_TRUE(std::isinf(range.Last) && range.Last > 0);
    else
        EXPECT_EQ(range.Last, c.last);
}

// The Sunday and Saturday cases are the two ends of one week and must give the same eight days, 1
// to 8 March. The week of Friday 2 January 2026 starts in the old year, on 28 December.
INSTANTIATE_TEST_SUITE_P(
    Tabs, TabRangeTest,
    testing::Values(RangeCase{"AllOnSunday", 0, Date(2026, 3, 1), NAN, NAN},
                    RangeCase{"TypeOnSunday", 1, Date(2026, 3, 1), NAN, NAN},
                    RangeCase{"TodayWithoutLowerBound", 2, Date(2026, 3, 4), NAN, Date(2026, 3, 4)},
                    RangeCase{"WeekOnSunday", 3, Date(2026, 3, 1), Date(2026, 3, 1), Date(2026, 3, 8)},
                    RangeCase{"WeekOnSaturday", 3, Date(2026, 3, 7), Date(2026, 3, 1), Date(2026, 3, 8)},
                    RangeCase{"WeekAcrossYearEnd", 3, Date(2026, 1, 2), Date(2025, 12, 28), Date(2026, 1, 4)},
                    RangeCase{"DueByWithoutLowerBound", 4, Date(2026, 3, 1), NAN, Date(2026, 3, 20)},
                    RangeCase{"UnknownTab", 9, Date(2026, 3, 1), NAN, NAN}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(MainListModelTest, ThisWeekOnSundayAndSaturday) {
    const DWORD course = apptest::AddCourse("Calc");
    // Each item sits near an edge of the range: Saturday at 21:36 is out, the following Sunday
    // shortly before midnight is in, and the Monday after it at 00:00 is out.
    AddWork(course, 0, "lastSat", kSunday - 1 + 0.9);
    AddWork(course, 0, "sun", kSunday + 0.01);
    AddWork(course, 0, "nextSunLate", kSunday + 7 + 0.99);
    AddWork(course, 0, "nextMon", kSunday + 8);
    SetView(3, course);
    EXPECT_EQ(RowsText(), "sun nextSunLate");
    // Saturday just before midnight still belongs to the week begun on kSunday, so the list must
    // not change.
    SetClockForTesting(kSaturday + 0.99);
    EXPECT_EQ(RowsText(), "sun nextSunLate");
}

TEST_F(MainListModelTest, DueTodayAndDueByHaveNoLowerBound) {
    const DWORD course = apptest::AddCourse("Calc");
    AddWork(course, 0, "longAgo", Date(2020, 1, 1));
    AddWork(course, 0, "tonight", kSunday + 0.99);
    AddWork(course, 0, "tomorrow", kSunday + 1);
    AddWork(course, 0, "in9days", kSunday + 9 + 0.5);
    SetView(2, course);
    EXPECT_EQ(RowsText(), "longAgo tonight");
    // The stored date is day 9 at 0.1 and the work is due that day at 0.5. It is listed although
    // it is due later than the stored time, because whole days are compared.
    SetView(4, course, FALSE, 0, kSunday + 9 + 0.1);
    EXPECT_EQ(RowsText(), "longAgo tonight tomorrow in9days");
    SetView(4, course, FALSE, 0, kSunday + 8);
    EXPECT_EQ(RowsText(), "longAgo tonight tomorrow");
}

// The limit lies at day 2.0, 1 January 1900: smaller values and NAN give today, while 2.0 itself
// is kept. A picked day loses its time but is kept even when it lies in the past.
TEST(DueByDayTest, TheDatabaseDefaultStartsAtToday) {
    const double today = kSunday + 0.4;
    struct Case {
        const char* name;
        double stored;
        double day;
    } cases[] = {{"default 31 December 1899", 1.0, kSunday},
                 {"epoch", 0.0, kSunday},
                 {"before the epoch", -400.5, kSunday},
                 {"no number", NAN, kSunday},
                 {"1 January 1900 is a date", 2.0, 2.0},
                 {"a picked day", Date(2026, 3, 20) + 0.7, Date(2026, 3, 20)},
                 {"a picked day in the past", Date(2025, 9, 1), Date(2025, 9, 1)}};
    for (const Case& c : cases) EXPECT_EQ(GetDueByDay(c.stored, today), c.day) << c.name;
}

TEST_F(MainListModelTest, DueByTabWithTheDefaultDateListsUpToToday) {
    const DWORD course = apptest::AddCourse("Calc");
    AddWork(course, 0, "overdue", kSunday - 2);
    AddWork(course, 0, "tonight", kSunday + 0.99);
    AddWork(course, 0, "tomorrow", kSunday + 1);
    SetView(4, course, FALSE, 0, 1.0);
    EXPECT_EQ(RowsText(), "overdue tonight");
    // The clock moves to Monday while the stored date stays 1.0, so "tomorrow" comes into range
    // without any write.
    SetClockForTesting(kSunday + 1.2);
    EXPECT_EQ(RowsText(), "overdue tonight tomorrow") << "the default follows today";
}

// Done means a completion of 100; 99 still counts as open.
TEST_F(MainListModelTest, ShowDoneHidesOnlyCompletedCoursework) {
    const DWORD course = apptest::AddCourse("Calc");
    AddWork(course, 0, "at99", kSunday, 99);
    AddWork(course, 0, "at100", kSunday + 1, 100);
    SetView(0, course);
    EXPECT_EQ(RowsText(), "at99");
    SetView(0, course, TRUE);
    EXPECT_EQ(RowsText(), "at99 at100");
}

TEST_F(MainListModelTest, TypeFilterOnlyWithACourseChosen) {
    const DWORD course = apptest::AddCourse("Calc");
    const DWORD tests = apptest::AddCwType(course);
    const DWORD homework = apptest::AddCwType(course, 0, 0, 1);
    AddWork(course, tests, "exam", kSunday);
    AddWork(course, homework, "hw", kSunday + 1);
    SetView(1, course, FALSE, homework);
    EXPECT_EQ(RowsText(), "hw");
    // The homework filter is still set, but with all courses shown it must not hide the exam.
    SetView(1, kAllBits, FALSE, homework);
    EXPECT_EQ(RowsText(), "[Calc] exam hw");
}

// The courses are added in the reverse of their positions, so the headers can't come out right by
// order of creation. Calc has only finished work, which is hidden, and so gets no header. The two
// ties are due at the same moment and must keep the order in which they were added.
TEST_F(MainListModelTest, HeadersOnlyForCoursesWithRowsInCourseOrderAndStableDueOrder) {
    const DWORD history = apptest::AddCourse("History", 0, 0, 2);
    const DWORD calc = apptest::AddCourse("Calc", 0, 0, 1);
    const DWORD art = apptest::AddCourse("Art", 0, 0, 0);
    AddWork(history, 0, "h-late", kSunday + 3);
    AddWork(history, 0, "h-first", kSunday + 1);
    AddWork(history, 0, "h-tie-a", kSunday + 2);
    AddWork(history, 0, "h-tie-b", kSunday + 2);
    AddWork(calc, 0, "c-done", kSunday, 100);
    AddWork(art, 0, "a-1", kSunday);
    SetView(0, kAllBits);
    EXPECT_EQ(RowsText(), "[Art] a-1 [History] h-first h-tie-a h-tie-b h-late");
    // A course listed in the order but gone from the course table has no header.
    {
        CWriteScope scope;
        CCourseTable courses;
        ASSERT_TRUE(courses.Open() && courses.MoveToRecord(art));
        courses.DeleteRecord();
    }
    EXPECT_EQ(RowsText(), "[History] h-first h-tie-a h-tie-b h-late");
}

TEST_F(MainListModelTest, ArchivedSemesterListsItsOwnCourses) {
    const DWORD now = apptest::AddCourse("Now");
    const DWORD old = apptest::AddCourse("Old", 0, 77);
    AddWork(now, 0, "n", kSunday);
    AddWork(old, 0, "o", kSunday);
    SetView(0, kAllBits);
    // Changed in memory only; that is enough because the filter is taken from g_appState and not
    // from the stored record.
    g_appState->SetCurrentSemesterID(77);
    EXPECT_EQ(RowsText(), "[Old] o");
}

struct HeaderCase {
    double grade;
    const char* text;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class GradeHeaderTest : public MainListModelTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(GradeHeaderTest, CourseGradeText) {
    const DWORD course = apptest::AddCourse("Calc");
    SetStoredGrade(course, GetParam().grade);
    SetView(0, course);
    EXPECT_EQ(GetGradeHeaderText().ToUtf8(), GetParam().text);
}

// 0.93456 tells cutting from rounding: 93.456 is cut to 93.45, where rounding would give 93.46.
// 0.57 times 100 falls just below 57 in floating point, so a plain cut would show 56.99. -1 stands
// for no grade.
INSTANTIATE_TEST_SUITE_P(Grades, GradeHeaderTest,
                         testing::Values(HeaderCase{0.87654, "Grade: 87.65% B+"},
                                         HeaderCase{0.93456, "Grade: 93.45% A"},
                                         HeaderCase{1.05, "Grade: 105% A+"},
                                         HeaderCase{1.0567, "Grade: 105% A+"},
                                         HeaderCase{0.57, "Grade: 57% F"}, HeaderCase{-1.0, "Grade: --"}));

TEST_F(MainListModelTest, AllCoursesHeaderShowsTheAverage) {
    SetView(0, kAllBits);
    EXPECT_EQ(GetGradeHeaderText().ToUtf8(), "GPA:");
    const DWORD course = apptest::AddCourse("Calc");
    apptest::SetCourseHours(course, 3.0);
    SetStoredGrade(course, 0.95);
    EXPECT_EQ(GetGradeHeaderText().ToUtf8(),
              "GPA: " + CString::FormatText(u"%.2f", CalculateGPA(FALSE, FALSE)).ToUtf8());
    // Rules out that the comparison above matched only because both sides had formatted -1.
    EXPECT_NE(CalculateGPA(FALSE, FALSE), -1.0);
}

struct ScoreCase {
    double score;
    double possible;
    const char* text;
};

class RowScoreTest : public MainListModelTest, public testing::WithParamInterface<ScoreCase> {};

TEST_P(RowScoreTest, ScoreText) {
    MainListItem item;
    item.CourseID = apptest::AddCourse("Calc");
    item.Score.Score = GetParam().score;
    item.Score.Possible = GetParam().possible;
    EXPECT_EQ(FormatRowScore(item).ToUtf8(), GetParam().text);
}

// Without possible points, or with 0 of them, there is no percentage to grade, so the text ends in
// a plus sign instead of a letter. 8 of 10 is 80%, a B-, and 19.5 of 20 is 97.5%, an A+. Without a
// score nothing follows the fraction.
INSTANTIATE_TEST_SUITE_P(Scores, RowScoreTest,
                         testing::Values(ScoreCase{5, -1, "5/- +"}, ScoreCase{8, 10, "8/10 B-"},
                                         ScoreCase{-1, 10, "-/10"}, ScoreCase{-1, -1, "-/-"},
                                         ScoreCase{2.5, 0, "2.5/0 +"}, ScoreCase{19.5, 20, "19.5/20 A+"}));

TEST_F(MainListModelTest, DueDateTextAndOverdue) {
    MainListItem item;
    item.DueDate = Date(2026, 3, 1, 9);
    EXPECT_EQ(FormatRowDueDate(item.DueDate).ToUtf8(), "March 1");
    item.Completed = 99;
    EXPECT_TRUE(IsRowOverdue(item, ClockNow()));  // due earlier today
    item.Completed = 100;
    EXPECT_FALSE(IsRowOverdue(item, ClockNow()));
    item.Completed = 0;
    // About 14 minutes ahead of the clock: due today, but not overdue yet.
    item.DueDate = ClockNow() + 0.01;
    EXPECT_FALSE(IsRowOverdue(item, ClockNow()));
}

TEST_F(MainListModelTest, DeletingCourseworkTakesItsLinksAndRegrades) {
    const DWORD course = apptest::AddCourse("Calc");
    const DWORD type = apptest::AddCwType(course);
    const DWORD keep = apptest::AddCoursework(course, type, 9, 10);
    const DWORD gone = apptest::AddCoursework(course, type, 1, 10);
    {
        CWriteScope scope;
        COutlookTable links;
        ASSERT_TRUE(links.Open());
        // The coursework to be deleted gets two links, so removing just the first match would
        // leave one behind. The link of the other coursework must survive.
        for (DWORD target : {gone, gone, keep}) {
            links.NewRecord();
            links.SetTermwiseItemID(target);
            links.SetOutlookItemID(500 + target);
            links.UpdateRecord();
        }
    }
    // Both scores count at first: (9 + 1) / 20 = 50%. With the second one deleted, 9 / 10 = 90%
    // remains, and the deletion itself has to store that grade, as no recalculation is called in
    // between.
    EXPECT_EQ(apptest::Recalculate(course), "F 50");
    EXPECT_TRUE(DeleteCourseworkWithLinks(gone));
    EXPECT_EQ(apptest::GradeText(course), "A- 90");

    COutlookTable links;
    ASSERT_TRUE(links.Open());
    std::vector<DWORD> left;
    for (BOOL more = links.MoveFirst(); more; more = links.MoveNext())
        left.push_back(links.GetTermwiseItemID());
    EXPECT_EQ(left, std::vector<DWORD>{keep});
    CCourseworkTable coursework;
    ASSERT_TRUE(coursework.Open());
    EXPECT_FALSE(coursework.MoveToRecord(gone));
    // A second deletion finds no record and reports FALSE.
    EXPECT_FALSE(DeleteCourseworkWithLinks(gone));
}

TEST_F(MainListModelTest, SampleSemesterFillsCoursesAndGrades) {
    ASSERT_TRUE(FillSampleSemester());
    // Finished work must be shown here, because Problem Set 1 is complete. It is also the earliest
    // work of its course and so directly follows the header.
    SetView(0, kAllBits, TRUE);
    const std::string rows = RowsText();
    EXPECT_NE(rows.find("[Calculus II] Problem Set 1"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("[Art Studio]"), std::string::npos) << rows;  // no coursework, no header
    IdPositionList courses;
    GetSemesterCourses(courses, 0);
    ASSERT_EQ(courses.size(), 4u);
    EXPECT_NE(GetCurrentGradeFromCourseID(courses[0].id), -1.0);
}

}  // namespace
