// The home screen driven offscreen: tabs, filters, course selection, commands and the coursework list.
#include "shell/gui/MainView.h"

#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "testing/AppTest.h"
#include "common/Clock.h"
#include "controls/ColorLabel.h"
#include "CommandBar.h"
#include "ControlId.h"
#include "DateTime.h"
#include "shell/gui/MainFrame.h"
#include "shell/MainViewState.h"
#include "controls/NotifyButton.h"
#include "controls/NotifyComboBox.h"
#include "controls/CheckList.h"
#include "controls/NameList.h"
#include "courses/gui/CourseOrderDlg.h"
#include "courses/gui/SemesterDlg.h"
#include "shell/gui/TabOrderDlg.h"
#include "grades/gui/CourseworkDlg.h"
#include "QtTestApp.h"
#include "TermwiseData.h"
#include "Termwise.h"
#include "UiMessageBox.h"
#include "WriteScope.h"

namespace {

using termwise_testing::WaitFor;

// Turns a calendar date into the day-based number used for due dates, so whole days can be added
// directly: Date(2026, 3, 1) + 2 equals Date(2026, 3, 3).
double Date(int year, int month, int day, int hour = 0) {
    datetime::DateParts parts{year, month, day, hour, 0, 0};
    double date = 0.0;
    datetime::FromParts(parts, &date);
    return date;
}

// The due dates and the fixture's clock are offsets from this day, 1 March 2026, so results don't
// depend on the real date.
const double kSunday = Date(2026, 3, 1);

// The negative defaults leave an item without a score. An item with completed at 100 counts as
// done and stays hidden until done work is shown, while one at 50 is still listed.
DWORD AddWork(DWORD course, DWORD type, const char* name, double due, WORD completed = 0, double score = -1.0,
              double possible = -1.0) {
    return apptest::AddDueCoursework(course, type, name, due, completed, score, possible);
}

// Reads the stored AppState record afresh, as the next start would.
CAppStateTable& ReloadAppState() {
    g_appState.Close();
    EXPECT_TRUE(g_appState.Open());
    return *g_appState;
}

// Seeds two courses of semester 0 and a fixed clock for each test, but no view: a test calls
// MakeView itself, after it has arranged the tables and g_appState that the view reads when it is
// created.
class MainViewTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Noon on 1 March: HW, due three days before, is overdue, while Essay and Exam are due one
        // and two days later.
        SetClockForTesting(kSunday + 0.5);
        // The last message box is remembered outside the fixture, so one shown by an earlier test
        // could otherwise still be found.
        ui::MessageBox::ClearLastShown();
        calc = apptest::AddCourse("Calc", 0, 0, 0);
        history = apptest::AddCourse("History", 0, 0, 1);
        tests = apptest::AddCwType(calc);
        homework = apptest::AddCwType(calc, 0, 0, 1);
        // Exam is the one graded item, 8 of 10, so Calc stands at 80%. Essay is the one finished
        // item and all that History has, so History is absent from the default list.
        exam = AddWork(calc, tests, "Exam", kSunday + 2, 0, 8, 10);
        hw = AddWork(calc, homework, "HW", kSunday - 3, 50);
        essay = AddWork(history, 0, "Essay", kSunday + 1, 100);
        CalculateCurrentGrade(calc);
    }
    void TearDown() override {
        view.reset();
        bar.reset();
        SetClockForTesting(std::nullopt);
        AppTest::TearDown();
    }

    // Also serves as a restart: a second call destroys the old view before building another, so
    // the new one has to take its course, tab and filters from the state, not from old widgets.
    void MakeView() {
        view.reset();
        bar.reset();
        view = std::make_unique<CMainView>();
        view->resize(240, 294);
        bar = std::make_unique<ui::CommandBar>(view.get());
        view->Create(bar.get());
        view->show();
    }
    template <typename T>
    T* Control(int id) const {
        return dynamic_cast<T*>(ui::FindControl(view.get(), id));
    }
    // Flattens the list into one string so that content, order and grouping are checked at once:
    // headers stand in brackets, as in "[Calc] HW Exam", and an empty list gives an empty string.
    std::string RowsText() const {
        std::string text;
        for (const CMainListRow& row : view->GetList()->GetRows()) {
            if (!text.empty()) text += ' ';
            text += row.RowType == CMainListRow::kCourseHeader ? "[" + row.CourseName.ToUtf8() + "]"
                                                               : row.Item.Name.ToUtf8();
        }
        return text;
    }
    // Stands in for the user's pick: Qt emits activated only for user action, so after
    // setCurrentIndex the signal has to be sent by hand.
    void Choose(CNotifyComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Headers are skipped, so a course of the same name is not matched. The result still counts
    // them: in "[Calc] HW Exam" Exam is 2. Gives -1 when the item is not listed.
    int RowIndex(const char* name) const {
        const MainListRows& rows = view->GetList()->GetRows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].RowType == CMainListRow::kCoursework && rows[i].Item.Name.ToUtf8() == name)
                return static_cast<int>(i);
        }
        return -1;
    }
    QPoint RowPoint(int index, int xFromRight = -1) const {
        const QRect rect = view->GetList()->GetRowRect(index);
        return xFromRight < 0 ? rect.center() : QPoint(rect.right() - xFromRight, rect.center().y());
    }
    // Whether the list as painted now holds pure red inside `rect` (list coordinates).
    bool HasRed(const QRect& rect) const {
        // The comparison below is exact, so red blended with the background at the edges of a
        // glyph does not count; some pixel has to be full red.
        const QImage image = view->GetList()->grab().toImage();
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 0)) return true;
        return false;
    }

    DWORD calc = 0, history = 0, tests = 0, homework = 0, exam = 0, hw = 0, essay = 0;
    std::unique_ptr<CMainView> view;
    std::unique_ptr<ui::CommandBar> bar;
};

