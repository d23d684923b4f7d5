/*
 * Gathers the figures and rows of a report card and formats them for display. BuildReportCard
 * takes the three averages first, then walks the semester's courses, and ReportCardGradeText later
 * turns one finished row into its right-hand text. A value of -1.0 stands for no average or no
 * grade in both steps.
 */
#include "grades/ReportCard.h"

#include <cstdio>

#include "TermwiseData.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "courses/OrderQueries.h"
#include "grades/GradeCalculation.h"
#include "grades/GradeFormat.h"
#include "grades/GradePointAverage.h"

namespace {

CString AverageText(unsigned labelId, double average) {
    CString text = LoadResString(labelId);
    // An exact comparison works because -1.0 is a marker, not a computed average.
    if (average == -1.0) return text + u':';
    char number[64];
    std::snprintf(number, sizeof number, ": %.3f", average);
    return text + CString(number);
}

}  // namespace

ReportCard BuildReportCard() {
    ReportCard card;
    const BOOL withHours = g_appState->GetShowGPAWithHours();
    card.gpaText = AverageText(kIdsGpaLabel, CalculateGPA(withHours, FALSE));
    card.majorText = AverageText(kIdsMajorGpa, CalculateGPA(withHours, TRUE));
    card.cumulativeText = AverageText(kIdsCumulativeGpa, CalculateCumulativeGPA(withHours));
    IdPositionList courses;
    GetSemesterCourses(courses, kAllBits);
    CCourseTable table;
    // The averages are already filled in here, so a course table that won't open costs only the
    // rows.
    if (!table.Open()) return card;
    for (const IdPosition& course : courses) {
        if (!table.MoveToRecord(course.id)) continue;
        ReportCardRow row;
        row.name = table.GetCourseName();
        row.courseID = course.id;
        row.grade = GetCurrentGradeFromCourseID(course.id);
        // An ungraded course gets its letter looked up too; ReportCardGradeText leaves it out.
        row.letter = CInstitutionTable::GetGradeNameFromGrade(GetGradeFromPercent(course.id, row.grade));
        card.rows.push_back(row);
    }
    return card;
}

CString ReportCardGradeText(const ReportCardRow& row) {
    if (row.grade == -1.0) return CString();
    return CString::FormatText(u"%s%% %s", FormatGradePercent(row.grade), row.letter);
}
