// The grade-scale dialog driven offscreen: choosing a stored, file or empty scale, editing grades, the
// averages page, and what OK writes.
#include "grades/gui/InstitutionDlg.h"

#include "common/ProgramResources.h"

#include <QTabBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ControlId.h"
#include "QtTestApp.h"
#include "QtText.h"
#include "TermwiseData.h"
#include "controls/ColorLabel.h"
#include "controls/NotifyComboBox.h"
#include "controls/NumericEdit.h"
#include "controls/ValueList.h"
#include "grades/gui/GradeEditor.h"
#include "testing/AppTest.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a scale file with two known scales and one course, whose cutoffs show what
// saving a scale does to existing courses.
class InstitutionDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // std::getenv returns null for an unset variable, so TERMWISE_ROOT must be set before this
        // path is built.
        file = fs::path(std::getenv("TERMWISE_ROOT")) / "GradeScales.txt";
        // The text starts with the number of scales; each scale then gives its name, its grade
        // count and that many name and points pairs. "Top A" with 4.1 is a recognizable entry that
        // shows whether the file's scale was really saved. The temporary stream closes at the end
        // of the statement, so the file is complete before a dialog reads it.
        std::ofstream(file)
            << "2,\nTwelve,12,A+,4.3,Top A,4.1,A-,3.7,B+,3.3,B,3,B-,2.7,C+,2.3,C,2,C-,1.7,D+,1.3,D,1,F,0,\n"
               "Five,5,A,4,B,3,C,2,D,1,F,0\n";
        course = apptest::AddCourse("Math");
    }
    // open() returns at once, unlike a modal exec, so the test can go on driving the dialog.
    static void Open(CInstitutionDlg& dialog) {
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    static CNotifyComboBox* Scales(CInstitutionDlg& dialog) {
        return qobject_cast<CNotifyComboBox*>(ui::FindControl(&dialog, CInstitutionDlg::kIdScale));
    }
    // Calls the listener method directly after setting the index, so the test does not rely on the
    // combo box reporting a change made by code.
    static void Choose(CInstitutionDlg& dialog, int index) {
        Scales(dialog)->SetCurSel(index);
        dialog.OnComboSelChange(index, CInstitutionDlg::kIdScale);
    }
    // The course's minimum percentages by grade index (-1 for an index without a record). The table's
    // only sort order is by course, so it is walked by record identifier and placed by grade.
    std::vector<double> Cutoffs() const {
        std::vector<double> out;
        CGradingPolicyGradeTable cutoffs;
        // An ASSERT cannot be used here, because it returns without a value and this method
        // returns a vector.
        EXPECT_TRUE(cutoffs.Open());
        for (BOOL more = cutoffs.MoveFirst(); more; more = cutoffs.MoveNext()) {
            if (cutoffs.GetCourseID() != course) continue;
            // Grades may arrive in any order. If grade 3 comes first, the vector grows to four
            // entries and indexes 0 to 2 stay -1 until their records are read.
            if (out.size() <= cutoffs.GetGrade()) out.resize(cutoffs.GetGrade() + 1u, -1.0);
            out[cutoffs.GetGrade()] = cutoffs.GetMinimumPercent();
        }
        return out;
    }
    fs::path file;
    DWORD course = 0;
};

TEST_F(InstitutionDlgTest, OffersStoredFileAndEmptyScales) {
    CInstitutionDlg dialog(nullptr, file);
    Open(dialog);
    CNotifyComboBox* scales = Scales(dialog);
    // One stored scale, two from the file and one empty scale make four.
    ASSERT_EQ(scales->GetCount(), 4);
    EXPECT_EQ(scales->GetLBText(0), LoadResString(kIdsCurrentScale));
    EXPECT_EQ(scales->GetLBText(2), CString("Five"));
    EXPECT_EQ(scales->GetLBText(3), LoadResString(kIdsNewEmptyScale));
    EXPECT_EQ(dialog.GetList()->Rows().size(), 12u);
    EXPECT_EQ(dialog.GetList()->Rows()[0].text, CString("A+"));
}

// The stored scale and "Twelve" both have 12 grades, so each existing cutoff still has a grade to
// belong to, and only names and points are expected to change.
TEST_F(InstitutionDlgTest, FileScaleOfSameSizeKeepsCutoffs) {
    CInstitutionDlg dialog(nullptr, file);
    Open(dialog);
    Choose(dialog, 1);
    dialog.OnCommand(CBaseDlg::kIdOk);
    QTRY_VERIFY(!dialog.isVisible());
    EXPECT_EQ(dialog.result(), CBaseDlg::kIdOk);
    EXPECT_EQ(Cutoffs(), apptest::kStandardCutoffs);
    CInstitutionTable rows;
    // Sorted by grade, the second record is grade index 1, which is "Top A" in the file.
    ASSERT_TRUE(rows.Open(CInstitutionTable::kPropGrade) && rows.MoveFirst() && rows.MoveNext());
    EXPECT_EQ(rows.GetGradePoints(), 4.1);
    EXPECT_EQ(rows.GetGradeName(), CString("Top A"));
}

