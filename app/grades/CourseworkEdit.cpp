/*
 * Moves a coursework between its record and the dialog's in-memory copy. ReadRecord and LoadCourse
 * fill the copy, keeping the loaded score and weight beside the editable ones so that a save can
 * tell whether the grade is affected. SaveCoursework writes the record first, then the what-if
 * overlay, the grade and the linked items, because each later step builds on the earlier ones. A
 * new coursework exists in the store from BeginNewCoursework on, so cancelling has to delete it.
 */
#include "grades/CourseworkEdit.h"

#include <algorithm>

#include "DateTime.h"
#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/ProgramResources.h"
#include "courses/OrderQueries.h"
#include "grades/GradeCalculation.h"

// The order comes from the position list and the names from the table, looked up one record at a
// time. A table that cannot be opened gives an empty list.
NamedRecords ReadCourseTextbooks(DWORD courseID) {
    NamedRecords textbooks;
    CTextbookTable table;
    table.SetFilter(1, CTextbookTable::kPropTextbookName);
    if (!table.Open()) return textbooks;
    for (const IdPosition& entry : GetCourseTextbooks(courseID)) {
        // Order records of deleted textbooks are skipped.
        if (table.MoveToRecord(entry.id)) textbooks.push_back({entry.id, table.GetTextbookName()});
    }
    return textbooks;
}

NamedRecords ReadCourseTypes(DWORD courseID) {
    NamedRecords types;
    IdPositionList order;
    GetCwTypesInOrder(courseID, order);
    CCwTypeTable table;
    table.SetFilter(1, CCwTypeTable::kPropCwTypeName);
    if (!table.Open()) return types;
    // The list is already sorted by position, so appending keeps type order; a type without a
    // record is skipped.
    for (const IdPosition& entry : order) {
        if (table.MoveToRecord(entry.id)) types.push_back({entry.id, table.GetCwTypeName()});
    }
    return types;
}

namespace {

bool Contains(const NamedRecords& records, DWORD id) {
    return std::any_of(records.begin(), records.end(), [id](const NamedRecord& r) { return r.id == id; });
}

// The table must already stand on the record to read.
void ReadRecord(CCourseworkTable& table, CourseworkEdit& edit) {
    edit.CourseworkID = table.GetRecordID();
    edit.CourseID = table.GetCourseID();
    edit.Name = table.GetCourseworkName();
    edit.Completed = table.GetCompleted();
    edit.DueDate = table.GetDueDate();
    // In what-if mode this may be an overlay or predicted score rather than the stored one. The
    // loaded pair stays untouched as the baseline that SaveCoursework compares with.
    edit.LoadedScore = GetCourseworkScore(table);
    edit.Score = edit.LoadedScore.Score;
    edit.Possible = edit.LoadedScore.Possible;
    edit.LoadedWeight = table.GetWeight();
    edit.Weight = edit.LoadedWeight;
    edit.TextbookID = table.GetTextbookID();
    edit.CwTypeID = table.GetCwTypeID();
    edit.Details = table.GetDetails();
}

void LoadCourse(CourseworkEdit& edit) {
    edit.Weighting = CGradingPolicyTable::GetWeightingFromCourseID(edit.CourseID);
    edit.Textbooks = ReadCourseTextbooks(edit.CourseID);
    edit.Types = ReadCourseTypes(edit.CourseID);
    // The replacement changes the copy alone; the record takes the new type at the next save. With
    // no types at all the identifier stays as it was.
    if (!Contains(edit.Types, edit.CwTypeID) && !edit.Types.empty()) edit.CwTypeID = edit.Types.front().id;
}

void FillTask(pim::CPimTask& task, const CourseworkEdit& edit, const CString& courseName) {
    task.SetSubject(edit.Name);
    task.SetBody(edit.Details);
    task.SetCategories(courseName);
    task.SetDueDate(edit.DueDate);
    // Values above 100 also count as complete, as the copy is not limited here.
    task.SetComplete(edit.Completed >= 100);
}

void FillAppointment(pim::CPimAppointment& appointment, const CourseworkEdit& edit,
                     const CString& courseName) {
    appointment.SetSubject(edit.Name);
    appointment.SetCategories(courseName);
    // All day on the due date's day.
    const double day = datetime::DatePart(edit.DueDate);
    appointment.SetStart(day);
    appointment.SetEnd(day);
    appointment.SetBody(edit.Details);
    appointment.SetAllDayEvent(TRUE);
}

// Runs inside the caller's write scope. The course name is read once and shared by both callbacks,
// which fill an item only if it has the expected kind.
void SaveLinks(CourseworkEdit& edit, pim::CPimApplication* app, CourseworkSaveResult& result) {
    const CString courseName = CCourseTable::GetCourseNameFromID(edit.CourseID);
    result.Task = SaveOutlookLink(app, edit.CourseworkID, COutlookTable::OlTask, edit.Links.Task,
                                  [&](pim::CPimItem& item) {
                                      if (pim::CPimTask* task = item.AsTask())
                                          FillTask(*task, edit, courseName);
                                  });
    result.Appointment = SaveOutlookLink(app, edit.CourseworkID, COutlookTable::OlAppointment,
                                         edit.Links.Appointment, [&](pim::CPimItem& item) {
                                             if (pim::CPimAppointment* appointment = item.AsAppointment())
                                                 FillAppointment(*appointment, edit, courseName);
                                         });
}

}  // namespace

