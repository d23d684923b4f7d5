// The grade prediction dialog driven offscreen: predictions entered per course, kept across course
// switches, stored as fractions on OK, and cleared.
#include "grades/gui/GradePredictionDlg.h"

#include <QTest>

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "TermwiseData.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "controls/NotifyComboBox.h"
#include "controls/NumericEdit.h"
#include "controls/ValueEditor.h"
#include "controls/ValueList.h"
#include "grades/WhatIfState.h"
#include "testing/AppTest.h"

namespace {

// Each course gets one coursework type, so row 0 of the list is the whole list for whichever
// course is chosen, and the helpers can address it without searching.
class GradePredictionDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        math = apptest::AddCourse("Math", 0, 0, 0);
        mathTests = apptest::AddCwType(math);
        art = apptest::AddCourse("Art", 0, 0, 1);
        artProjects = apptest::AddCwType(art);
    }
    static void Open(CGradePredictionDlg& dialog) {
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Follows the user's path: select the row, send the set command, wait for the editor, then
    // confirm. The text is a percentage, so "85" ends up stored as 0.85. The selection comes first
    // because the command carries no row of its own.
    static void Predict(CGradePredictionDlg& dialog, const char* percent) {
        dialog.GetList()->SetSelection(0, TRUE);
        dialog.OnCommand(CGradePredictionDlg::kCmdSet);
        QTRY_VERIFY(dialog.GetEditor()->isVisible());
        dialog.GetEditor()->GetNumberEdit().setText(QString::fromUtf8(percent));
        dialog.GetEditor()->OnOK();
    }
    // The handler is called directly after the selection is set, so the switch does not depend on
    // the combo box reporting a change made by code.
    static void Choose(CGradePredictionDlg& dialog, int index) {
        dialog.GetCourses()->SetCurSel(index);
        dialog.OnComboSelChange(index, CGradePredictionDlg::kIdCourses);
    }
    // Gives -1 when the lookup finds nothing, which keeps "no prediction" apart from a stored
    // prediction of 0.
    static double Prediction(DWORD type) {
        double fraction = -1;
        return CWhatIfState::Instance().LookupTypePrediction(type, fraction) ? fraction : -1;
    }
    DWORD math = 0, mathTests = 0, art = 0, artProjects = 0;
};

TEST_F(GradePredictionDlgTest, PredictionsOfEveryCourseStoredAsFractions) {
    CGradePredictionDlg dialog;
    Open(dialog);
    ASSERT_EQ(dialog.GetCourses()->GetCount(), 2);
    Predict(dialog, "85");
    EXPECT_EQ(dialog.GetList()->GetValueText(0), LoadResString(kIdsPredictedLabel) + CString("85.00%"));
    Choose(dialog, 1);
    // Art shows the bare label, so the 85 entered for Math has not leaked into the other course's
    // row.
    EXPECT_EQ(dialog.GetList()->GetValueText(0), LoadResString(kIdsPredictedLabel));
    Predict(dialog, "70");
    Choose(dialog, 0);
    // Back on Math, the row still holds 85.0, in percent. Nothing has been confirmed yet, so the
    // value was kept by the dialog across two switches.
    EXPECT_EQ(dialog.GetList()->Rows()[0].value, 85.0);
    dialog.OnCommand(CBaseDlg::kIdOk);
    QTRY_VERIFY(!dialog.isVisible());
    EXPECT_DOUBLE_EQ(Prediction(mathTests), 0.85);
    EXPECT_DOUBLE_EQ(Prediction(artProjects), 0.70);
}

TEST_F(GradePredictionDlgTest, ClearRemovesAPredictionAndCancelKeepsThemAll) {
    CWhatIfState::Instance().SetTypePrediction(mathTests, 0.9);
    {
        // The inner block destroys the cancelled dialog before the second one opens, so the second
        // has to start from the stored state.
        CGradePredictionDlg dialog;
        Open(dialog);
        dialog.GetList()->SetSelection(0, TRUE);
        EXPECT_EQ(dialog.ContextCommands(),
                  (std::vector<int>{CGradePredictionDlg::kCmdSet, CGradePredictionDlg::kCmdClear}));
        dialog.OnCommand(CGradePredictionDlg::kCmdClear);
        dialog.OnCommand(CBaseDlg::kIdCancel);
    }
    EXPECT_DOUBLE_EQ(Prediction(mathTests), 0.9);
    CGradePredictionDlg dialog;
    Open(dialog);
    dialog.GetList()->SetSelection(0, TRUE);
    dialog.OnCommand(CGradePredictionDlg::kCmdClear);
    // With the prediction gone there is nothing left to clear, and the menu shrinks to the set
    // command even before OK.
    EXPECT_EQ(dialog.ContextCommands(), std::vector<int>{CGradePredictionDlg::kCmdSet});
    dialog.OnCommand(CBaseDlg::kIdOk);
    QTRY_VERIFY(!dialog.isVisible());
    EXPECT_EQ(Prediction(mathTests), -1);
}

TEST_F(GradePredictionDlgTest, SemesterWithoutCoursesShowsDisabledList) {
    // Neither fixture course belongs to semester 9, so the dialog opens with nothing to list. The
    // combo box then carries the "no courses" text as its entry 0.
    g_appState->SetCurrentSemesterID(9);
    g_appState->UpdateRecord();
    CGradePredictionDlg dialog;
    Open(dialog);
    EXPECT_FALSE(dialog.GetCourses()->isEnabled());
    EXPECT_EQ(dialog.GetCourses()->GetLBText(0), LoadResString(kIdsNoCourses));
    EXPECT_TRUE(dialog.GetList()->Rows().empty());
    dialog.OnCommand(CBaseDlg::kIdOk);
}

}  // namespace
