// The home screen's course commands offscreen: new course, edit course and grading policy open their
// dialogs and refresh the screen as each command asks.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CommandBar.h"
#include "ControlId.h"
#include "QtTestApp.h"
#include "TermwiseData.h"
#include "TermwiseLogic.h"
#include "UiMessageBox.h"
#include "WriteScope.h"
#include "common/AppState.h"
#include "controls/ColorLabel.h"
#include "controls/NotifyButton.h"
#include "controls/NotifyComboBox.h"
#include "courses/gui/CourseDlg.h"
#include "grades/gui/GradingDlg.h"
#include "shell/gui/MainView.h"
#include "testing/AppTest.h"

namespace {

// Runs `act` on the modal dialog of type T once the command below has opened it.
template <typename T>
void OnModal(const std::function<void(T&)>& act) {
    // The command opens its dialog modally and does not return until it closes, so `act` is queued
    // here first and runs from the dialog's own event loop. Call this before the command, once for
    // each dialog. The lambda holds a copy of `act`, since the reference may be gone when the
    // timer fires. With another widget, or none, as the active modal one, nothing is done.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog) act(*dialog);
    });
}

// Ends the dialog through its command bar action, as a tap on the button would. `button` must be
// on the bar, as the result is used without a check.
void Finish(CBaseDlg& dialog, int button) {
    dialog.GetCommandBar()->FindButton(button)->trigger();
}

class MainViewCoursesTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ui::MessageBox::ClearLastShown();
        calc = apptest::AddCourse("Calc", 0, 0, 0);
        // By points 19/110; by type weights 0.8 x 90 % + 0.2 x 10 % = 74 %.
        const DWORD tests = apptest::AddCwType(calc, 80, 0, 0);
        // Together with the line above this gives weights of 80 and 20, so the two ways of
        // weighting produce clearly different grades from the same two scores.
        const DWORD labs = apptest::AddCwType(calc, 20, 0, 1);
        apptest::AddCoursework(calc, tests, 9, 10);
        apptest::AddCoursework(calc, labs, 10, 100);
        CalculateCurrentGrade(calc);
        // The current course goes into g_appState before the view exists, because Create fills the
        // selector, menu bar and header from there.
        g_appState->SetCurrentCourseID(calc);
        g_appState->UpdateRecord();
        view = std::make_unique<CMainView>();
        view->resize(240, 294);
        bar = std::make_unique<ui::CommandBar>(view.get());
        view->Create(bar.get());
        view->show();
    }
    void TearDown() override {
        // The view keeps a plain pointer to the bar, so it goes first. Left to the destructors,
        // the bar would go first, as members are destroyed in reverse order of declaration.
        view.reset();
        bar.reset();
        AppTest::TearDown();
    }
    std::string Header() const {
        return dynamic_cast<CColorLabel*>(ui::FindControl(view.get(), CMainView::kIdGradeHeader))
            ->GetText()
            .ToUtf8();
    }
    CNotifyComboBox* Selector() const {
        return dynamic_cast<CNotifyComboBox*>(ui::FindControl(view.get(), CMainView::kIdCourseSelector));
    }

    std::unique_ptr<CMainView> view;
    std::unique_ptr<ui::CommandBar> bar;
    DWORD calc = 0;
};

TEST_F(MainViewCoursesTest, CourseAndGradingCommandsAreOffered) {
    for (int id : {CMainView::kCmdNewCourse, CMainView::kCmdEditCourse, CMainView::kCmdGradingPolicy}) {
        ui::CmdUI state(id);
        EXPECT_TRUE(view->OnUpdateCmdMsg(state)) << id;
        // A new QAction starts enabled, so the check below fails if the view's answer for this
        // command turns it off.
        QAction action;
        state.ApplyTo(&action);
        EXPECT_TRUE(action.isEnabled()) << id;
    }
}