TEST_F(MainViewTest, StartsWithAllCoursesGroupedAndTheAverage) {
    MakeView();
    // HW precedes Exam because it is due earlier, though it was added later. History can be chosen
    // in the selector, which holds the all-courses entry and both courses, even though its header
    // is left out here.
    EXPECT_EQ(RowsText(), "[Calc] HW Exam");
    EXPECT_EQ(view->GetMenuBarId(), CMainView::kMenuAllCourses);
    auto* selector = Control<CNotifyComboBox>(CMainView::kIdCourseSelector);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetCount(), 3);
    EXPECT_EQ(selector->GetLBText(0).ToUtf8(), "Courses");
    EXPECT_TRUE(Control<CColorLabel>(CMainView::kIdGradeHeader)->GetText().ToUtf8().starts_with("GPA"));
    EXPECT_FALSE(Control<CColorLabel>(CMainView::kIdBanner)->isVisible());
    EXPECT_TRUE(view->GetList()->GetAllCourses());
}

TEST_F(MainViewTest, CourseSelectorWritesAndIsRestoredByANewView) {
    MakeView();
    auto* selector = Control<CNotifyComboBox>(CMainView::kIdCourseSelector);
    // Entry 0 stands for all courses, so 1 is Calc. With one course shown the list drops its
    // header rows and the grade line turns from the GPA to that course's grade.
    Choose(selector, 1);
    EXPECT_EQ(ReloadAppState().GetCurrentCourseID(), calc);
    EXPECT_EQ(RowsText(), "HW Exam");
    EXPECT_EQ(view->GetMenuBarId(), CMainView::kMenuOneCourse);
    EXPECT_EQ(Control<CColorLabel>(CMainView::kIdGradeHeader)->GetText().ToUtf8(), "Grade: 80% B-");

    MakeView();
    selector = Control<CNotifyComboBox>(CMainView::kIdCourseSelector);
    EXPECT_EQ(selector->currentText().toStdString(), "Calc");
    EXPECT_EQ(view->GetMenuBarId(), CMainView::kMenuOneCourse);
    EXPECT_EQ(RowsText(), "HW Exam");

    // Choosing the entry that is current already writes nothing.
    const double stamp = g_appState->GetTimestamp();
    Choose(selector, 1);
    EXPECT_EQ(ReloadAppState().GetTimestamp(), stamp);
}

