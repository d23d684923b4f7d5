// What the main view shows, worked out without any window: which coursework each tab lists, in which
// order, under which course headers, and the text of the grade header. Everything reads g_appState and
// the tables; nothing here writes.
#pragma once

#include "CString.h"
#include "grades/MainListRow.h"
#include "Types.h"

class CCourseworkTable;

// The inclusive range of whole day numbers whose due dates a tab lists. A bound that does not apply is
// -infinity or +infinity.
struct DayRange {
    double First;
    double Last;
    bool Contains(double dueDate) const;
};

// The days tab `tabID` lists when today is `today` (any time of that day) and the stored due-by date
// is `dueBy`: tab 2 up to today, tab 3 from this week's Sunday through the Sunday after it (eight
// days), tab 4 up to the due-by day, every other tab all days.
DayRange GetTabDayRange(WORD tabID, double today, double dueBy);

// The due-by day that tab 4 and its picker use when `stored` is g_appState's due-by date and `today`
// is any time of today: the whole day of `stored`, or today while `stored` is still the database's
// default (a day before 1 January 1900, or no number at all), so the tab first lists the coming
// coursework rather than nothing.
double GetDueByDay(double stored, double today);

// The filter settings of the list, as g_appState holds them.
struct MainListFilter {
    WORD TabID = 0;
    DWORD CourseID = kAllBits;  // kAllBits: all courses, grouped under headers
    DWORD SemesterID = 0;
    BOOL ShowDone = FALSE;
    DWORD CwTypeID = 0;  // applies on tab 1 with a course chosen
    DayRange Days{};
};

// The filter of g_appState now, with "today" from the program clock (Clock.h).
MainListFilter GetCurrentMainListFilter();

// Orders rows [begin, end) by due date, earliest first; rows with equal due dates keep their order.
void SortRowsByDueDate(MainListRows& rows, std::size_t begin, std::size_t end);

// Replaces `rows` by the list's rows under `filter`: with a course chosen, its kept coursework in due
// order; with all courses, for each course of the semester in course order that has kept coursework,
// a header row followed by that coursework. Courses listed in the course order that no longer exist
// are left out. `coursework` is the caller's table object (opened and closed here). Returns TRUE when
// the rows were built for all courses.
BOOL FillMainListRows(MainListRows& rows, const MainListFilter& filter, CCourseworkTable& coursework);

// The grade header for g_appState's current course: "Grade: 87.65% B+" (resource 65052 with the
// percent and letter), "Grade: --" without a grade; with no course chosen "GPA: 3.42" or "GPA:" for the
// semester's average (credit hours as g_appState says).
CString GetGradeHeaderText();
// The percent text of a course grade: cut to two decimals, and without its fraction above 100.
CString FormatHeaderPercent(double grade);

// The text of a row's score: "8/10 B-", "5/- +", "-/10", "-/-".
CString FormatRowScore(const MainListItem& item);
// The due date as "January 5" (month names are resources 65069 to 65080).
CString FormatRowDueDate(double dueDate);
// TRUE when the due date and time lie before `now` and the coursework is not done.
BOOL IsRowOverdue(const MainListItem& item, double now);
