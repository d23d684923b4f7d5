/*
 * Checks the averages against hand-computed values on a test store. Course and SetPastTotals write
 * the records, and the tests then compare the semester and cumulative averages with and without
 * hours, since the two modes differ only in what each course adds to the sums. Expected values are
 * often left as fractions to show points over weight.
 */
#include "grades/GradePointAverage.h"

#include <gtest/gtest.h>

#include "testing/AppTest.h"
#include "TermwiseLogic.h"
#include "TermwiseData.h"
#include "WriteScope.h"

namespace {

// A course of `semester` with a stored grade, credit hours and major flag.
DWORD Course(double grade, double hours, BOOL inMajor = FALSE, DWORD semester = 0) {
    // One write scope spans the steps that create the course, set its hours and store its grade.
    CWriteScope scope;
    const DWORD id = apptest::AddCourse("Course", 0, semester);
    apptest::SetCourseHours(id, hours, inMajor);
    CCourseTable courses;
    if (courses.Open() && courses.MoveToRecord(id)) {
        courses.SetCurrentGrade(grade);
        courses.UpdateRecord();
    }
    return id;
}

void SetPastTotals(double points, double hours) {
    CPastGPATable past;
    ASSERT_TRUE(past.Open());
    // The helper changes an existing totals record and creates none, so the assertion fails on a
    // store without one.
    ASSERT_TRUE(past.MoveFirst());
    past.SetTotalPoints(points);
    past.SetTotalHours(hours);
    ASSERT_TRUE(past.UpdateRecord());
}

class GradePointAverageTest : public AppTest {};

TEST_F(GradePointAverageTest, GradePointsOfScale) {
    const struct {
        WORD grade;
        // 11 is the last index looked up in the scale; 12 and 500 give 0 without a lookup.
        double points;
    } cases[] = {{0, 4.0}, {2, 4.0}, {3, 3.0}, {8, 2.0}, {11, 1.0}, {12, 0.0}, {500, 0.0}};
    for (const auto& c : cases) EXPECT_EQ(GetGradePointsFromGrade(c.grade), c.points) << c.grade;
}

TEST_F(GradePointAverageTest, WithAndWithoutHours) {
    Course(0.95, 3);  // A: 4.0
    Course(0.74, 1);  // C: 2.0
    // By hours (3 * 4.0 + 1 * 2.0) / 4 = 3.5; as a plain mean (4.0 + 2.0) / 2 = 3.0.
    EXPECT_DOUBLE_EQ(CalculateGPA(TRUE, FALSE), 3.5);
    EXPECT_DOUBLE_EQ(CalculateGPA(FALSE, FALSE), 3.0);
    EXPECT_DOUBLE_EQ(CalculateCumulativeGPA(TRUE), 3.5);
    EXPECT_DOUBLE_EQ(CalculateCumulativeGPA(FALSE), 3.0);
}

TEST_F(GradePointAverageTest, UngradedLeftOutZeroGradeCounts) {
    EXPECT_EQ(CalculateGPA(TRUE, FALSE), -1.0);
    Course(-1.0, 3);
    EXPECT_EQ(CalculateGPA(TRUE, FALSE), -1.0);
    EXPECT_EQ(CalculateCumulativeGPA(TRUE), -1.0);
    Course(0.95, 1);
    Course(0.0, 1);  // below every cut-off: 0 points, but its hour counts
    EXPECT_DOUBLE_EQ(CalculateGPA(TRUE, FALSE), 2.0);
}

TEST_F(GradePointAverageTest, InMajorOnly) {
    Course(0.95, 3, FALSE);
    EXPECT_EQ(CalculateGPA(TRUE, TRUE), -1.0);
    Course(0.84, 2, TRUE);  // B: 3.0
    EXPECT_DOUBLE_EQ(CalculateGPA(TRUE, TRUE), 3.0);
    // (3 * 4.0 + 2 * 3.0) / 5 hours, now that the course outside the major counts too.
    EXPECT_DOUBLE_EQ(CalculateGPA(TRUE, FALSE), 18.0 / 5.0);
}

TEST_F(GradePointAverageTest, PastTotalsOnlyWithHours) {
    SetPastTotals(90, 30);
    EXPECT_DOUBLE_EQ(CalculateCumulativeGPA(TRUE), 3.0);
    EXPECT_DOUBLE_EQ(CalculateCumulativeGPA(FALSE), 3.0);
    Course(0.95, 2);
    // The course adds 2 * 4.0 points and 2 hours to the past 90 and 30. Without hours it adds 4.0
    // and 1, giving 94 / 31, while the past totals stay unchanged.
    EXPECT_DOUBLE_EQ(CalculateCumulativeGPA(TRUE), 98.0 / 32.0);
    EXPECT_DOUBLE_EQ(CalculateCumulativeGPA(FALSE), 94.0 / 31.0);

    SetPastTotals(90, 0);
    // With 0 past hours the 90 points are dropped as well, so only the course's 4.0 remains.
    EXPECT_DOUBLE_EQ(CalculateCumulativeGPA(TRUE), 4.0);
}

TEST_F(GradePointAverageTest, ArchivedSemesterOnlyInCumulative) {
    Course(0.95, 1);            // current semester: 4.0
    Course(0.64, 1, FALSE, 7);  // archived: D 1.0
    EXPECT_DOUBLE_EQ(CalculateGPA(TRUE, FALSE), 4.0);
    EXPECT_DOUBLE_EQ(CalculateCumulativeGPA(TRUE), 2.5);

    // The semester average follows the semester the program shows.
    g_appState->SetCurrentSemesterID(7);
    EXPECT_DOUBLE_EQ(CalculateGPA(TRUE, FALSE), 1.0);
}

TEST_F(GradePointAverageTest, WhatIfGradesCount) {
    const DWORD a = Course(0.95, 1);
    Course(0.74, 1);
    CWhatIfState::Instance().Toggle();
    CWhatIfState::Instance().SetCourseGrade(a, 0.5);  // F: 0
    // The overlay grade replaces the stored 0.95, so the mean is (0 + 2.0) / 2. After the second
    // toggle the stored grade counts again: (4.0 + 2.0) / 2 = 3.0.
    EXPECT_DOUBLE_EQ(CalculateGPA(TRUE, FALSE), 1.0);
    EXPECT_DOUBLE_EQ(CalculateCumulativeGPA(FALSE), 1.0);
    CWhatIfState::Instance().Toggle();
    EXPECT_DOUBLE_EQ(CalculateGPA(TRUE, FALSE), 3.0);
}

}  // namespace
