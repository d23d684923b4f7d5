// The progress report driven offscreen: what its labels and rows show for a course.
#include "grades/gui/ProgressReportDlg.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "QtText.h"
#include "common/ProgramResources.h"
#include "grades/GradeCalculation.h"
#include "testing/AppTest.h"

namespace {

// Combines the application's test data with a running Qt application, which the dialogs need for
// their widgets.
class ProgressReportDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    static void Open(CProgressReportDlg& dialog) {
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
};

TEST_F(ProgressReportDlgTest, ShowsGradeDoneSummaryAndRows) {
    const DWORD course = apptest::AddCourse("Chemistry");
    const DWORD labs = apptest::AddCwType(course, 0, 1, 0);
    // Two labs are scored and the third has -1 for no score, hence 2 of 3 done. The expected 90%
    // is 9 out of 10 alone: the lower score is left out, as both together would give 13 out of 20,
    // or 65%.
    apptest::AddCoursework(course, labs, 4, 10, 0, 100);
    apptest::AddCoursework(course, labs, 9, 10, 0, 100);
    apptest::AddCoursework(course, labs, -1, 10);
    // A type without coursework still gets a row, whose value is a dash.
    apptest::AddCwType(course, 0, 0, 1);
    CalculateCurrentGrade(course);

    CProgressReportDlg dialog;
    // Set before opening, because the report is built while the dialog initializes.
    dialog.SetCourseID(course);
    Open(dialog);
    EXPECT_EQ(dialog.GetNameLabel()->text(), QStringLiteral("Chemistry"));
    EXPECT_EQ(dialog.GetDoneLabel()->text(), QStringLiteral("2 of 3 coursework done"));
    EXPECT_EQ(dialog.GetGradeLabel()->text(), QStringLiteral("Grade: 90% A-"));
    auto& rows = dialog.GetList()->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(ProgressRowValueText(rows[0]), CString("90% A-"));
    EXPECT_EQ(ProgressRowValueText(rows[1]), CString("-"));
    dialog.OnCommand(CBaseDlg::kIdOk);
}

// The course has no coursework types either, so the list stays empty, unlike the dash row in the
// test above.
TEST_F(ProgressReportDlgTest, CourseWithoutCourseworkShowsNoGrade) {
    const DWORD course = apptest::AddCourse("Empty");
    CProgressReportDlg dialog;
    dialog.SetCourseID(course);
    Open(dialog);
    EXPECT_EQ(ui::FromQString(dialog.GetGradeLabel()->text()), LoadResString(kIdsGradeNone));
    EXPECT_EQ(ui::FromQString(dialog.GetDoneLabel()->text()), LoadResString(kIdsNoCourseworkYet));
    EXPECT_TRUE(dialog.GetList()->Rows().empty());
    dialog.OnCommand(CBaseDlg::kIdOk);
}

}  // namespace