TEST_F(MainViewTest, NoCoursesDisablesTheSelector) {
    DeleteCourse(calc);
    DeleteCourse(history);
    MakeView();
    auto* selector = Control<CNotifyComboBox>(CMainView::kIdCourseSelector);
    EXPECT_FALSE(selector->isEnabled());
    EXPECT_EQ(selector->currentText().toStdString(), "No courses");
    EXPECT_EQ(RowsText(), "");
}

TEST_F(MainViewTest, TabsShowTheirControlsAndWriteTheState) {
    {
        // Tabs can be hidden, so each record is first made visible. The block closes the table and
        // ends the write scope before the view is created.
        CWriteScope scope;
        CViewTabTable tabs;
        ASSERT_TRUE(tabs.Open());
        for (BOOL more = tabs.MoveFirst(); more; more = tabs.MoveNext()) {
            tabs.SetIsVisible(TRUE);
            tabs.UpdateRecord();
        }
    }
    MakeView();
    auto* tabs = Control<QTabBar>(CMainView::kIdTabStrip);
    ASSERT_NE(tabs, nullptr);
    // Tabs are found by the id kept in their data, since a tab's position in the strip need not
    // equal its id.
    auto tabIndex = [&](int id) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabData(i).toInt() == id) return i;
        return -1;
    };
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabData(0).toInt(), 0);
    // Unlike the combo boxes, QTabBar emits currentChanged for a change made in code, so no signal
    // has to be sent here.
    tabs->setCurrentIndex(tabIndex(CViewTabTable::TabDueToday));
    EXPECT_EQ(ReloadAppState().GetCurrentTabID(), CViewTabTable::TabDueToday);
    // Overdue work counts as due today: HW was due on 26 February. Exam, due on 3 March, drops
    // out.
    EXPECT_EQ(RowsText(), "[Calc] HW");

    tabs->setCurrentIndex(tabIndex(CViewTabTable::TabDueBy));
    auto* dueBy = Control<QDateEdit>(CMainView::kIdDueBy);
    EXPECT_TRUE(dueBy->isVisible());
    dueBy->setDate(QDate(2026, 3, 3));
    EXPECT_EQ(ReloadAppState().GetViewTabDueBy(), Date(2026, 3, 3));
    // The limit includes its own day, as Exam is due on exactly 3 March.
    EXPECT_EQ(RowsText(), "[Calc] HW Exam");

    // Tab 1 with one course: the type selector filters.
    Choose(Control<CNotifyComboBox>(CMainView::kIdCourseSelector), 1);
    tabs->setCurrentIndex(tabIndex(CViewTabTable::TabByType));
    auto* types = Control<CNotifyComboBox>(CMainView::kIdTypeSelector);
    EXPECT_TRUE(types->isVisible());
    EXPECT_FALSE(dueBy->isVisible());
    EXPECT_EQ(RowsText(), "Exam");
    Choose(types, 1);
    EXPECT_EQ(ReloadAppState().GetViewTabCwType(), homework);
    EXPECT_EQ(RowsText(), "HW");

    // A new view comes up on the same tab with the same type chosen.
    MakeView();
    EXPECT_TRUE(Control<CNotifyComboBox>(CMainView::kIdTypeSelector)->isVisible());
    EXPECT_EQ(Control<CNotifyComboBox>(CMainView::kIdTypeSelector)->GetCurSel(), 1);
    EXPECT_EQ(RowsText(), "HW");
}

TEST_F(MainViewTest, ShowDoneBoxTogglesCompletedCoursework) {
    MakeView();
    auto* box = Control<CNotifyButton>(CMainView::kIdShowDone);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    EXPECT_TRUE(ReloadAppState().GetShowDone());
    EXPECT_EQ(RowsText(), "[Calc] HW Exam [History] Essay");
}

