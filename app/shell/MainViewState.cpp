/*
 * Applies the user's choices on the home screen to g_appState and stores them. The setters change
 * the record in memory, and WriteAppState then writes it whole. Selections that change nothing
 * return before the write. The control to show is derived from the tab and course in g_appState,
 * so those have to be set before it is asked for.
 */
#include "shell/MainViewState.h"

#include "DateTime.h"
#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/AppState.h"
#include "courses/CourseLifecycle.h"
#include "grades/GradeCalculation.h"
#include "grades/WhatIfState.h"

namespace {

// The type the refilled type selector shows for `courseID`: the stored filter when the course has it,
// else its first type; 0 for a course without types.
DWORD SelectedTypeOf(DWORD courseID) {
    // With types 5 and 8 in order, a stored filter of 8 gives 8, and a filter of 3 gives 5.
    IdPositionList types;
    GetCwTypesInOrder(courseID, types);
    const DWORD filter = g_appState->GetViewTabCwType();
    for (const IdPosition& type : types) {
        if (type.id == filter) return filter;
    }
    return types.empty() ? 0 : types.front().id;
}

}  // namespace

BOOL WriteAppState() {
    CWriteScope scope;
    return g_appState->UpdateRecord();
}

FilterControl GetFilterControl() {
    const WORD tab = g_appState->GetCurrentTabID();
    // Tab 1 with all courses passes both tests and ends at kNone.
    if (tab == CViewTabTable::TabByType && g_appState->GetCurrentCourseID() != kAllBits)
        return FilterControl::kTypeSelector;
    if (tab == CViewTabTable::TabDueBy) return FilterControl::kDueByPicker;
    return FilterControl::kNone;
}

BOOL IsBannerWanted() {
    return CWhatIfState::Instance().IsActive() || g_appState->GetCurrentSemesterID() != 0;
}

FilterControl SelectTab(WORD tabID, DWORD firstTypeID) {
    // Has to come first, since GetFilterControl reads the tab back from g_appState. An unknown tab
    // id is stored too.
    g_appState->SetCurrentTabID(static_cast<CViewTabTable::ViewTabIDs>(tabID));
    FilterControl shown = FilterControl::kUnchanged;
    switch (tabID) {
        case CViewTabTable::TabAll:
        case CViewTabTable::TabDueToday:
        case CViewTabTable::TabThisWeek:
        case CViewTabTable::TabDueBy:
            shown = GetFilterControl();
            break;
        case CViewTabTable::TabByType:
            g_appState->SetViewTabCwType(firstTypeID);
            shown = GetFilterControl();
            break;
        default:
            break;
    }
    WriteAppState();
    return shown;
}

BOOL SelectCourse(DWORD courseID) {
    if (courseID == g_appState->GetCurrentCourseID()) return FALSE;
    g_appState->SetCurrentCourseID(courseID);
    // With all courses chosen the filter is left alone, so going back to the course can find its
    // type again.
    if (g_appState->GetCurrentTabID() == CViewTabTable::TabByType && courseID != kAllBits)
        g_appState->SetViewTabCwType(SelectedTypeOf(courseID));
    WriteAppState();
    return TRUE;
}

void ToggleShowDone() {
    g_appState->SetShowDone(g_appState->GetShowDone() ? FALSE : TRUE);
    WriteAppState();
}

BOOL SelectTypeFilter(DWORD cwTypeID) {
    if (cwTypeID == g_appState->GetViewTabCwType()) return FALSE;
    g_appState->SetViewTabCwType(cwTypeID);
    WriteAppState();
    return TRUE;
}

BOOL SelectDueByDay(double date) {
    const double day = datetime::DatePart(date);
    // Compares with the raw stored date, not with GetDueByDay's result. Picking today while the
    // default is stored therefore writes it, and the tab no longer follows the clock.
    if (day == datetime::DatePart(g_appState->GetViewTabDueBy())) return FALSE;
    g_appState->SetViewTabDueBy(day);
    WriteAppState();
    return TRUE;
}

BOOL RemoveCourse(DWORD courseID) {
    if (courseID == kAllBits) return FALSE;
    // One scope spans both changes, so the deletion and the switch to all courses are stored
    // together.
    CWriteScope scope;
    DeleteCourse(courseID);
    g_appState->SetCurrentCourseID(kAllBits);
    g_appState->UpdateRecord();
    return TRUE;
}

BOOL ReturnToCurrentSemester() {
    if (g_appState->GetCurrentSemesterID() == 0) return FALSE;
    g_appState->SetCurrentSemesterID(0);
    // A course chosen in the archived semester need not belong to the current one.
    g_appState->SetCurrentCourseID(kAllBits);
    WriteAppState();
    return TRUE;
}
