/*
 * Runs predictions through load, edit and save, then checks what reached the overlay and how it
 * changes coursework scores. The overlay is a single shared instance, so the first test switches
 * it off again at its end.
 */
#include "grades/GradePrediction.h"

#include <gtest/gtest.h>

#include "TermwiseData.h"
#include "grades/GradeCalculation.h"
#include "grades/WhatIfState.h"
#include "testing/AppTest.h"

namespace {

class GradePredictionTest : public AppTest {};

TEST_F(GradePredictionTest, PredictionStoredAsFractionGivesPredictedScores) {
    const DWORD course = apptest::AddCourse("Math");
    const DWORD tests = apptest::AddCwType(course);
    const DWORD unscored = apptest::AddCoursework(course, tests, -1, 20);
    // Neither a score nor possible points, so a predicted fraction has nothing to be multiplied
    // by.
    const DWORD noPossible = apptest::AddCoursework(course, tests, -1, -1);
    std::vector<PredictionCourse> courses = LoadPredictions();
    ASSERT_EQ(courses.size(), 1u);
    ASSERT_EQ(courses[0].rows.size(), 1u);
    EXPECT_EQ(courses[0].rows[0].percent, -1.0);
    courses[0].rows[0].percent = 85;
    SavePredictions(courses);

    double fraction = 0;
    ASSERT_TRUE(CWhatIfState::Instance().LookupTypePrediction(tests, fraction));
    EXPECT_DOUBLE_EQ(fraction, 0.85);
    // The prediction could be looked up before this; scores are read with the overlay active.
    CWhatIfState::Instance().SetActive(TRUE);
    CCourseworkTable coursework;
    ASSERT_TRUE(coursework.Open() && coursework.MoveToRecord(unscored));
    const CourseworkScore predicted = GetCourseworkScore(coursework);
    // 0.85 of the 20 possible points.
    EXPECT_DOUBLE_EQ(predicted.Score, 17.0);
    EXPECT_EQ(predicted.Kind, ScoreKind::Predicted);
    ASSERT_TRUE(coursework.MoveToRecord(noPossible));
    EXPECT_EQ(GetCourseworkScore(coursework).Kind, ScoreKind::Actual);
    EXPECT_DOUBLE_EQ(LoadPredictions()[0].rows[0].percent, 85.0);
    CWhatIfState::Instance().SetActive(FALSE);
}

TEST_F(GradePredictionTest, ClearedRowRemovesPredictionAndOnlyCurrentSemesterIsListed) {
    const DWORD course = apptest::AddCourse("Math");
    const DWORD tests = apptest::AddCwType(course);
    // Placed in semester 4, outside the current one, so the list below holds only "Math".
    apptest::AddCourse("Old", 0, 4);
    CWhatIfState::Instance().SetTypePrediction(tests, 0.5);
    std::vector<PredictionCourse> courses = LoadPredictions();
    ASSERT_EQ(courses.size(), 1u);
    EXPECT_EQ(courses[0].name, CString("Math"));
    EXPECT_DOUBLE_EQ(courses[0].rows[0].percent, 50.0);
    // Saving skips this row, and the earlier 0.5 goes because the overlay is cleared first.
    courses[0].rows[0].percent = -1.0;
    SavePredictions(courses);
    double fraction = 0;
    EXPECT_FALSE(CWhatIfState::Instance().LookupTypePrediction(tests, fraction));
}

}  // namespace