TEST_F(MainViewTest, HeaderRowDoubleTapChoosesTheCourse) {
    MakeView();
    QTest::mouseClick(view->GetList(), Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseDClick(view->GetList(), Qt::LeftButton, {}, RowPoint(0));
    EXPECT_EQ(ReloadAppState().GetCurrentCourseID(), calc);
    EXPECT_EQ(RowsText(), "HW Exam");
    EXPECT_EQ(view->GetMenuBarId(), CMainView::kMenuOneCourse);
}

TEST_F(MainViewTest, CourseworkRowDoubleTapOpensItsDialogAndRefreshesAfterOk) {
    MakeView();
    DWORD opened = 0;
    // Set up before the taps, because the dialog runs its modal loop inside the double click and
    // the checks run only once it has closed. An opened id still at 0 would mean that no dialog
    // came up.
    termwise_testing::WhenModal<CCourseworkDlg>([&](CCourseworkDlg& dialog) {
        opened = dialog.GetCourseworkID();
        auto* name = qobject_cast<QLineEdit*>(ui::FindControl(&dialog, CCourseworkDlg::kIdName));
        name->setText(QStringLiteral("Final exam"));
        dialog.GetCommandBar()->FindButton(CBaseDlg::kIdOk)->trigger();
    });
    // A double tap: the press selects the row, the double click opens it.
    QTest::mouseClick(view->GetList(), Qt::LeftButton, {}, RowPoint(RowIndex("Exam")));
    QTest::mouseDClick(view->GetList(), Qt::LeftButton, {}, RowPoint(RowIndex("Exam")));
    EXPECT_EQ(opened, exam);
    EXPECT_EQ(RowsText(), "[Calc] HW Final exam");
}

TEST_F(MainViewTest, NewCourseworkCommandOpensTheDialogForTheCurrentCourse) {
    // Essay is done and hidden, so History's list starts out empty and anything shown at the end
    // was added through the dialog.
    g_appState->SetCurrentCourseID(history);
    g_appState->UpdateRecord();
    MakeView();
    ui::CmdUI item(CMainView::kCmdNewCoursework);
    EXPECT_TRUE(view->OnUpdateCmdMsg(item));
    QAction action;
    item.ApplyTo(&action);
    EXPECT_TRUE(action.isEnabled());
    // Both rounds type the same name. Cancel goes first, so a record kept by it would show as a
    // second "Reading" in the final list.
    for (const int end : {CBaseDlg::kIdCancel, CBaseDlg::kIdOk}) {
        termwise_testing::WhenModal<CCourseworkDlg>([end, this](CCourseworkDlg& dialog) {
            EXPECT_EQ(dialog.GetCourseID(), history);
            auto* name = qobject_cast<QLineEdit*>(ui::FindControl(&dialog, CCourseworkDlg::kIdName));
            name->setText(QStringLiteral("Reading"));
            dialog.GetCommandBar()->FindButton(end)->trigger();
        });
        view->OnCommand(CMainView::kCmdNewCoursework);
    }
    EXPECT_EQ(RowsText(), "Reading") << "kept only by OK, in the current course";
}

TEST_F(MainViewTest, RemoveCourseAsksThenDeletesAndShowsAllCourses) {
    g_appState->SetCurrentCourseID(calc);
    MakeView();
    ui::MessageBox::SetNextAnswer(kIdNo);
    view->OnCommand(CMainView::kCmdRemoveCourse);
    EXPECT_EQ(CCourseTable::GetCourseNameFromID(calc).ToUtf8(), "Calc");
    EXPECT_NE(ui::MessageBox::LastShown()->text.ToUtf8().find("\"Calc\""), std::string::npos);

    ui::MessageBox::SetNextAnswer(kIdYes);
    view->OnCommand(CMainView::kCmdRemoveCourse);
    EXPECT_EQ(CCourseTable::GetCourseNameFromID(calc).ToUtf8(), "");
    // kAllBits is the course id that stands for all courses; the state must not go on naming the
    // deleted one.
    EXPECT_EQ(ReloadAppState().GetCurrentCourseID(), kAllBits);
    EXPECT_EQ(view->GetMenuBarId(), CMainView::kMenuAllCourses);
    EXPECT_EQ(Control<CNotifyComboBox>(CMainView::kIdCourseSelector)->GetCount(), 2);
    EXPECT_EQ(RowsText(), "");
}

TEST_F(MainViewTest, RowMenuOnlyOnCourseworkAndDeleteTakesLinks) {
    {
        CWriteScope scope;
        COutlookTable links;
        ASSERT_TRUE(links.Open());
        // Exam gets two links and HW one, to show that a delete removes each link to its own item
        // and leaves the other item's link.
        for (DWORD target : {exam, exam, hw}) {
            links.NewRecord();
            links.SetTermwiseItemID(target);
            links.UpdateRecord();
        }
    }
    MakeView();
    CCourseworkList* list = view->GetList();
    QTest::mouseClick(list, Qt::RightButton, {}, RowPoint(0));
    EXPECT_EQ(list->GetSelected(), 0);
    // Lets pending events run, so that a menu opened from the event queue would be there before
    // the check for null.
    QTest::qWait(0);
    EXPECT_EQ(view->GetPopupMenu(), nullptr) << "no menu on a course header";

    const int row = RowIndex("Exam");
    QTest::mouseClick(list, Qt::RightButton, {}, RowPoint(row));
    ASSERT_TRUE(WaitFor([&] { return view->GetPopupMenu() != nullptr; }));
    QAction* remove = ui::FindCommandAction(view->GetPopupMenu(), CMainView::kCmdDeleteCoursework);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text().toStdString(), "Delete Coursework");
    ui::MessageBox::SetNextAnswer(kIdYes);
    remove->trigger();

    EXPECT_EQ(RowsText(), "[Calc] HW");
    COutlookTable links;
    ASSERT_TRUE(links.Open());
    std::vector<DWORD> left;
    for (BOOL more = links.MoveFirst(); more; more = links.MoveNext())
        left.push_back(links.GetTermwiseItemID());
    EXPECT_EQ(left, std::vector<DWORD>{hw});
    // Exam held Calc's only score, so the grade falls back to no value.
    EXPECT_EQ(apptest::GradeText(calc), "-");
}

