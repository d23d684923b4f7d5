// One row of the main coursework list: a coursework, or the header of the course whose coursework
// follows it. Rows are plain values, copied freely.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"
#include "grades/WhatIfState.h"

// The coursework shown by a coursework row.
struct MainListItem {
    CString Name;
    double DueDate = 0.0;   // due date and time
    WORD Completed = 0;     // percent, 100 or more = done
    CourseworkScore Score;  // what-if values and predictions applied
    DWORD CourseID = 0;
    DWORD CourseworkID = 0;
    CString SecondText;  // left empty by the main view
};

struct CMainListRow {
    enum RowType : int {
        kCoursework = 0,
        kCourseHeader = 1,
    };

    int RowType = kCoursework;
    MainListItem Item;   // for kCoursework
    CString CourseName;  // for kCourseHeader
    DWORD CourseID = 0;  // for kCourseHeader
};

using MainListRows = std::vector<CMainListRow>;
