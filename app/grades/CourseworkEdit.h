// The coursework dialog's rules: loading a coursework into an in-memory copy, checking it, saving it as
// one write of the store, and dropping a coursework created for a dialog that was cancelled. Also the
// task and appointment kept in step with a coursework.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"
#include "common/NamedRecord.h"
#include "common/OutlookLink.h"
#include "grades/WhatIfState.h"

// The numeric edit's value for an empty field.
inline constexpr double kEmptyNumber = -999.0;

// The dialog's copy of one coursework.
struct CourseworkEdit {
    DWORD CourseID = kAllBits;
    DWORD CourseworkID = kAllBits;
    // The record was made for this edit (BeginNewCoursework); cancelling deletes it.
    BOOL IsNew = FALSE;
    // The course's weighting (a CGradingPolicyTable::Weighting); 2 shows the weight field.
    WORD Weighting = 0;
    // As loaded: the effective score (what-if or predicted values applied) and the stored weight.
    CourseworkScore LoadedScore;
    double LoadedWeight = 0.0;

    CString Name;
    WORD Completed = 0;  // read back from the slider; limited to 0..100 when saved
    double DueDate = 0.0;
    double Score = -1.0;     // -1.0: not entered
    double Possible = -1.0;  // -1.0: not entered
    double Weight = 0.0;     // kEmptyNumber for an empty field: saved as 0.0, no weight
    DWORD TextbookID = 0;    // 0: none
    DWORD CwTypeID = 0;
    CString Details;

    NamedRecords Textbooks;  // the course's textbooks in textbook order
    NamedRecords Types;      // the course's coursework types in type order
    OutlookLinks Links;      // Task and Appointment
};

// What a save did.
struct CourseworkSaveResult {
    BOOL Saved = FALSE;       // the record (and in what-if mode the overlay) was written
    BOOL Recomputed = FALSE;  // score, possible or weight changed, so the course grade was recomputed
    LinkResult Task = LinkResult::kUnavailable;
    LinkResult Appointment = LinkResult::kUnavailable;
};

// The courses of g_appState's current semester in course order with their names; courses of the order
// that no longer exist are left out.
NamedRecords GetCoursesToPick();

// The course's textbooks in textbook order (order records of deleted textbooks skipped) and its
// coursework types in type order, with their names.
NamedRecords ReadCourseTextbooks(DWORD courseID);
NamedRecords ReadCourseTypes(DWORD courseID);

// Appends a coursework record of `courseID` holding the table's defaults and loads it into `edit`, with
// IsNew set. FALSE, with nothing created, when `courseID` is kAllBits or the record cannot be made.
BOOL BeginNewCoursework(DWORD courseID, CourseworkEdit& edit);

// Loads the coursework's fields, its course's weighting, textbooks and types into `edit`. A coursework
// type not among the course's types (or none) becomes the course's first type. The links are read from
// the store when `app` is logged on (LoadOutlookLinks), dropping links whose items are gone. FALSE, with
// `edit` unchanged, when there is no such coursework.
BOOL LoadCoursework(DWORD courseworkID, CourseworkEdit& edit, pim::CPimApplication* app = nullptr);

// 0 when `edit` may be saved; otherwise the string id of the message to show: kIdsCourseworkNameMissing
// for an empty name.
unsigned CheckCoursework(const CourseworkEdit& edit);

// Writes `edit` to its record, as one write scope of the store: every field; the score and possible to
// the record, or, while what-if mode is on, to the what-if overlay only (with the loaded kind), the
// record keeping its stored ones. The course grade is recomputed (CalculateCurrentGrade) only when the
// score or possible differs from the loaded score or the weight from the loaded weight. Then the task and
// the appointment are brought in step (SaveOutlookLink) when `app` is logged on; a link that fails does
// not undo the save. Saved FALSE, with nothing written, when the record no longer exists or the
// write fails. Does not check `edit` (see CheckCoursework). Afterwards `edit` is as loaded anew.
CourseworkSaveResult SaveCoursework(CourseworkEdit& edit, pim::CPimApplication* app = nullptr);

// Cancelling: deletes the record when BeginNewCoursework made it; nothing otherwise. FALSE when a
// record to delete could not be deleted.
BOOL CancelCoursework(const CourseworkEdit& edit);