// The question is asked only about a selected coursework row: never about a header or no row at all.
TEST_F(MainViewTest, DeleteCourseworkAsksOnlyWithACourseworkRowSelected) {
    MakeView();
    CCourseworkList* list = view->GetList();
    for (const int selected : {-1, 0}) {  // nothing selected, then the course header
        list->SetSelection(selected, FALSE);
        ui::MessageBox::ClearLastShown();
        view->OnCommand(CMainView::kCmdDeleteCoursework);
        EXPECT_FALSE(ui::MessageBox::LastShown()) << "asked with row " << selected;
    }
    list->SetSelection(RowIndex("Exam"), FALSE);
    ui::MessageBox::SetNextAnswer(kIdNo);
    view->OnCommand(CMainView::kCmdDeleteCoursework);
    ASSERT_TRUE(ui::MessageBox::LastShown());
    EXPECT_EQ(ui::MessageBox::LastShown()->text.ToUtf8(), "Delete this coursework?");
    EXPECT_NE(RowIndex("Exam"), -1) << "No keeps it";
}

TEST_F(MainViewTest, WhatIfModeShowsBannerAndRedScoresAndDiscardsThem) {
    g_appState->SetCurrentCourseID(calc);
    MakeView();
    auto* banner = Control<CColorLabel>(CMainView::kIdBanner);
    const int examRow = RowIndex("Exam");
    const QRect examRect = view->GetList()->GetRowRect(examRow);
    // Moving the left and top edges by half leaves the lower right quarter of the row, where the
    // score's colour is looked for; red elsewhere in the row does not count.
    EXPECT_FALSE(HasRed(examRect.adjusted(examRect.width() / 2, examRect.height() / 2, 0, 0)));

    view->OnCommand(CMainView::kCmdWhatIf);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->GetText().ToUtf8(), "What-If Mode");
    // The score goes straight into the shared what-if state, past any dialog, so the follow-up is
    // done by hand: the grade is recomputed first, because the list and the grade line are
    // refreshed from stored results.
    CWhatIfState::Instance().SetCourseworkScore(exam, {10, 10, ScoreKind::WhatIf});
    CalculateCurrentGrade(calc);
    view->FillList();
    view->ShowGrade();
    const int row = RowIndex("Exam");
    EXPECT_EQ(view->GetList()->GetRows()[row].Item.Score.Kind, ScoreKind::WhatIf);
    EXPECT_EQ(Control<CColorLabel>(CMainView::kIdGradeHeader)->GetText().ToUtf8(), "Grade: 100% A+");
    const QRect rect = view->GetList()->GetRowRect(row);
    EXPECT_TRUE(HasRed(rect.adjusted(rect.width() / 2, rect.height() / 2, 0, 0)));

    // A tap on the marker area explains the red score.
    ui::MessageBox::SetNextAnswer(kIdOk);
    QTest::mouseClick(view->GetList(), Qt::LeftButton, {}, RowPoint(row, 20));
    ASSERT_TRUE(ui::MessageBox::LastShown().has_value());
    EXPECT_EQ(ui::MessageBox::LastShown()->text.ToUtf8(), LoadResString(65191).ToUtf8());

    // The menu names the way out; the banner's own menu leaves the mode as well.
    ui::CmdUI item(CMainView::kCmdWhatIf);
    view->OnUpdateCommand(item);
    QAction action;
    item.ApplyTo(&action);
    EXPECT_EQ(action.text().toStdString(), "End What-If Mode");
    // Leaving the mode discards the what-if score and recomputes, so 10 of 10 gives way to the
    // recorded 8 of 10 in the list, the grade line and the colour.
    view->OnCommand(CMainView::kCmdBanner);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(view->GetList()->GetRows()[row].Item.Score.Kind, ScoreKind::Actual);
    CourseworkScore left;
    EXPECT_FALSE(CWhatIfState::Instance().LookupCourseworkScore(exam, left));
    EXPECT_EQ(Control<CColorLabel>(CMainView::kIdGradeHeader)->GetText().ToUtf8(), "Grade: 80% B-");
    EXPECT_FALSE(HasRed(rect.adjusted(rect.width() / 2, rect.height() / 2, 0, 0)));
}

