// Grade point averages from the courses' current grades (what-if grades while what-if mode is on).
// An average is -1.0 when nothing counts.
#pragma once

#include "Types.h"

// The grade points of a grade index from the institution's scale; 0 for an index above 11 or one the
// scale does not hold.
double GetGradePointsFromGrade(WORD grade);

// The average over the courses of g_appState's current semester that have a grade (only those in the
// major when `inMajorOnly`): weighted by credit hours when `withHours`, else a plain mean. Course-order
// records whose course no longer exists are skipped.
double CalculateGPA(BOOL withHours, BOOL inMajorOnly);

// The average over every graded course of every semester plus the past totals (only when they hold
// more than 0 hours; they count the same way with and without hours).
double CalculateCumulativeGPA(BOOL withHours);
