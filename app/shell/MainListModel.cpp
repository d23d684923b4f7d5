/*
 * Builds the rows of the main list and the texts shown for them. The application state is turned
 * into a filter, whose tab becomes a range of days; the filter then picks coursework from the
 * table, course by course, and each course's rows are sorted by due date. With all courses shown,
 * each course that has rows gets a header above them. The formatting functions work on finished
 * rows or on the stored grades, where -1 stands for a missing value.
 */
#include "shell/MainListModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/AppState.h"
#include "common/Clock.h"
#include "DateTime.h"
#include "grades/GradeCalculation.h"
#include "grades/GradeFormat.h"
#include "grades/GradePointAverage.h"
#include "courses/OrderQueries.h"
#include "common/ProgramResources.h"
#include "TermwiseData.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Judges the record the table stands on. The coursework type counts only when a single course is
// shown: with all courses listed, the by-type tab keeps every type.
bool Keeps(CCourseworkTable& coursework, const MainListFilter& filter, bool oneCourse) {
    if (!filter.ShowDone && coursework.GetCompleted() >= 100) return false;
    if (filter.TabID == CViewTabTable::TabByType && oneCourse &&
        coursework.GetCwTypeID() != filter.CwTypeID) {
        return false;
    }
    return filter.Days.Contains(coursework.GetDueDate());
}

// Appends the kept coursework of one course, in due order.
void AppendCourseRows(MainListRows& rows, DWORD courseID, const MainListFilter& filter,
                      CCourseworkTable& coursework, bool oneCourse) {
    // The seek limits MoveFirst and MoveNext to this course's records. It relies on the table
    // having been opened in course order, as FillMainListRows does.
    CCeDBProp seek(CCourseworkTable::kPropCourseID, CCeDBProp::Type_ULong);
    seek.SetULong(courseID);
    coursework.SetSeekValue(&seek, CDataTable::SeekEqual);
    const std::size_t begin = rows.size();
    for (BOOL more = coursework.MoveFirst(); more; more = coursework.MoveNext()) {
        if (!Keeps(coursework, filter, oneCourse)) continue;
        CMainListRow& row = rows.emplace_back();
        row.RowType = CMainListRow::kCoursework;
        row.Item.Name = coursework.GetCourseworkName();
        row.Item.DueDate = coursework.GetDueDate();
        row.Item.Completed = coursework.GetCompleted();
        row.Item.Score = GetCourseworkScore(coursework);
        row.Item.CourseID = courseID;
        row.Item.CourseworkID = coursework.GetRecordID();
    }
    // The table is shared by all courses of one fill, so the seek is cleared before the next user
    // moves in it.
    coursework.SetSeekValue(nullptr, CDataTable::SeekEqual);
    // Sorts only the rows added here; earlier courses and this course's header stay where they
    // are.
    SortRowsByDueDate(rows, begin, rows.size());
}

}  // namespace

// Compares whole days, so work due at 23:00 on the last day is still inside. Both ends belong to
// the range. The negated comparisons also let a day that is NaN through.
bool DayRange::Contains(double dueDate) const {
    const double day = datetime::DatePart(dueDate);
    return !(day < First) && !(day > Last);
}

DayRange GetTabDayRange(WORD tabID, double today, double dueBy) {
    const double day = datetime::DatePart(today);
    switch (tabID) {
        case CViewTabTable::TabDueToday:
            // Open at the start, so that work from earlier days stays listed along with today's.
            return {-kInfinity, day};
        case CViewTabTable::TabThisWeek: {
            // For day 38000, a Wednesday, the weekday is 3 and the range runs from Sunday 37997 to
            // the following Sunday 38004, both included. The lower bound of 0 keeps a negative
            // weekday from moving the start past today.
            const int weekday = std::max(0, datetime::Weekday(day));
            const double sunday = day - weekday;
            return {sunday, sunday + 7.0};
        }
        case CViewTabTable::TabDueBy:
            return {-kInfinity, datetime::DatePart(dueBy)};
        default:
            return {-kInfinity, kInfinity};
    }
}

double GetDueByDay(double stored, double today) {
    // Day 2 is 1 January 1900; the database's default is day 1, which no student means to pick.
    constexpr double kFirstDayOf1900 = 2.0;
    // NaN is tested by itself because it compares false with everything and would pass as a chosen
    // day.
    if (std::isnan(stored) || datetime::DatePart(stored) < kFirstDayOf1900) return datetime::DatePart(today);
    return datetime::DatePart(stored);
}

MainListFilter GetCurrentMainListFilter() {
    MainListFilter filter;
    filter.TabID = g_appState->GetCurrentTabID();
    filter.CourseID = g_appState->GetCurrentCourseID();
    filter.SemesterID = g_appState->GetCurrentSemesterID();
    filter.ShowDone = g_appState->GetShowDone();
    filter.CwTypeID = g_appState->GetViewTabCwType();
    filter.Days =
        GetTabDayRange(filter.TabID, ClockToday(), GetDueByDay(g_appState->GetViewTabDueBy(), ClockToday()));
    return filter;
}