TEST_F(MainViewTest, ArchivedSemesterBannerLeadsBackToTheCurrentOne) {
    // The third argument is the semester; 77 differs from the fixture's 0, so Calc and History are
    // out of view while it is current.
    const DWORD old = apptest::AddCourse("Old", 0, 77);
    AddWork(old, 0, "OldWork", kSunday);
    g_appState->SetCurrentSemesterID(77);
    MakeView();
    auto* banner = Control<CColorLabel>(CMainView::kIdBanner);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->GetText().ToUtf8(), "Archived Semester");
    EXPECT_EQ(RowsText(), "[Old] OldWork");
    ui::CmdUI item(CMainView::kCmdWhatIf);
    view->OnUpdateCommand(item);
    QAction action;
    item.ApplyTo(&action);
    // A new QAction starts enabled, so this shows that the view switched it off: what-if mode is
    // not offered for an archived semester.
    EXPECT_FALSE(action.isEnabled());

    // The effect of the banner command depends on what the banner stands for: in what-if mode it
    // ends the mode, here it returns to semester 0.
    view->OnCommand(CMainView::kCmdBanner);
    EXPECT_EQ(ReloadAppState().GetCurrentSemesterID(), 0u);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(RowsText(), "[Calc] HW Exam");
}

// Runs `command` on the view and works the modal dialog of type T it opens with `act`.
template <typename T>
void AnswerDialog(CMainView& view, int command, const std::function<void(T&)>& act) {
    bool answered = false;
    // The zero timer is started before the command, because OnCommand blocks in the dialog's own
    // event loop; the timer fires inside that loop and can work the dialog from there.
    QTimer::singleShot(0, [&] {
        T* dialog = nullptr;
        // Polls because the timer can fire before the dialog is up; a modal widget of another type
        // does not match.
        WaitFor([&] {
            return (dialog = qobject_cast<T*>(QApplication::activeModalWidget())) && dialog->isVisible();
        });
        if (!dialog) return;
        act(*dialog);
        answered = true;
    });
    view.OnCommand(command);
    EXPECT_TRUE(answered);
}

