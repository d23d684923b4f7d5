// One course's standing as the progress report shows it: its name, grade text, how much of its
// coursework is done, and one row per coursework type.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"

struct ProgressRow {
    CString name;
    CString letter;  // empty when there is no percentage
    DWORD count = 0;
    DWORD done = 0;
    double percentage = -1.0;  // a fraction; -1.0 when there is none
};

struct ProgressReport {
    CString courseName;
    // kIdsGradeFormat with the stored (or what-if) grade and its letter; kIdsGradeNone without a grade.
    CString gradeText;
    // kIdsCourseworkDoneCount with done and total; kIdsNoCourseworkYet when the course has none.
    CString doneText;
    std::vector<ProgressRow> rows;
};

// The report of the course, its rows computed afresh from the types in type order (what-if scores and
// predictions count while what-if mode is on).
ProgressReport BuildProgressReport(DWORD courseID);

// The right-hand text of a row: "<percent>% <letter>", or "-" without a percentage.
CString ProgressRowValueText(const ProgressRow& row);
// The bottom-left text of a row: kIdsDoneCount with done and count.
CString ProgressRowDoneText(const ProgressRow& row);