TEST_F(MainViewCoursesTest, NewCourseSavedBecomesCurrentAndIsListed) {
    OnModal<CCourseDlg>([](CCourseDlg& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("courseName")),
                         QStringLiteral("Biology"));
        Finish(dialog, CBaseDlg::kIdOk);
    });
    view->OnCommand(CMainView::kCmdNewCourse);
    // The ID is looked up by the typed name. kAllBits means no such course, hence the ASSERT
    // before the ID is compared with the current one.
    const DWORD biology = CCourseTable::GetCourseIDFromName(u"Biology");
    ASSERT_NE(biology, kAllBits);
    EXPECT_EQ(g_appState->GetCurrentCourseID(), biology);
    EXPECT_EQ(Selector()->currentText().toStdString(), "Biology");
    EXPECT_EQ(view->GetMenuBarId(), CMainView::kMenuOneCourse);
    // The new course has no coursework yet, so the header shows dashes in place of a percentage.
    EXPECT_EQ(Header(), "Grade: --");
}

TEST_F(MainViewCoursesTest, NewCourseCancelledLeavesTheScreenAsItWas) {
    OnModal<CCourseDlg>([](CCourseDlg& dialog) { Finish(dialog, CBaseDlg::kIdCancel); });
    view->OnCommand(CMainView::kCmdNewCourse);
    EXPECT_EQ(Selector()->count(), 2) << "all courses and Calc";
    EXPECT_EQ(g_appState->GetCurrentCourseID(), calc);
    CCourseOrderTable order;
    ASSERT_TRUE(order.Open());
    // The one record is Calc's. A cancelled dialog must not leave an order record behind for a
    // course that was never saved.
    EXPECT_EQ(order.GetRecordCount(), 1);
}

TEST_F(MainViewCoursesTest, EditedCourseNameShowsInTheSelector) {
    OnModal<CCourseDlg>([](CCourseDlg& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("courseName"));
        // Typed keys are added to the text already in the field, so without this the old name
        // would stay as part of the new one.
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Calculus II"));
        Finish(dialog, CBaseDlg::kIdOk);
    });
    view->OnCommand(CMainView::kCmdEditCourse);
    EXPECT_EQ(Selector()->currentText().toStdString(), "Calculus II");
}

TEST_F(MainViewCoursesTest, GradingPolicyWeightingChangedRecomputesTheGradeAndCancelDoesNot) {
    EXPECT_EQ(apptest::GradeText(calc), "F 17.27");
    // A stale stored grade shows whether the view recomputed it.
    {
        // The block ends the write scope before the command opens its dialog.
        CWriteScope scope;
        CCourseTable courses;
        ASSERT_TRUE(courses.Open() && courses.MoveToRecord(calc));
        courses.SetCurrentGrade(0.5);
        ASSERT_TRUE(courses.UpdateRecord());
    }
    OnModal<CGradingDlg>([](CGradingDlg& dialog) { Finish(dialog, CBaseDlg::kIdCancel); });
    view->OnCommand(CMainView::kCmdGradingPolicy);
    // The stale 0.5 reads as 50 %. Had Cancel led to a recalculation, the points would have
    // brought back 17.27.
    EXPECT_EQ(apptest::GradeText(calc), "F 50");

    // The first timer fired once and is spent, so the second dialog needs its own.
    OnModal<CGradingDlg>([](CGradingDlg& dialog) {
        QTest::mouseClick(dialog.findChild<CNotifyButton*>(QStringLiteral("byType")), Qt::LeftButton);
        Finish(dialog, CBaseDlg::kIdOk);
    });
    view->OnCommand(CMainView::kCmdGradingPolicy);
    EXPECT_EQ(CGradingPolicyTable::GetWeightingFromCourseID(calc), CGradingPolicyTable::WeightByCwType);
    // 74 needs both the new weighting and a fresh calculation: the stale grade would read 50, and
    // a recalculation by points 17.27.
    EXPECT_EQ(apptest::GradeText(calc), "C 74");
    EXPECT_EQ(Header(), "Grade: 74% C");
}

}  // namespace
