/*
 * Turns the courses' percentage grades into grade points and averages them, with or without
 * weighting by credit hours. Both averages walk a list of courses and let AddCourse add to two
 * running sums, points and weight, and divide once at the end. The cumulative average starts those
 * sums from the stored past totals, so past and present courses share one quotient.
 */
#include "grades/GradePointAverage.h"

#include "grades/GradeCalculation.h"
#include "courses/OrderQueries.h"
#include "TermwiseData.h"

namespace {

constexpr WORD kLowestScaleGrade = 11;

// Adds one course to the points P and weight H when it has a grade; the table must be open by record
// identifier.
void AddCourse(CCourseTable& courses, DWORD courseID, BOOL withHours, BOOL inMajorOnly, double& points,
               double& weight) {
    if (!courses.MoveToRecord(courseID)) return;
    if (inMajorOnly && !courses.GetInMajor()) return;
    const double grade = GetCurrentGradeFromCourseID(courseID);
    // A negative grade means there is none, and both sums stay as they are. A grade of exactly 0.0
    // passes and still adds weight, which pulls the average down.
    if (grade < 0.0) return;
    const double gradePoints = GetGradePointsFromGrade(GetGradeFromPercent(courseID, grade));
    if (withHours) {
        const double hours = courses.GetCourseHours();
        points += hours * gradePoints;
        weight += hours;
    } else {
        points += gradePoints;
        weight += 1.0;
    }
}

bool OpenCourses(CCourseTable& courses) {
    if (!courses.Open()) return false;
    // These two properties are the ones AddCourse reads from the table.
    courses.SetFilter(2, CCourseTable::kPropCourseHours, CCourseTable::kPropInMajor);
    return true;
}

}  // namespace

double GetGradePointsFromGrade(WORD grade) {
    if (grade > kLowestScaleGrade) return 0.0;
    CInstitutionTable scale;
    if (!scale.Open(CInstitutionTable::kPropGrade)) return 0.0;
    CCeDBProp seek(CInstitutionTable::kPropGrade, CCeDBProp::Type_UShort);
    seek.SetUShort(grade);
    scale.SetSeekValue(&seek, CDataTable::SeekEqual);
    const double points = scale.MoveFirst() ? scale.GetGradePoints() : 0.0;
    scale.Close();
    return points;
}

double CalculateGPA(BOOL withHours, BOOL inMajorOnly) {
    IdPositionList semester;
    GetSemesterCourses(semester, kAllBits);
    CCourseTable courses;
    if (!OpenCourses(courses)) return -1.0;

    double points = 0.0;
    double weight = 0.0;
    for (const IdPosition& course : semester)
        AddCourse(courses, course.id, withHours, inMajorOnly, points, weight);
    courses.Close();
    // With hours, 3 hours at 4.0 and 1 hour at 2.0 give 14 / 4 = 3.5. The weight also stays 0 when
    // every graded course has 0 hours, so the test guards the division.
    return weight != 0.0 ? points / weight : -1.0;
}

double CalculateCumulativeGPA(BOOL withHours) {
    double points = 0.0;
    double weight = 0.0;
    CPastGPATable past;
    if (past.Open()) {
        if (past.MoveFirst() && past.GetTotalHours() > 0.0) {
            points = past.GetTotalPoints();
            weight = past.GetTotalHours();
        }
        past.Close();
    }

    // Every course-order record names the course of one semester, in table order.
    CCourseOrderTable order;
    CCourseTable courses;
    // If either table fails to open, the past totals alone still give an average.
    if (order.Open() && OpenCourses(courses)) {
        order.SetFilter(1, CCourseOrderTable::kPropCourseID);
        for (BOOL more = order.MoveFirst(); more; more = order.MoveNext())
            AddCourse(courses, order.GetCourseID(), withHours, FALSE, points, weight);
    }
    return weight != 0.0 ? points / weight : -1.0;
}