void SortRowsByDueDate(MainListRows& rows, std::size_t begin, std::size_t end) {
    // A stable merge sort gives exactly the order of repeated neighbour swaps on "strictly later",
    // without their quadratic cost on a long course. Unordered values (NaN) sort last so the
    // comparison stays a strict weak order.
    auto key = [](const CMainListRow& row) {
        // Without this, NaN would count as equal to every date, which breaks the ordering that
        // std::stable_sort requires.
        return std::isnan(row.Item.DueDate) ? kInfinity : row.Item.DueDate;
    };
    std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(begin),
                     rows.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](const CMainListRow& a, const CMainListRow& b) { return key(a) < key(b); });
}

// The result tells whether the rows are for all courses, not whether the fill worked: when the
// table does not open, the rows are empty and the result is the same. The table is opened and
// closed here, so the caller passes it closed.
BOOL FillMainListRows(MainListRows& rows, const MainListFilter& filter, CCourseworkTable& coursework) {
    rows.clear();
    const BOOL allCourses = filter.CourseID == kAllBits;
    if (!coursework.Open(CCourseworkTable::kPropCourseID)) return allCourses;
    // The first argument is the number of properties that follow and must change with the list.
    // Whatever Keeps, AppendCourseRows or the score reads has to be named here.
    coursework.SetFilter(7, CCourseworkTable::kPropCourseID, CCourseworkTable::kPropCourseworkName,
                         CCourseworkTable::kPropCompleted, CCourseworkTable::kPropDueDate,
                         CCourseworkTable::kPropScore, CCourseworkTable::kPropPossible,
                         CCourseworkTable::kPropCwTypeID);
    if (!allCourses) {
        AppendCourseRows(rows, filter.CourseID, filter, coursework, true);
    } else {
        IdPositionList courses;
        GetSemesterCourses(courses, filter.SemesterID);
        CCourseTable courseTable;
        courseTable.SetFilter(1, CCourseTable::kPropCourseName);
        const BOOL namesOpen = courseTable.Open();
        for (const IdPosition& course : courses) {
            // A course in the semester's order without a readable record gets neither header nor
            // coursework.
            if (!namesOpen || !courseTable.MoveToRecord(course.id)) continue;
            const std::size_t header = rows.size();
            // This reference is good only until AppendCourseRows adds rows, which may move the
            // vector's storage, so the header is filled in first.
            CMainListRow& row = rows.emplace_back();
            row.RowType = CMainListRow::kCourseHeader;
            row.CourseName = courseTable.GetCourseName();
            row.CourseID = course.id;
            AppendCourseRows(rows, course.id, filter, coursework, false);
            // Nothing was added after the header, so the course has no coursework to show and its
            // header goes too.
            if (rows.size() == header + 1) rows.pop_back();
        }
    }
    coursework.SetFilter(0);
    coursework.Close();
    return allCourses;
}

// Above 100 the decimals are dropped: 1.0567 gives 105.67 and shows as 105. The cut to hundredths
// comes first, so 1.00005 gives exactly 100 and still takes the normal format.
CString FormatHeaderPercent(double grade) {
    const double percent = std::floor(grade * 10000.0) * 0.01;
    if (percent > 100.0) return FormatNumber(std::floor(percent));
    return FormatGradePercent(grade);
}

CString GetGradeHeaderText() {
    const DWORD courseID = g_appState->GetCurrentCourseID();
    if (courseID == kAllBits) {
        // The average follows the setting for weighting by hours; -1 means there is none, and the
        // label then stands alone with its colon.
        const double gpa = CalculateGPA(g_appState->GetShowGPAWithHours(), FALSE);
        if (gpa == -1.0) return LoadResString(kIdsGpaLabel) + u":";
        return CString::FormatText(LoadResString(kIdsGpaLabel) + u": %.2f", gpa);
    }
    const double grade = GetCurrentGradeFromCourseID(courseID);
    if (grade == -1.0) return LoadResString(kIdsGradeLabel) + u": --";
    const CString letter = CInstitutionTable::GetGradeNameFromGrade(GetGradeFromPercent(courseID, grade));
    return CString::FormatText(LoadResString(kIdsGradeFormat), FormatHeaderPercent(grade), letter);
}

// A score of 8 out of 10 gives "8/10" and a letter, a missing score gives "-/10" with no letter,
// and 5 with no possible gives "5/- +". The missing score must return before the quotient, where
// its -1 would count as a real score.
CString FormatRowScore(const MainListItem& item) {
    const CourseworkScore& score = item.Score;
    CString text = score.Score == -1.0 ? CString(u"-/") : FormatNumber(score.Score) + u"/";
    text += score.Possible == -1.0 ? CString(u"-") : FormatNumber(score.Possible);
    if (score.Score == -1.0) return text;
    // A possible of 0 or less earns no letter (the quotient would be infinite): it counts as extra
    // credit as a missing possible does.
    if (score.Possible <= 0.0) return text + u" +";
    const WORD grade = GetGradeFromPercent(item.CourseID, score.Score / score.Possible);
    return text + u" " + CInstitutionTable::GetGradeNameFromGrade(grade);
}

CString FormatRowDueDate(double dueDate) {
    datetime::DateParts parts;
    if (!datetime::ToParts(dueDate, &parts)) return CString();
    // Adds the month to January's string, so March is two further on; the twelve month strings
    // must have consecutive numbers in calendar order.
    return CString::FormatText(u"%s %d", LoadResString(kIdsJanuary + parts.month - 1), parts.day);
}

BOOL IsRowOverdue(const MainListItem& item, double now) {
    // Compares the full values, time of day included, unlike the day ranges above. A NaN due date
    // is never overdue.
    return item.DueDate < now && item.Completed < 100;
}