TEST_F(MainViewTest, SemestersCommandShowsTheSelectedSemesterWithAllCourses) {
    SemesterEdit edit = LoadSemesters();
    ConfirmArchive(edit, CString(u"Old"), {history});
    ASSERT_TRUE(SaveSemesters(edit));
    const DWORD old = LoadSemesters().items[0].id;
    g_appState->SetCurrentCourseID(calc);
    MakeView();
    AnswerDialog<CSemesterDlg>(*view, CMainView::kCmdSemesters, [](CSemesterDlg& dialog) {
        dialog.GetList()->SetSelection(0, TRUE);
        dialog.OnCommand(CSemesterDlg::kIdSelect);
    });
    EXPECT_EQ(ReloadAppState().GetCurrentSemesterID(), old);
    // Calc belongs to the semester just left, so choosing another resets the course to all.
    EXPECT_EQ(g_appState->GetCurrentCourseID(), kAllBits);
    EXPECT_TRUE(Control<CColorLabel>(CMainView::kIdBanner)->isVisible());
    EXPECT_EQ(Control<CColorLabel>(CMainView::kIdBanner)->GetText().ToUtf8(), "Archived Semester");
    g_appState->SetShowDone(TRUE);
    view->OnCommand(CMainView::kCmdBanner);
    EXPECT_EQ(ReloadAppState().GetCurrentSemesterID(), 0u) << "the banner leads back";
}

TEST_F(MainViewTest, TabOrderHidingTheCurrentTabFallsBackToTheFirstTab) {
    g_appState->SetCurrentTabID(CViewTabTable::TabDueBy);
    WriteAppState();
    MakeView();
    AnswerDialog<CTabOrderDlg>(*view, CMainView::kCmdTabOrder, [](CTabOrderDlg& dialog) {
        for (CheckListRow& row : dialog.GetList()->Rows()) row.checked = 0;
        dialog.GetCommandBar()->FindButton(CBaseDlg::kIdOk)->trigger();
    });
    auto* strip = Control<QTabBar>(CMainView::kIdTabStrip);
    // With every row unchecked the strip still keeps one tab, id 0, and the current tab moves
    // there from the hidden one.
    EXPECT_EQ(strip->count(), 1);
    EXPECT_EQ(ReloadAppState().GetCurrentTabID(), 0);
    EXPECT_EQ(RowsText(), "[Calc] HW Exam");
}

TEST_F(MainViewTest, CourseOrderCommandRefillsTheSelector) {
    MakeView();
    AnswerDialog<CCourseOrderDlg>(*view, CMainView::kCmdCourseOrder, [](CCourseOrderDlg& dialog) {
        // Row 1 of the dialog is History. The selector's indexes are one higher, since its entry 0
        // stands for all courses, so moving History up to row 0 puts it at selector entry 1.
        dialog.GetList()->SetSelection(1, TRUE);
        dialog.OnCommand(CCourseOrderDlg::kIdUp);
        dialog.GetCommandBar()->FindButton(CBaseDlg::kIdOk)->trigger();
    });
    auto* selector = Control<CNotifyComboBox>(CMainView::kIdCourseSelector);
    EXPECT_EQ(selector->GetLBText(1).ToUtf8(), "History");
    EXPECT_EQ(selector->GetLBText(2).ToUtf8(), "Calc");
}

