// The report card: the semester, in-major and cumulative averages and the current semester's courses
// with their grades.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"

struct ReportCardRow {
    CString name;
    CString letter;
    DWORD courseID = 0;
    double grade = -1.0;  // a fraction; -1.0 for none
};

struct ReportCard {
    CString gpaText;         // kIdsGpaLabel + ": %.3f", or + ":" without an average
    CString majorText;       // kIdsMajorGpa, the same way
    CString cumulativeText;  // kIdsCumulativeGpa, the same way
    std::vector<ReportCardRow> rows;
};

// Everything the report card shows, from g_appState's averaging choice and current semester (what-if
// grades while what-if mode is on). Courses whose record is gone get no row.
ReportCard BuildReportCard();

// The right-hand text of a row: "<percent>% <letter>", or empty without a grade.
CString ReportCardGradeText(const ReportCardRow& row);
