/*
 * Checks report cards built from courses that each test adds. Graded makes a course with a single
 * scored coursework, so its score out of 100 is directly its grade, and WithHours sets the
 * averaging choice that BuildReportCard reads. Expected averages are composed by Label from the
 * same string resources the code uses.
 */
#include "grades/ReportCard.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "grades/GradeCalculation.h"
#include "grades/WhatIfState.h"
#include "testing/AppTest.h"

namespace {

std::string Label(unsigned id, const char* rest) {
    return LoadResString(id).ToUtf8() + rest;
}

class ReportCardTest : public AppTest {
  protected:
    // A course of the current semester with hours and one coursework scored `score` of 100.
    static DWORD Graded(const char* name, double hours, double score, WORD position, BOOL inMajor = FALSE) {
        const DWORD course = apptest::AddCourse(name, 0, 0, position);
        apptest::SetCourseHours(course, hours, inMajor);
        const DWORD type = apptest::AddCwType(course);
        apptest::AddCoursework(course, type, score, 100);
        CalculateCurrentGrade(course);
        return course;
    }
    static void WithHours(BOOL on) {
        g_appState->SetShowGPAWithHours(on);
        g_appState->UpdateRecord();
    }
};

TEST_F(ReportCardTest, AveragesWithAndWithoutHours) {
    Graded("A", 3, 97, 0);  // A+: 4.0 points
    Graded("B", 1, 84, 1);  // B: 3.0 points under the standard scale
    WithHours(TRUE);
    // Weighted by hours: (3 * 4.0 + 1 * 3.0) / 4 = 3.750; without hours, further down, (4.0 + 3.0)
    // / 2 = 3.500. Neither course is in the major, so that line ends at the bare colon.
    ReportCard card = BuildReportCard();
    EXPECT_EQ(card.gpaText.ToUtf8(), Label(kIdsGpaLabel, ": 3.750"));
    EXPECT_EQ(card.majorText.ToUtf8(), Label(kIdsMajorGpa, ":"));
    WithHours(FALSE);
    card = BuildReportCard();
    EXPECT_EQ(card.gpaText.ToUtf8(), Label(kIdsGpaLabel, ": 3.500"));
}

TEST_F(ReportCardTest, RowsInCourseOrderWithGradesAndLetters) {
    // Added before First but at position 1, so the rows must follow the position and not the order
    // of creation.
    Graded("Second", 3, 84, 1, TRUE);
    Graded("First", 3, 97, 0);
    apptest::AddCourse("Ungraded", 0, 0, 2);
    // Differs from the other courses in its third argument, 5 instead of 0, and gets no row.
    apptest::AddCourse("Archived", 0, 5, 0);
    const ReportCard card = BuildReportCard();
    ASSERT_EQ(card.rows.size(), 3u);
    EXPECT_EQ(card.rows[0].name, CString("First"));
    EXPECT_EQ(ReportCardGradeText(card.rows[0]), CString("97% A+"));
    EXPECT_EQ(ReportCardGradeText(card.rows[1]), CString("84% B"));
    EXPECT_EQ(card.rows[2].name, CString("Ungraded"));
    EXPECT_TRUE(ReportCardGradeText(card.rows[2]).IsEmpty());
    EXPECT_NE(card.majorText.ToUtf8(), Label(kIdsMajorGpa, ":"));
}

TEST_F(ReportCardTest, WhatIfGradesCount) {
    const DWORD course = Graded("Only", 3, 84, 0);
    CWhatIfState::Instance().SetActive(TRUE);
    // The scored coursework alone would give 84% and a B; the 0.97 in the overlay must win in both
    // the row and the average.
    CWhatIfState::Instance().SetCourseGrade(course, 0.97);
    const ReportCard card = BuildReportCard();
    // The overlay is shared by the whole process, so it goes off before an ASSERT can leave the
    // test.
    CWhatIfState::Instance().SetActive(FALSE);
    ASSERT_EQ(card.rows.size(), 1u);
    EXPECT_EQ(ReportCardGradeText(card.rows[0]), CString("97% A+"));
    EXPECT_EQ(card.gpaText.ToUtf8(), Label(kIdsGpaLabel, ": 4.000"));
}

}  // namespace