NamedRecords GetCoursesToPick() {
    NamedRecords courses;
    IdPositionList order;
    GetSemesterCourses(order, kAllBits);
    CCourseTable table;
    table.SetFilter(1, CCourseTable::kPropCourseName);
    if (!table.Open()) return courses;
    for (const IdPosition& entry : order) {
        if (table.MoveToRecord(entry.id)) courses.push_back({entry.id, table.GetCourseName()});
    }
    return courses;
}

BOOL BeginNewCoursework(DWORD courseID, CourseworkEdit& edit) {
    if (courseID == kAllBits) return FALSE;
    CCourseworkTable table;
    if (!table.Open()) return FALSE;
    {
        // The scope ends with this block, so the new record is written before it is read back
        // below. Both failure paths abandon the scope, which leaves no half-made record.
        CWriteScope scope;
        if (!table.NewRecord()) {
            scope.Abandon();
            return FALSE;
        }
        table.SetCourseID(courseID);
        if (!table.UpdateRecord()) {
            scope.Abandon();
            return FALSE;
        }
    }
    // Starting from a fresh struct drops whatever the caller's copy held, such as the links of
    // another coursework.
    CourseworkEdit loaded;
    ReadRecord(table, loaded);
    LoadCourse(loaded);
    loaded.IsNew = TRUE;
    edit = loaded;
    return TRUE;
}

BOOL LoadCoursework(DWORD courseworkID, CourseworkEdit& edit, pim::CPimApplication* app) {
    CCourseworkTable table;
    if (!table.Open() || !table.MoveToRecord(courseworkID)) return FALSE;
    // Filled separately, so that a failed lookup above leaves the caller's copy unchanged.
    CourseworkEdit loaded;
    ReadRecord(table, loaded);
    table.Close();
    LoadCourse(loaded);
    {
        // Dropping the rows of links whose items are gone is one write.
        CWriteScope scope;
        LoadOutlookLinks(app, courseworkID, loaded.Links);
    }
    edit = loaded;
    return TRUE;
}

unsigned CheckCoursework(const CourseworkEdit& edit) {
    // Only a zero-length name is refused; a single space passes.
    if (edit.Name.IsEmpty()) return kIdsCourseworkNameMissing;
    return 0;
}

CourseworkSaveResult SaveCoursework(CourseworkEdit& edit, pim::CPimApplication* app) {
    CourseworkSaveResult result;
    CWriteScope scope;
    CCourseworkTable table;
    if (!table.Open() || !table.MoveToRecord(edit.CourseworkID)) return result;

    // Completed is unsigned, so an upper limit is enough: 250 is stored as 100.
    table.SetCompleted(std::min<WORD>(edit.Completed, 100));
    table.SetCourseworkName(edit.Name);
    table.SetCwTypeID(edit.CwTypeID);
    table.SetDueDate(edit.DueDate);
    // Compared with the effective score as loaded, so saving an untouched what-if score does not
    // count as a change.
    const bool scoreChanged =
        edit.Score != edit.LoadedScore.Score || edit.Possible != edit.LoadedScore.Possible;
    const BOOL whatIf = CWhatIfState::Instance().IsActive();
    // In what-if mode the copy may hold an invented or predicted score, which must not replace the
    // stored one.
    if (!whatIf) {
        table.SetScore(edit.Score);
        table.SetPossible(edit.Possible);
    }
    // An empty weight field means no weight; its empty value must not become the weight.
    const double weight = edit.Weight == kEmptyNumber ? 0.0 : edit.Weight;
    // Uses the converted weight: emptying a field loaded as 0.0 is no change, emptying one loaded
    // as 0.5 is.
    const bool weightChanged = weight != edit.LoadedWeight;
    table.SetWeight(weight);
    table.SetTextbookID(edit.TextbookID);
    table.SetDetails(edit.Details);
    if (!table.UpdateRecord()) {
        scope.Abandon();
        return result;
    }
    table.Close();
    // The overlay takes the scores only once the record was written; the recomputed grade reads them.
    if (whatIf)
        CWhatIfState::Instance().SetCourseworkScore(edit.CourseworkID,
                                                    {edit.Score, edit.Possible, edit.LoadedScore.Kind});
    // The calculation reads the coursework records and the overlay again, so it has to come after
    // both were updated.
    if (scoreChanged || weightChanged) {
        CalculateCurrentGrade(edit.CourseID);
        result.Recomputed = TRUE;
    }
    SaveLinks(edit, app, result);
    // When the commit fails, the copy keeps its old baseline and IsNew, while Recomputed and the
    // link results may already be set. Saved is therefore the field to test first.
    if (!scope.Commit()) return result;
    result.Saved = TRUE;
    // The saved values become the new baseline, so saving the same copy again recomputes nothing.
    // With IsNew cleared, a later cancel no longer deletes the record.
    edit.LoadedScore = {edit.Score, edit.Possible, edit.LoadedScore.Kind};
    edit.LoadedWeight = weight;
    edit.Weight = weight;
    edit.IsNew = FALSE;
    return result;
}

BOOL CancelCoursework(const CourseworkEdit& edit) {
    // Having nothing to delete counts as success.
    if (!edit.IsNew) return TRUE;
    CWriteScope scope;
    CCourseworkTable table;
    if (!table.Open() || !table.MoveToRecord(edit.CourseworkID)) return FALSE;
    if (!table.DeleteRecord()) {
        scope.Abandon();
        return FALSE;
    }
    return TRUE;
}
