/*
 * Removes a coursework together with its link records and then recomputes the course grade, inside
 * one write scope so that the steps take effect together.
 */
#include "grades/CourseworkRemoval.h"

#include "grades/GradeCalculation.h"
#include "TermwiseData.h"
#include "WriteScope.h"

BOOL DeleteCourseworkWithLinks(DWORD courseworkID) {
    CWriteScope scope;
    CCourseworkTable coursework;
    coursework.SetFilter(1, CCourseworkTable::kPropCourseID);
    if (!coursework.Open() || !coursework.MoveToRecord(courseworkID)) return FALSE;
    // Read now because the grade calculation needs it after the record is gone.
    const DWORD courseID = coursework.GetCourseID();

    COutlookTable links;
    if (links.Open(COutlookTable::kPropTermwiseItemID)) {
        CCeDBProp seek(COutlookTable::kPropTermwiseItemID, CCeDBProp::Type_ULong);
        seek.SetULong(courseworkID);
        links.SetSeekValue(&seek, CDataTable::SeekEqual);
        for (BOOL more = links.MoveFirst(); more; more = links.MoveNext()) links.DeleteRecord();
        links.SetSeekValue(nullptr, CDataTable::SeekEqual);
        links.Close();
    }
    // Abandoning the scope also takes back the link deletions made above.
    if (!coursework.DeleteRecord()) {
        scope.Abandon();
        return FALSE;
    }
    coursework.Close();
    CalculateCurrentGrade(courseID);
    return TRUE;
}
