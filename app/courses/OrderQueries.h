// The stored order of the courses of a semester and of the textbooks of a course.
#pragma once

#include <vector>

#include "Types.h"

// One entry of an ordered list: a record identifier and its stored position.
struct IdPosition {
    DWORD id = 0;
    WORD position = 0;
    friend bool operator==(const IdPosition&, const IdPosition&) = default;
};
using IdPositionList = std::vector<IdPosition>;

// Sorts by ascending position with passes over adjacent entries that swap only when the later position
// is strictly smaller: entries with equal positions keep the order they came in.
void SortByPosition(IdPositionList& list);

// Appends the (course ID, position) pairs of a semester's course-order records to `pairs`, sorted by
// position; courses with equal positions stay in the order the table yields them. kAllBits stands for
// g_appState's current semester. The pairs name courses that may no longer exist: callers skip
// identifiers they cannot find. Nothing is appended when the table cannot be opened.
void GetSemesterCourses(IdPositionList& pairs, DWORD semesterID);

// The (textbook ID, position) pairs of a course's textbook-order records, sorted as above. Order records
// of deleted textbooks are included; readers skip identifiers whose textbook no longer exists.
IdPositionList GetCourseTextbooks(DWORD courseID);
