#include "courses/CourseLifecycle.h"

#include <cmath>

#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "TermwiseData.h"
#include "WriteScope.h"

namespace {

// The cut-offs span the 40 points from 100 down to 60 % in even steps, the last grade at exactly 60.
constexpr double kCutoffSpan = 40.0;

void SeekCourse(CDataTable& table, DWORD courseID) {
    CCeDBProp seek(0, CCeDBProp::Type_ULong);
    seek.SetULong(courseID);
    table.SetSeekValue(&seek, CDataTable::SeekEqual);
}

// Deletes every record of `table` whose key in the `order` sort order equals the course identifier.
void DeleteCourseRecords(CDataTable& table, WORD order, DWORD courseID) {
    if (!table.Open(order)) return;
    SeekCourse(table, courseID);
    // DeleteRecord leaves the cursor so that MoveNext reaches the record after the deleted one.
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) table.DeleteRecord();
    table.Close();
}

void CreateDefaultCwType(DWORD courseID) {
    CCwTypeTable types;
    CCwTypeOrderTable order;
    if (types.Open() && types.NewRecord()) {
        types.SetCourseID(courseID);
        types.SetCwTypeName(LoadResString(kIdsDefaultCwTypeName));
        types.SetWeight(0.0);
        types.SetDrops(0);
        types.UpdateRecord();
        if (order.Open() && order.NewRecord()) {
            order.SetCourseID(courseID);
            order.SetCwTypeID(types.GetRecordID());
            order.SetCwTypePosition(0);
            order.UpdateRecord();
        }
    }
}

void CreateDefaultPolicy(DWORD courseID) {
    CGradingPolicyTable policy;
    if (!policy.Open() || !policy.NewRecord()) return;
    policy.SetCourseID(courseID);
    policy.SetWeightType(CGradingPolicyTable::WeightByPoints);
    policy.UpdateRecord();
}

void CreateDefaultCutoffs(DWORD courseID) {
    CInstitutionTable scale;
    if (!scale.Open(CInstitutionTable::kPropGrade) || !scale.MoveFirst()) return;
    const double step = kCutoffSpan / scale.GetRecordCount();

    CGradingPolicyGradeTable cutoffs;
    if (!cutoffs.Open()) return;
    // One cut-off per grade of the scale; the cut-off's grade is the running number, not the scale's.
    WORD grade = 0;
    for (BOOL more = TRUE; more; more = scale.MoveNext(), ++grade) {
        if (!cutoffs.NewRecord()) continue;
        cutoffs.SetCourseID(courseID);
        cutoffs.SetGrade(grade);
        cutoffs.SetMinimumPercent(std::trunc(100.0 - (grade + 1) * step));
        cutoffs.UpdateRecord();
    }
}

}  // namespace

DWORD CreateCourse(const CString& name, DWORD semesterID, WORD position) {
    CWriteScope scope;
    auto fail = [&scope] {
        scope.Abandon();  // neither record stays: a course outside every semester would be lost
        return DWORD{0};
    };
    CCourseTable courses;
    if (!courses.Open() || !courses.NewRecord()) return fail();
    courses.SetCourseName(name);
    if (!courses.UpdateRecord()) return fail();
    const DWORD courseID = courses.GetRecordID();

    CCourseOrderTable order;
    if (!order.Open() || !order.NewRecord()) return fail();
    order.SetCourseID(courseID);
    order.SetSemesterID(semesterID);
    order.SetCoursePosition(position);
    if (!order.UpdateRecord()) return fail();
    return scope.Commit() ? courseID : 0;
}

void CreateCourseDefaults(const DWORD& courseID) {
    CWriteScope scope;
    CreateDefaultCwType(courseID);
    CreateDefaultPolicy(courseID);
    CreateDefaultCutoffs(courseID);
}

void DeleteCourse(const DWORD& courseID) {
    CWriteScope scope;
    CCourseTable course;
    if (course.Open() && course.MoveToRecord(courseID)) course.DeleteRecord();

    CTimeTable times;
    DeleteCourseRecords(times, CTimeTable::kPropForeignRecordID, courseID);
    CTextbookTable textbooks;
    DeleteCourseRecords(textbooks, CTextbookTable::kPropCourseID, courseID);
    CTextbookOrderTable textbookOrder;
    DeleteCourseRecords(textbookOrder, CTextbookOrderTable::kPropCourseID, courseID);
    CCourseInstructorTable instructors;
    DeleteCourseRecords(instructors, CCourseInstructorTable::kPropCourseID, courseID);
    CCourseworkTable coursework;
    DeleteCourseRecords(coursework, CCourseworkTable::kPropCourseID, courseID);
    CCwTypeTable types;
    DeleteCourseRecords(types, CCwTypeTable::kPropCourseID, courseID);
    CCwTypeOrderTable typeOrder;
    DeleteCourseRecords(typeOrder, CCwTypeOrderTable::kPropCourseID, courseID);
    CGradingPolicyGradeTable cutoffs;
    DeleteCourseRecords(cutoffs, CGradingPolicyGradeTable::kPropCourseID, courseID);
    CGradingPolicyTable policy;
    DeleteCourseRecords(policy, CGradingPolicyTable::kPropCourseID, courseID);
    CCourseOrderTable courseOrder;
    DeleteCourseRecords(courseOrder, CCourseOrderTable::kPropCourseID, courseID);

    // While the database is released (g_appState closed) there is no current record to change.
    if (g_appState.IsOpen() && g_appState->GetCurrentCourseID() == courseID)
        g_appState->SetCurrentCourseID(kAllBits);
}

void DeleteTextbook(const DWORD& textbookID) {
    CWriteScope scope;
    CTextbookTable textbooks;
    if (!textbooks.Open() || !textbooks.MoveToRecord(textbookID)) return;
    const DWORD courseID = textbooks.GetCourseID();
    if (!textbooks.DeleteRecord()) return;

    CCourseworkTable coursework;
    if (!coursework.Open(CCourseworkTable::kPropCourseID)) return;
    SeekCourse(coursework, courseID);
    for (BOOL more = coursework.MoveFirst(); more; more = coursework.MoveNext()) {
        if (coursework.GetTextbookID() != textbookID) continue;
        coursework.SetTextbookID(kAllBits);
        coursework.UpdateRecord();
        // UpdateRecord clears the seek value; without it MoveNext would walk on into other courses.
        SeekCourse(coursework, courseID);
    }
}
