// The home screen's state changes, without any window: each one changes g_appState and writes its
// record at once (one write of the store), so the next start shows the same view. The view calls these
// and then rebuilds what they changed; tests reach every rule here without a widget.
#pragma once

#include "Types.h"

// The filter control shown beside the show-done box.
enum class FilterControl {
    kNone,          // neither the type selector nor the due-by picker
    kTypeSelector,  // tab 1 with a course chosen
    kDueByPicker,   // tab 4
    kUnchanged,     // a tab id the screen has no rule for: the controls stay as they are
};

// The control the stored tab and course call for: the type selector on tab 1 with a course chosen, the
// due-by picker on tab 4, none otherwise. Never kUnchanged.
FilterControl GetFilterControl();

// TRUE while the banner is wanted: what-if mode is on or an archived semester is viewed.
BOOL IsBannerWanted();

// Makes `tabID` the current tab and writes the record. On tab 1 the type filter becomes
// `firstTypeID`, the first entry of the type selector. Returns the control to show: kUnchanged for a
// tab id without a rule of its own.
FilterControl SelectTab(WORD tabID, DWORD firstTypeID);

// Makes `courseID` (kAllBits: all courses) the current course. FALSE, with nothing written, when it
// already is. On tab 1 with a course chosen the type filter becomes the course's type that equals the
// stored filter, else the course's first type (0 when it has none), as the refilled type selector shows.
BOOL SelectCourse(DWORD courseID);

// Inverts the show-done flag and writes the record.
void ToggleShowDone();

// Makes `cwTypeID` the type filter. FALSE, with nothing written, when it already is.
BOOL SelectTypeFilter(DWORD cwTypeID);

// Makes the whole-day part of `date` the due-by date (at 00:00). FALSE, with nothing written, when the
// stored due-by date falls on that day already.
BOOL SelectDueByDay(double date);

// Removes the course with everything it owns (DeleteCourse) and shows all courses, as one write of the
// store. FALSE when the course is kAllBits (nothing happens).
BOOL RemoveCourse(DWORD courseID);

// The banner's command outside what-if mode: back to the current semester with all courses. FALSE,
// with nothing written, when the current semester is already shown.
BOOL ReturnToCurrentSemester();

// Writes g_appState's record as it stands; FALSE when the write failed.
BOOL WriteAppState();