TEST_F(MainViewTest, EveryCommandOfTheMenusHasItsHandler) {
    MakeView();
    for (int id : {CMainView::kCmdGradeScale, CMainView::kCmdDatabaseOptions, CMainView::kCmdNewCourse,
                   CMainView::kCmdSemesters}) {
        ui::CmdUI item(id);
        EXPECT_TRUE(view->OnUpdateCmdMsg(item)) << id;
    }
    ui::CmdUI help(CMainView::kCmdHelp);
    EXPECT_FALSE(view->OnUpdateCmdMsg(help)) << "help is the frame's";
}

TEST_F(MainViewTest, ShadesRestartUnderEachHeader) {
    AddWork(history, 0, "Quiz", kSunday + 4);
    g_appState->SetShowDone(TRUE);
    MakeView();
    EXPECT_EQ(RowsText(), "[Calc] HW Exam [History] Essay Quiz");
    CCourseworkList* list = view->GetList();
    // The rows are 0 [Calc], 1 HW, 2 Exam, 3 [History], 4 Essay, 5 Quiz. Alternation running on
    // through the header would give row 4 the shade 1; the restart gives it 0.
    EXPECT_EQ(list->GetShadeIndex(1), 0);
    EXPECT_EQ(list->GetShadeIndex(2), 1);
    EXPECT_EQ(list->GetShadeIndex(4), 0);
    EXPECT_EQ(list->GetShadeIndex(5), 1);
    const QImage image = list->grab().toImage();
    const auto shadeAt = [&](int row) {
        // Samples one pixel in from the row's top left corner, to read the background rather than
        // text.
        return image.pixelColor(list->GetRowRect(row).left() + 1, list->GetRowRect(row).top() + 1);
    };
    EXPECT_EQ(shadeAt(1), shadeAt(4));
    EXPECT_EQ(shadeAt(0), QColor(Qt::white));
}

TEST_F(MainViewTest, FrameHostsTheViewRoutesItsCommandsAndSwapsMenuBars) {
    // The frame creates its own view, so the fixture's view stays null and its Control helper
    // cannot be used here.
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(CMainFrame::kIdFrame));
    auto* hosted = dynamic_cast<CMainView*>(frame.GetView());
    ASSERT_NE(hosted, nullptr);
    ui::CommandBar* commandBar = frame.GetCommandBar();
    EXPECT_EQ(ui::FindCommandAction(commandBar, CMainView::kCmdEditCourse), nullptr);
    EXPECT_EQ(hosted->GetMenuBarId(), CMainView::kMenuAllCourses);

    auto* selector = dynamic_cast<CNotifyComboBox*>(ui::FindControl(hosted, CMainView::kIdCourseSelector));
    Choose(selector, 1);
    EXPECT_NE(ui::FindCommandAction(commandBar, CMainView::kCmdEditCourse), nullptr);
    EXPECT_EQ(hosted->GetMenuBarId(), CMainView::kMenuOneCourse);

    // The frame hands the view's commands to the view, which enables each command it offers.
    ui::CmdUI newCourse(CMainView::kCmdNewCourse);
    frame.OnUpdateCommand(newCourse);
    QAction action;
    // Disabled first, since a new QAction is enabled and the check would pass without the view
    // doing anything.
    action.setEnabled(false);
    newCourse.ApplyTo(&action);
    EXPECT_TRUE(action.isEnabled());
    frame.OnCommand(CMainView::kCmdWhatIf);
    EXPECT_TRUE(CWhatIfState::Instance().IsActive());
    // isVisibleTo asks whether the banner would show if its view did, so the answer does not
    // depend on the frame being on screen.
    EXPECT_TRUE(ui::FindControl(hosted, CMainView::kIdBanner)->isVisibleTo(hosted));
    // The same command switches the mode off again; the state is a singleton, so leaving it active
    // could carry the mode into later tests.
    frame.OnCommand(CMainView::kCmdWhatIf);
    EXPECT_FALSE(CWhatIfState::Instance().IsActive());
}

}  // namespace
