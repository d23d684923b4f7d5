// Helpers for the program's tests and benchmarks: a fresh database in the current device root and
// one-line builders of courses, coursework types and coursework.
#pragma once

#include <string>
#include <vector>

#include "Types.h"

namespace apptest {

// Points "DatabasePath" at Termwise.db of the current device root, lets go of any database in use,
// creates the new one with its defaults and reopens g_appState on it, with what-if mode off. Works any
// number of times in one process, also after the device root moved. TRUE when g_appState is open.
BOOL StartFreshDatabase();
// Closes g_appState and unmounts, so that the device root can be removed.
void StopDatabase();

// The cut-offs of a new course under the standard twelve-grade scale, "A+" (96) to "D-" (60).
extern const std::vector<double> kStandardCutoffs;

// A course in `semesterID` at `position` (its course-order record), with a grading policy weighting by
// `weighting`, the standard cut-offs and no coursework types. Returns the course's record identifier.
DWORD AddCourse(const char* name, WORD weighting = 0, DWORD semesterID = 0, WORD position = 0);
void SetCourseHours(DWORD courseID, double hours, BOOL inMajor = FALSE);
// A coursework type of the course at `position` of its type order.
DWORD AddCwType(DWORD courseID, double weight = 0.0, WORD drops = 0, WORD position = 0);
// A coursework of the type; -1.0 leaves score or possible not entered.
DWORD AddCoursework(DWORD courseID, DWORD cwTypeID, double score, double possible, double weight = 0.0,
                    WORD completed = 0);
// A named coursework due at `due` (an automation date), otherwise as AddCoursework.
DWORD AddDueCoursework(DWORD courseID, DWORD cwTypeID, const char* name, double due, WORD completed = 0,
                       double score = -1.0, double possible = -1.0);
// A textbook of the course at `position` of its textbook order. Returns its record identifier.
DWORD AddTextbook(DWORD courseID, const char* name, WORD position = 0);
// Replaces the course's cut-offs by these minimum percentages for grades 0, 1, ...
void SetCutoffs(DWORD courseID, const std::vector<double>& minimums);

// The stored (or what-if) grade as "letter percentage", e.g. "A- 93.45", or "-" with no grade.
std::string GradeText(DWORD courseID);
// CalculateCurrentGrade, then GradeText.
std::string Recalculate(DWORD courseID);

}  // namespace apptest
