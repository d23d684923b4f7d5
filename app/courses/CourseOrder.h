// The order of the courses of the semester the home screen shows.
#pragma once

#include "common/NamedRecord.h"

// The courses of g_appState's current semester in stored order, each with its name; a course-order
// record whose course no longer exists is listed with an empty name.
NamedRecords LoadCourseOrder();

// Gives item i's course-order record position i, as one write; the records of other semesters keep
// theirs. Items without a course-order record are skipped. FALSE, with nothing written, when the table
// cannot be opened or a record cannot be written.
BOOL SaveCourseOrder(const NamedRecords& items);
