/*
 * Builds reports for small courses set up in the test store and compares their rows as text. Show
 * joins a row's name with the output of both row formatters, so these tests cover the computed
 * numbers and their wording together.
 */
#include "grades/ProgressReport.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ProgramResources.h"
#include "grades/GradeCalculation.h"
#include "grades/WhatIfState.h"
#include "testing/AppTest.h"

namespace {

using apptest::AddCoursework;
using apptest::AddCwType;

// A row as "name|value|done".
std::string Show(const ProgressRow& row) {
    return row.name.ToUtf8() + "|" + ProgressRowValueText(row).ToUtf8() + "|" +
           ProgressRowDoneText(row).ToUtf8();
}

std::vector<std::string> Rows(const ProgressReport& report) {
    std::vector<std::string> out;
    for (const ProgressRow& row : report.rows) out.push_back(Show(row));
    return out;
}

class ProgressReportTest : public AppTest {};

TEST_F(ProgressReportTest, CourseWithoutCourseworkShowsDashesAndNoGrade) {
    const DWORD course = apptest::AddCourse("Art");
    AddCwType(course);
    const ProgressReport report = BuildProgressReport(course);
    EXPECT_EQ(report.courseName, CString("Art"));
    EXPECT_EQ(report.doneText, LoadResString(kIdsNoCourseworkYet));
    EXPECT_EQ(report.gradeText, LoadResString(kIdsGradeNone));
    EXPECT_EQ(Rows(report), std::vector<std::string>{"Type|-|0 of 0 done"});
}

TEST_F(ProgressReportTest, RowsShowDropsExtraCreditAndDoneCounts) {
    const DWORD course = apptest::AddCourse("Math");
    const DWORD quizzes = AddCwType(course, 0, 1, 0);
    AddCoursework(course, quizzes, 5, 10, 0, 100);
    AddCoursework(course, quizzes, 9, 10, 0, 100);
    AddCoursework(course, quizzes, 10, 10);
    const DWORD bonus = AddCwType(course, 0, 0, 1);
    // 3 points with 0 possible give no percentage, hence the "-" in this row, yet the item counts
    // as done: 2 + 1 of 3 + 1 in all.
    AddCoursework(course, bonus, 3, 0, 0, 100);
    // BuildProgressReport reads the course grade but does not calculate it, so this has to run
    // first.
    CalculateCurrentGrade(course);

    const ProgressReport report = BuildProgressReport(course);
    // The dropped 5 of 10 leaves 19 of 20 (95 %, an "A"), while the count still includes it.
    EXPECT_EQ(Rows(report), (std::vector<std::string>{"Type|95% A|2 of 3 done", "Type|-|1 of 1 done"}));
    EXPECT_EQ(report.doneText, CString("3 of 4 coursework done"));
    EXPECT_EQ(report.gradeText.ToUtf8().substr(0, 7), "Grade: ");
    EXPECT_NE(report.gradeText, LoadResString(kIdsGradeNone));
}

TEST_F(ProgressReportTest, PredictionsCountInWhatIfMode) {
    const DWORD course = apptest::AddCourse("Bio");
    const DWORD tests = AddCwType(course);
    AddCoursework(course, tests, 8, 10);
    AddCoursework(course, tests, -1, 10);
    // Set while what-if mode is off, so the first report ignores it and 8 of 10 gives 80 %. With
    // the mode on, the unscored item counts as 10 of 10, making 18 of 20, or 90 %. Neither item
    // becomes done by it.
    CWhatIfState::Instance().SetTypePrediction(tests, 1.0);
    EXPECT_EQ(Rows(BuildProgressReport(course)), std::vector<std::string>{"Type|80% B-|0 of 2 done"});
    CWhatIfState::Instance().SetActive(TRUE);
    EXPECT_EQ(Rows(BuildProgressReport(course)), std::vector<std::string>{"Type|90% A-|0 of 2 done"});
    // The state is one shared instance, so the mode is switched off again for later tests in the
    // same process.
    CWhatIfState::Instance().SetActive(FALSE);
}

}  // namespace
