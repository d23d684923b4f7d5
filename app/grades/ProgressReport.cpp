/*
 * Turns a course's per-type summaries into numbers and texts ready for display.
 * BuildProgressReport walks the types in order, makes a row of each summary and adds its counts to
 * the course totals, then builds the heading texts from those totals and the course's current
 * grade. The two row functions later format a row from its own fields alone.
 */
#include "grades/ProgressReport.h"

#include <algorithm>

#include "TermwiseData.h"
#include "common/ProgramResources.h"
#include "courses/OrderQueries.h"
#include "grades/GradeCalculation.h"
#include "grades/GradeFormat.h"

ProgressReport BuildProgressReport(DWORD courseID) {
    ProgressReport report;
    report.courseName = CCourseTable::GetCourseNameFromID(courseID);
    const WORD weighting = static_cast<WORD>(CGradingPolicyTable::GetWeightingFromCourseID(courseID));
    IdPositionList types;
    GetCwTypesInOrder(courseID, types);
    DWORD total = 0, done = 0;
    for (const auto& type : types) {
        const CwTypeSummary summary = GetCwTypeSummary(type.id, weighting);
        ProgressRow row;
        row.name = CCwTypeTable::GetCwTypeNameFromID(type.id);
        // Clamped while still signed, because a negative count cast to DWORD would become huge.
        row.count = static_cast<DWORD>(std::max<int>(summary.Count, 0));
        row.done = static_cast<DWORD>(std::max<int>(summary.DoneCount, 0));
        // A type with 0 possible points has no fraction, and dividing would fail to give one; its
        // row keeps -1.0 and an empty letter. A score of 19 of 20 gives 0.95.
        if (summary.Score != -1.0 && summary.Possible != 0.0) {
            row.percentage = summary.Score / summary.Possible;
            row.letter =
                CInstitutionTable::GetGradeNameFromGrade(GetGradeFromPercent(courseID, row.percentage));
        }
        total += row.count;
        done += row.done;
        report.rows.push_back(row);
    }
    report.doneText = total != 0 ? CString::FormatText(LoadResString(kIdsCourseworkDoneCount), done, total)
                                 : LoadResString(kIdsNoCourseworkYet);
    // Asked for the course as a whole, not averaged from the rows above.
    const double grade = GetCurrentGradeFromCourseID(courseID);
    report.gradeText =
        grade != -1.0 ? CString::FormatText(
                            LoadResString(kIdsGradeFormat), FormatGradePercent(grade),
                            CInstitutionTable::GetGradeNameFromGrade(GetGradeFromPercent(courseID, grade)))
                      : LoadResString(kIdsGradeNone);
    return report;
}

CString ProgressRowValueText(const ProgressRow& row) {
    if (row.percentage == -1.0) return CString(u"-");
    return CString::FormatText(u"%s%% %s", FormatGradePercent(row.percentage), row.letter);
}

CString ProgressRowDoneText(const ProgressRow& row) {
    return CString::FormatText(LoadResString(kIdsDoneCount), row.done, row.count);
}
