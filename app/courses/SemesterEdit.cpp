/*
 * Edits archived semesters in a SemesterEdit copy and writes the result back in one step. Loading
 * fills the copy, confirming an archive or deleting a semester changes only that copy, and saving
 * applies it inside one write scope. Courses change semester through their course-order records,
 * so the course records are not touched. The save also updates the current semester in g_appState,
 * which it puts back by hand when it fails.
 */
#include "courses/SemesterEdit.h"

#include <algorithm>

#include "DateTime.h"
#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ProgramResources.h"
#include "courses/OrderQueries.h"

namespace {

// Puts each listed course's course-order record into `semesterID`; positions stay. Courses without a
// course-order record are skipped. FALSE when a record cannot be written.
BOOL MoveCourses(const IdPositionList& courses, DWORD semesterID) {
    CCourseOrderTable order;
    if (!order.Open(CCourseOrderTable::kPropCourseID)) return FALSE;
    CCeDBProp seek(CCourseOrderTable::kPropCourseID, CCeDBProp::Type_ULong);
    for (const IdPosition& course : courses) {
        seek.SetULong(course.id);
        order.SetSeekValue(&seek, CDataTable::SeekEqual);
        if (!order.MoveFirst()) continue;
        // Only the semester changes, so a course keeps its position when it is archived and when
        // it comes back.
        order.SetSemesterID(semesterID);
        if (!order.UpdateRecord()) return FALSE;
    }
    order.Close();
    return TRUE;
}

BOOL DeleteSemesterRecords(CSemesterTable& semesters, const std::vector<DWORD>& deleted) {
    for (DWORD id : deleted) {
        // Identifier 0 stands for a pending archive that was removed again; it has no record to
        // delete.
        if (id == 0 || !semesters.MoveToRecord(id)) continue;
        IdPositionList courses;
        // The courses are collected before any is moved, so changing their semester cannot disturb
        // the walk over the records.
        GetSemesterCourses(courses, id);
        if (!MoveCourses(courses, 0)) return FALSE;
        // Positions the cursor on the semester again right before the delete, which acts on the
        // record the cursor stands on.
        if (!semesters.MoveToRecord(id) || !semesters.DeleteRecord()) return FALSE;
        if (g_appState->GetCurrentSemesterID() == id) g_appState->SetCurrentSemesterID(0);
    }
    return TRUE;
}

BOOL CreateArchivedSemester(CSemesterTable& semesters, const CString& name,
                            const std::vector<DWORD>& courses) {
    if (!semesters.NewRecord()) return FALSE;
    semesters.SetSemesterName(name);
    semesters.SetEndDate(ClockNow());
    if (!semesters.UpdateRecord()) return FALSE;
    IdPositionList moved;
    // The position 0 is a filler: MoveCourses reads just the identifiers and leaves the stored
    // positions alone.
    for (DWORD id : courses) moved.push_back({id, 0});
    return MoveCourses(moved, semesters.GetRecordID());
}

}  // namespace

SemesterEdit LoadSemesters() {
    SemesterEdit edit;
    CSemesterTable semesters;
    if (!semesters.Open()) return edit;
    for (BOOL more = semesters.MoveFirst(); more; more = semesters.MoveNext())
        edit.items.push_back({semesters.GetRecordID(), semesters.GetSemesterName()});
    semesters.Close();
    return edit;
}

void ConfirmArchive(SemesterEdit& edit, const CString& name, const std::vector<DWORD>& courses) {
    // A second confirmation changes nothing, which keeps the list to one pending item with
    // identifier 0.
    if (edit.archivePending) return;
    edit.archivePending = TRUE;
    edit.archivedCourses = courses;
    if (!courses.empty()) edit.items.push_back({0, name});
}

void DeleteSemester(SemesterEdit& edit, int index) {
    if (index < 0 || index >= static_cast<int>(edit.items.size())) return;
    // The identifier is read before the erase, which shifts the later items down. Removing the
    // pending item leaves archivePending set, but without an item of identifier 0 the save creates
    // no semester.
    edit.deleted.push_back(edit.items[static_cast<std::size_t>(index)].id);
    edit.items.erase(edit.items.begin() + index);
}

BOOL SaveSemesters(const SemesterEdit& edit) {
    const DWORD shownBefore = g_appState->GetCurrentSemesterID();
    CWriteScope scope;
    // Abandoning the scope takes back the table writes; the current semester in memory is restored
    // separately, since DeleteSemesterRecords may have set it to 0.
    auto fail = [&] {
        scope.Abandon();
        g_appState->SetCurrentSemesterID(shownBefore);
        return FALSE;
    };
    CSemesterTable semesters;
    if (!semesters.Open()) return fail();
    // Deletions run first, so courses returned to semester 0 are there before a pending archive
    // takes its own courses.
    if (!DeleteSemesterRecords(semesters, edit.deleted)) return fail();
    for (const NamedRecord& item : edit.items) {
        if (item.id != 0 || !edit.archivePending) {
            if (!semesters.MoveToRecord(item.id)) continue;
            semesters.SetSemesterName(item.text);
            if (!semesters.UpdateRecord()) return fail();
        } else if (!CreateArchivedSemester(semesters, item.text, edit.archivedCourses)) {
            return fail();
        }
    }
    semesters.Close();
    return scope.Commit() ? TRUE : fail();
}

SemesterNameProposal ProposeSemesterNames(double now) {
    datetime::DateParts parts;
    datetime::ToParts(now, &parts);
    const int year = parts.year;
    SemesterNameProposal proposal;
    proposal.names = {
        CString::FormatText(CString(u"Fall %d"), year - 1), CString::FormatText(CString(u"Spring %d"), year),
        CString::FormatText(CString(u"Fall %d"), year), CString::FormatText(CString(u"Spring %d"), year - 1)};
    // An index into `names`: in May 2012 it is 1, "Spring 2012".
    proposal.selected = (parts.month >= 3 && parts.month <= 9) ? 1 : 0;
    return proposal;
}

NamedRecords LoadArchiveCandidates() {
    IdPositionList pairs;
    // Passes 0 rather than kAllBits, so the candidates do not depend on the semester being shown.
    GetSemesterCourses(pairs, 0);
    NamedRecords courses;
    for (const IdPosition& pair : pairs)
        courses.push_back({pair.id, CCourseTable::GetCourseNameFromID(pair.id)});
    return courses;
}

unsigned CheckSemesterName(const CString& typed, CString* name) {
    *name = typed;
    // Trims the caller's copy, which is set even when the name is refused.
    name->Trim();
    return name->IsEmpty() ? kIdsSemesterNameMissing : 0;
}
