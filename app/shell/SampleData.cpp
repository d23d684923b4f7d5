/*
 * Fills the current semester with made-up courses and coursework whose due dates are counted from
 * today, so the list has past, present and coming work whenever it is run.
 * FillSampleSemesterIfAsked decides whether to do it, FillSampleSemester runs everything in one
 * write scope, and AddSampleCourse writes a single course. A failure in any course abandons the
 * whole fill.
 */
#include "shell/SampleData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/Clock.h"
#include "courses/CourseLifecycle.h"
#include "grades/GradeCalculation.h"
#include "courses/OrderQueries.h"
#include "TermwiseData.h"
#include "WriteScope.h"

namespace {

struct SampleWork {
    const char16_t* name;
    int dueInDays;   // from today
    double dueHour;  // fraction of the day
    WORD completed;
    double score;  // -1: not entered
    // -1: not entered. Bonus Lecture has a score of 2 without possible points, which the list
    // shows as "2/- +".
    double possible;
};

struct SampleCourse {
    const char16_t* name;
    double hours;
    std::vector<SampleWork> work;
};

// The mix covers the list's cases: finished work, overdue work such as Essay Draft at 80 percent,
// work due late today, and a course with no coursework.
const std::vector<SampleCourse>& SampleCourses() {
    static const std::vector<SampleCourse> courses = {
        {u"Calculus II",
         4.0,
         {{u"Problem Set 1", -12, 0.5, 100, 18, 20},
          {u"Problem Set 2", -5, 0.5, 100, 17, 20},
          {u"Midterm Exam", -2, 0.4, 100, 81, 100},
          {u"Problem Set 3", 0, 0.99, 60, -1, 20},
          {u"Problem Set 4", 4, 0.5, 0, -1, 20},
          {u"Final Exam", 30, 0.4, 0, -1, 150}}},
        {u"World History",
         3.0,
         {{u"Reading Response", -9, 0.7, 100, 9, 10},
          {u"Essay Draft", -1, 0.7, 80, -1, 50},
          {u"Map Quiz", 2, 0.4, 0, -1, 25},
          {u"Bonus Lecture", -3, 0.7, 100, 2, -1}}},
        {u"Organic Chemistry",
         4.0,
         {{u"Lab Report 1", -7, 0.6, 100, 43, 50},
          {u"Lab Report 2", 1, 0.6, 30, -1, 50},
          {u"Quiz 1", 6, 0.4, 0, -1, 20}}},
        {u"Art Studio", 2.0, {}},
    };
    return courses;
}

int NextCoursePosition() {
    IdPositionList courses;
    GetSemesterCourses(courses, 0);
    int next = 0;
    // Takes the highest position plus one, not the count: positions 0, 2 and 3 give 4, where a
    // count of 3 would collide.
    for (const IdPosition& course : courses) next = std::max(next, course.position + 1);
    return next;
}

BOOL AddSampleCourse(const SampleCourse& sample, WORD position, double today) {
    const DWORD courseID = CreateCourse(CString(sample.name), 0, position);
    if (courseID == 0) return FALSE;
    CCourseTable courses;
    if (!courses.Open() || !courses.MoveToRecord(courseID)) return FALSE;
    courses.SetCourseHours(sample.hours);
    if (!courses.UpdateRecord()) return FALSE;
    courses.Close();

    // Must run before the types are read, since a new course gets its types here.
    CreateCourseDefaults(courseID);
    IdPositionList types;
    GetCwTypesInOrder(courseID, types);
    const DWORD typeID = types.empty() ? 0 : types.front().id;

    CCourseworkTable coursework;
    if (!coursework.Open()) return FALSE;
    for (const SampleWork& work : sample.work) {
        if (!coursework.NewRecord()) return FALSE;
        coursework.SetCourseID(courseID);
        coursework.SetCwTypeID(typeID);
        coursework.SetTextbookID(kAllBits);
        coursework.SetCourseworkName(CString(work.name));
        // `today` is a whole day, so 4 and 0.5 mean noon four days from now.
        coursework.SetDueDate(today + work.dueInDays + work.dueHour);
        coursework.SetCompleted(work.completed);
        coursework.SetScore(work.score);
        coursework.SetPossible(work.possible);
        if (!coursework.UpdateRecord()) return FALSE;
    }
    coursework.Close();
    // Comes after the loop so that the grade takes in all the coursework just written.
    CalculateCurrentGrade(courseID);
    return TRUE;
}

}  // namespace

BOOL FillSampleSemester() {
    CWriteScope scope;
    // Read once, so all courses count from the same day even if midnight passes meanwhile.
    const double today = ClockToday();
    int position = NextCoursePosition();
    for (const SampleCourse& sample : SampleCourses()) {
        if (!AddSampleCourse(sample, static_cast<WORD>(position++), today)) {
            scope.Abandon();
            return FALSE;
        }
    }
    return scope.Commit() ? TRUE : FALSE;
}

BOOL FillSampleSemesterIfAsked() {
    const char* asked = std::getenv("TERMWISE_SAMPLE");
    // Only the exact value "1" counts.
    if (!asked || std::strcmp(asked, "1") != 0) return FALSE;
    IdPositionList courses;
    GetSemesterCourses(courses, 0);
    // Keeps a later start from adding the samples again; FillSampleSemester itself would append
    // them after the existing courses.
    if (!courses.empty()) return FALSE;
    return FillSampleSemester();
}
