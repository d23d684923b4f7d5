// A small sample semester for trying the program out and for looking at its screens: a few courses of
// the current semester with coursework types, coursework due around today, scores and grades.
#pragma once

#include "Types.h"

// Adds the sample courses to the current semester (after any courses already there), as one write of
// the store, and stores each course's grade. Due dates are placed around ClockToday(). FALSE when a
// table cannot be written; nothing is left behind then.
BOOL FillSampleSemester();

// Fills the sample semester when the environment variable TERMWISE_SAMPLE is "1" and the current
// semester has no course yet; FALSE when nothing was added.
BOOL FillSampleSemesterIfAsked();