TEST_F(InstitutionDlgTest, FileScaleOfOtherSizeRebuildsCutoffs) {
    CInstitutionDlg dialog(nullptr, file);
    Open(dialog);
    Choose(dialog, 2);
    EXPECT_EQ(dialog.GetList()->Rows().size(), 5u);
    dialog.OnCommand(CBaseDlg::kIdOk);
    QTRY_VERIFY(!dialog.isVisible());
    // Five grades divide the 40 points between 100 and 60 into steps of 8, so the first cutoff is
    // 100 - 8 = 92 and the last is 60.
    EXPECT_EQ(Cutoffs(), (std::vector<double>{92, 84, 76, 68, 60}));
    EXPECT_EQ(CInstitutionTable::GetGradeNameFromGrade(4), CString("F"));
    EXPECT_EQ(CInstitutionTable::GetGradeNameFromGrade(1), CString("B"));
}

TEST_F(InstitutionDlgTest, EmptyScaleBuiltWithTheGradeEditor) {
    CInstitutionDlg dialog(nullptr, file);
    Open(dialog);
    Choose(dialog, 3);
    EXPECT_TRUE(dialog.GetList()->Rows().empty());
    // Nothing is selected in an empty list, so Edit and Remove are absent, while the last scale
    // does accept new grades.
    EXPECT_EQ(dialog.ContextCommands(), std::vector<int>{CInstitutionDlg::kCmdAdd});
    dialog.OnCommand(CInstitutionDlg::kCmdAdd);
    CGradeEditor* editor = dialog.GetEditor();
    QTRY_VERIFY(editor->isVisible());
    EXPECT_EQ(ui::FromQString(editor->GetNameEdit().text()), LoadResString(kIdsGradeColumn));
    editor->GetPointsEdit().setText(QStringLiteral("1.5"));
    editor->GetNameEdit().setText(QStringLiteral("Pass"));
    // Confirming the editor leads to OnEditDone, which appends the row checked next.
    editor->OnOK();
    ASSERT_EQ(dialog.GetList()->Rows().size(), 1u);
    EXPECT_EQ(dialog.GetList()->Rows()[0].text, CString("Pass"));
    EXPECT_EQ(dialog.GetList()->Rows()[0].value, 1.5);
    dialog.OnCommand(CBaseDlg::kIdOk);
    QTRY_VERIFY(!dialog.isVisible());
    // A single grade takes the whole 40-point range as one step, which puts its cutoff at 60.
    EXPECT_EQ(Cutoffs(), std::vector<double>{60});
    EXPECT_EQ(CInstitutionTable::GetGradeNameFromGrade(0), CString("Pass"));
}

TEST_F(InstitutionDlgTest, FileScaleRowsOfferOnlyEditAndRemove) {
    CInstitutionDlg dialog(nullptr, file);
    Open(dialog);
    Choose(dialog, 2);
    EXPECT_TRUE(dialog.ContextCommands().empty());
    // Selects "B", the second of the five grades; removing it leaves four.
    dialog.GetList()->SetSelection(1, TRUE);
    EXPECT_EQ(dialog.ContextCommands(),
              (std::vector<int>{CInstitutionDlg::kCmdEdit, CInstitutionDlg::kCmdRemove}));
    dialog.OnCommand(CInstitutionDlg::kCmdRemove);
    EXPECT_EQ(dialog.GetList()->Rows().size(), 4u);
    // Leaving the scale and coming back keeps the edit.
    Choose(dialog, 0);
    Choose(dialog, 2);
    EXPECT_EQ(dialog.GetList()->Rows().size(), 4u);
    dialog.OnCommand(CBaseDlg::kIdCancel);
}

TEST_F(InstitutionDlgTest, PastAverageShownAboveZeroHoursAndEmptyStoredAsZero) {
    CInstitutionDlg dialog(nullptr, file);
    Open(dialog);
    dialog.ShowPage(1);
    auto* hours = qobject_cast<CNumericEdit*>(ui::FindControl(&dialog, CInstitutionDlg::kIdPastHours));
    auto* points = qobject_cast<CNumericEdit*>(ui::FindControl(&dialog, CInstitutionDlg::kIdPastPoints));
    auto* average = qobject_cast<CColorLabel*>(ui::FindControl(&dialog, CInstitutionDlg::kIdPastAverage));
    ASSERT_TRUE(hours && points && average);
    hours->setText(QStringLiteral("30"));
    points->setText(QStringLiteral("90"));
    // Setting text from code does not move the focus, so the loss of focus that triggers the
    // recalculation is reported by hand. 90 points over 30 hours give 3.00.
    dialog.OnEditKillFocus(CInstitutionDlg::kIdPastPoints);
    EXPECT_TRUE(average->isVisible());
    EXPECT_EQ(average->GetText(), CString("3.00"));
    hours->setText(QStringLiteral("0"));
    dialog.OnEditKillFocus(CInstitutionDlg::kIdPastHours);
    EXPECT_FALSE(average->isVisible());

    // Emptied fields must be saved as zeros in an existing record, hence the MoveFirst check
    // below.
    hours->clear();
    points->clear();
    dialog.OnCommand(CBaseDlg::kIdOk);
    QTRY_VERIFY(!dialog.isVisible());
    CPastGPATable past;
    ASSERT_TRUE(past.Open() && past.MoveFirst());
    EXPECT_EQ(past.GetTotalHours(), 0.0);
    EXPECT_EQ(past.GetTotalPoints(), 0.0);
}

}  // namespace
