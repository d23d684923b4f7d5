// A course's current grade from its coursework under its grading policy, and the letter-grade index of
// a grade under the course's cut-offs. A grade is a fraction (1.0 = 100 %, above 1.0 with extra credit)
// or -1.0 when there is no grade yet. No result here is ever NaN or infinite.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "courses/OrderQueries.h"
#include "Types.h"
#include "grades/WhatIfState.h"

class CCourseworkTable;

// Totals of one coursework type.
struct CwTypeSummary {
    DWORD CwTypeID = 0;  // 0 when the type record was not found
    CString Name;
    // Weighting 1: the type's weight. Weighting 2: the total weight of its scored coursework.
    double Weight = 0.0;
    WORD Drops = 0;
    // -1.0 while no coursework of the type is scored. Weighting 2: the share of the type's total weight
    // earned so far, with Possible fixed at 1.0.
    double Score = -1.0;
    double Possible = 0.0;
    std::int16_t Count = 0;      // coursework of the type
    std::int16_t DoneCount = 0;  // of those, completed 100 % or more
};

// One coursework as the drop step sees it.
struct DropItem {
    double Weight = 0.0;
    double Score = -1.0;
    double Possible = -1.0;
};
using DropList = std::vector<DropItem>;

// The course's (coursework type ID, position) pairs from the type-order table, in ascending position;
// equal positions keep the table's order. Only these types take part in any grade. Clears `list` first.
void GetCwTypesInOrder(DWORD courseID, IdPositionList& list);

// The effective score of the coursework at the cursor of `coursework` (open, positioned on a record and
// reading at least Score, Possible and CwTypeID): the what-if score while what-if mode is on and one is
// stored; else the record's values, with an unscored coursework that has a possible filled in from its
// type's prediction while what-if mode is on.
CourseworkScore GetCourseworkScore(CCourseworkTable& coursework);

// The totals of one type under `weighting` (a CGradingPolicyTable::Weighting value), drops applied.
// A type without a record yields the empty summary (CwTypeID 0, Score -1.0).
CwTypeSummary GetCwTypeSummary(DWORD cwTypeID, WORD weighting);

// One drop step: removes from `summary` and from `items` the scored coursework whose removal raises the
// type's percentage most (the earlier one on ties). Extra credit, unscored coursework and coursework
// with a negative score are never dropped, nor one whose removal would leave no possible points; under
// weighting 2 nothing is dropped. Returns TRUE when a coursework was dropped; otherwise nothing changes.
BOOL DropLowestCoursework(CwTypeSummary& summary, WORD weighting, DropList& items);

// The course grade that the summaries of the course's types give under `weighting`; -1.0 when no
// summary takes part.
double CalculateGradeFromSummaries(WORD weighting, const std::vector<CwTypeSummary>& summaries);

// Recomputes the course's grade and stores it in the course record, or, while what-if mode is on, in
// the what-if course grades only. Outside what-if mode the course record is written on every call, also
// when the grade is unchanged, so that a replication peer sees it changed with a new timestamp. A course
// without a record is left alone outside what-if mode, where the grade is read and stored in one write
// scope (joining the caller's, if any).
void CalculateCurrentGrade(DWORD courseID);

// The grade to show: the what-if grade while what-if mode is on and one is stored for the course, else
// the stored CurrentGrade; -1.0 for a course that does not exist.
double GetCurrentGradeFromCourseID(DWORD courseID);

// The grade index (0 = best) of `fraction` under cut-offs given as grade index -> minimum percentage:
// the first index whose minimum the percentage reaches, where a missing index counts as minimum 0; the
// number of cut-offs when it is below every one. A percentage within 1e-9 of a minimum reaches it, so
// that rounding in the grade's arithmetic never costs a grade that lies exactly on a cut-off.
WORD GetGradeIndexFromCutoffs(const std::map<WORD, double>& cutoffs, double fraction);

// The grade index of `fraction` under the course's cut-offs (a later record of the same grade replaces
// an earlier one); 0 for a course without cut-offs.
WORD GetGradeFromPercent(DWORD courseID, double fraction);
