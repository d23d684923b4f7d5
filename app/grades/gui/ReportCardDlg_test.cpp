// The report card driven offscreen: averages and rows as shown.
#include "grades/gui/ReportCardDlg.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "QtText.h"
#include "TermwiseData.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "grades/GradeCalculation.h"
#include "testing/AppTest.h"

namespace {

class ReportCardDlgTest : public AppTest, public termwise_testing::WithQtApp {};

// Of the two courses only Physics has coursework, so it alone makes the averages: 84 of 100 is
// 84%, a B, worth 3.000 over its 3 hours.
TEST_F(ReportCardDlgTest, ShowsAveragesAndCourseRows) {
    const DWORD graded = apptest::AddCourse("Physics", 0, 0, 0);
    apptest::SetCourseHours(graded, 3);
    const DWORD type = apptest::AddCwType(graded);
    apptest::AddCoursework(graded, type, 84, 100);
    // Stores the course's grade from the coursework just added; the dialog shows grades and does
    // not get one from the bare coursework record here.
    CalculateCurrentGrade(graded);
    apptest::AddCourse("Drawing", 0, 0, 1);
    g_appState->SetShowGPAWithHours(TRUE);
    g_appState->UpdateRecord();

    CReportCardDlg dialog;
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(ui::FromQString(dialog.GetGpaLabel()->text()),
              LoadResString(kIdsGpaLabel) + CString(": 3.000"));
    // With no major average to show, the label ends at its colon, with no number after it.
    EXPECT_EQ(ui::FromQString(dialog.GetMajorLabel()->text()), LoadResString(kIdsMajorGpa) + CString(":"));
    EXPECT_EQ(ui::FromQString(dialog.GetCumulativeLabel()->text()),
              LoadResString(kIdsCumulativeGpa) + CString(": 3.000"));
    auto& rows = dialog.GetList()->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(ReportCardGradeText(rows[0]), CString("84% B"));
    EXPECT_EQ(rows[1].name, CString("Drawing"));
    // A course without graded work still gets its row, with the grade text left empty.
    EXPECT_TRUE(ReportCardGradeText(rows[1]).IsEmpty());
    dialog.OnCommand(CBaseDlg::kIdOk);
}

}  // namespace
