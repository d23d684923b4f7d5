// The home screen from the keyboard and on a desktop's screen: keys in the coursework list, questions
// that delete answering No to Enter, the due-by tab's first date, and colours that stay readable.
#include "shell/gui/MainView.h"

#include <QDateEdit>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CommandBar.h"
#include "ControlId.h"
#include "DateTime.h"
#include "QtTestApp.h"
#include "TermwiseData.h"
#include "Termwise.h"
#include "UiMessageBox.h"
#include "WriteScope.h"
#include "common/Clock.h"
#include "shell/MainViewState.h"
#include "testing/AppTest.h"

namespace {

// Gives midnight of the day as a day count, so whole numbers added to it are days: kSunday + 2
// equals Date(2026, 3, 3), and kSunday + 0.5 is noon on Sunday.
double Date(int year, int month, int day) {
    datetime::DateParts parts{year, month, day, 0, 0, 0};
    double date = 0.0;
    datetime::FromParts(parts, &date);
    return date;
}

// 1 March 2026 is a Sunday.
const double kSunday = Date(2026, 3, 1);

class MainViewKeysTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The clock is fixed before the view is built, so "overdue" and "today" do not depend on
        // the day of the run. HW is due on 26 February and so overdue; Exam is due on 3 March.
        SetClockForTesting(kSunday + 0.5);
        ui::MessageBox::ClearLastShown();
        calc = apptest::AddCourse("Calc", 0, 0, 0);
        const DWORD type = apptest::AddCwType(calc);
        apptest::AddDueCoursework(calc, type, "HW", kSunday - 3, 50, -1.0, -1.0);
        apptest::AddDueCoursework(calc, type, "Exam", kSunday + 2, 0, -1.0, -1.0);
    }
    void TearDown() override {
        view.reset();
        bar.reset();
        // Clears the fixed time so that it does not carry over into later tests in the same
        // process.
        SetClockForTesting(std::nullopt);
        AppTest::TearDown();
    }
    // Call this before MakeView, which fills the list. The first quiz is due on 11 March and each
    // later one a day after the one before, so none is overdue.
    void AddMany(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "Quiz " + std::to_string(10 + i);
            apptest::AddDueCoursework(calc, 0, name.c_str(), kSunday + 10 + i, 0, -1.0, -1.0);
        }
    }
    // Kept apart from SetUp so that a test can first add rows or change g_appState, both of which
    // Create reads. The wait matters because a widget has keyboard focus only while its window is
    // active.
    void MakeView() {
        view = std::make_unique<CMainView>();
        view->resize(240, 294);
        bar = std::make_unique<ui::CommandBar>(view.get());
        view->Create(bar.get());
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->GetList()->setFocus();
    }
    CCourseworkList* List() const { return view->GetList(); }
    // Course headers come back in brackets, so "[Calc]" cannot be mistaken for a coursework named
    // Calc. A negative index means that no row is selected.
    std::string Selected() const {
        const int index = List()->GetSelected();
        if (index < 0) return "none";
        const CMainListRow& row = List()->GetRows()[static_cast<std::size_t>(index)];
        return row.RowType == CMainListRow::kCourseHeader ? "[" + row.CourseName.ToUtf8() + "]"
                                                          : row.Item.Name.ToUtf8();
    }
    // Only coursework rows count, and -1 means not listed. Look the index up again after anything
    // that rebuilds the list, as rows may have moved.
    int RowIndex(const char* name) const {
        const MainListRows& rows = List()->GetRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].RowType == CMainListRow::kCoursework && rows[i].Item.Name.ToUtf8() == name)
                return static_cast<int>(i);
        return -1;
    }
    // Whether the list as painted now holds pure red inside `rect` (list coordinates).
    bool HasRed(const QRect& rect) const {
        // The grab paints the list afresh, so the current selection is included. Only exact red
        // counts, not the blended pixels at the edges of letters. Image pixels match list
        // coordinates at a device pixel ratio of 1.
        const QImage image = List()->grab().toImage();
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 0)) return true;
        return false;
    }

    DWORD calc = 0;
    std::unique_ptr<CMainView> view;
    std::unique_ptr<ui::CommandBar> bar;
};

TEST_F(MainViewKeysTest, ArrowPageHomeAndEndMoveTheSelection) {
    AddMany(30);
    MakeView();
    const int last = static_cast<int>(List()->GetRows().size()) - 1;
    // A page moves one row less than is visible, so one row of the old page stays in sight.
    const int page = List()->GetVisibleRows() - 1;
    ASSERT_GT(page, 1);
    ASSERT_TRUE(List()->IsScrollShown());
    // Each step starts where the last one ended, and the first Down, with nothing selected, goes
    // to row 0. With 10 visible rows a page is 9: the selection runs 0, 1, 10, last, last, last -
    // 9, 0, 0, 9. The repeated values show that it stops at both ends and does not wrap.
    const struct {
        Qt::Key key;
        int selected;
    } steps[] = {{Qt::Key_Down, 0},   {Qt::Key_Down, 1},    {Qt::Key_PageDown, 1 + page},
                 {Qt::Key_End, last}, {Qt::Key_Down, last}, {Qt::Key_PageUp, last - page},
                 {Qt::Key_Home, 0},   {Qt::Key_Up, 0},      {Qt::Key_PageDown, page}};
    for (const auto& step : steps) {
        QTest::keyClick(List(), step.key);
        EXPECT_EQ(List()->GetSelected(), step.selected) << QTest::toString(step.key);
        // The rectangle of a row scrolled out of view is empty, so this proves that the list
        // scrolled along with the selection.
        EXPECT_FALSE(List()->GetRowRect(step.selected).isEmpty()) << "the selected row is in view";
    }
}

TEST_F(MainViewKeysTest, EnterOpensTheSelectedRow) {
    MakeView();
    // No course is chosen here, so the list shows all courses and its first row is Calc's header.
    QTest::keyClick(List(), Qt::Key_Home);
    ASSERT_EQ(Selected(), "[Calc]");
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(g_appState->GetCurrentCourseID(), calc)
        << "a header row chooses its course, as a double tap does";
    EXPECT_EQ(view->GetMenuBarId(), CMainView::kMenuOneCourse);
}

TEST_F(MainViewKeysTest, DeleteAsksWithNoForEnterAndDeletesOnlyOnYes) {
    MakeView();
    List()->SetSelection(RowIndex("HW"), TRUE);
    // The answer must be set before the key, because the question is asked and answered inside
    // keyClick.
    ui::MessageBox::SetNextAnswer(kIdNo);
    QTest::keyClick(List(), Qt::Key_Delete);
    ASSERT_TRUE(ui::MessageBox::LastShown());
    // Both flags must be set, so the masked style is compared with the whole mask. The second
    // button of a Yes/No box is No, which makes Enter keep the coursework.
    EXPECT_EQ(ui::MessageBox::LastShown()->style & (kMbYesNo | kMbDefButton2), kMbYesNo | kMbDefButton2);
    EXPECT_NE(RowIndex("HW"), -1) << "No keeps the coursework";

    ui::MessageBox::SetNextAnswer(kIdYes);
    // HW is still selected after the No, so the same key asks about it again.
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(RowIndex("HW"), -1);
    EXPECT_NE(RowIndex("Exam"), -1);

    // A header row is not deleted from the keyboard: nothing is asked.
    ui::MessageBox::ClearLastShown();
    List()->SetSelection(0, TRUE);
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_FALSE(ui::MessageBox::LastShown());
}

TEST_F(MainViewKeysTest, RemoveCourseQuestionDefaultsToNo) {
    g_appState->SetCurrentCourseID(calc);
    // The course is stored before MakeView, since the remove command acts on the current course.
    WriteAppState();
    MakeView();
    ui::MessageBox::SetNextAnswer(kIdNo);
    view->OnCommand(CMainView::kCmdRemoveCourse);
    ASSERT_TRUE(ui::MessageBox::LastShown());
    EXPECT_NE(ui::MessageBox::LastShown()->style & kMbDefButton2, 0u);
    EXPECT_EQ(g_appState->GetCurrentCourseID(), calc);
}

TEST_F(MainViewKeysTest, FocusedListShowsWhereTheKeyboardIs) {
    MakeView();
    List()->SetSelection(RowIndex("HW"), TRUE);
    const QImage focused = List()->grab().toImage();
    // Focus moves within the same window and the selection stays, so the two pictures can differ
    // only by what the list draws for focus.
    view->setFocus();
    ASSERT_FALSE(List()->hasFocus());
    const QImage unfocused = List()->grab().toImage();
    EXPECT_NE(focused, unfocused);
    // The frame lies inside the selected row only.
    const QRect row = List()->GetRowRect(RowIndex("HW"));
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
                // The ASSERT stops at the first stray pixel and names it, where an EXPECT could
                // report thousands.
                ASSERT_TRUE(row.contains(x, y)) << x << "," << y;
            }
}

TEST_F(MainViewKeysTest, DueByTabStartsAtTodayWhileTheStoredDateIsTheDefault) {
    g_appState->SetCurrentTabID(CViewTabTable::TabDueBy);
    // A stored day number below 2 counts as no date chosen yet, and the picker then starts at the
    // clock's today.
    ASSERT_LT(g_appState->GetViewTabDueBy(), 2.0) << "the database's default";
    WriteAppState();
    MakeView();
    auto* picker = dynamic_cast<QDateEdit*>(ui::FindControl(view.get(), CMainView::kIdDueBy));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->date(), QDate(2026, 3, 1));
    EXPECT_NE(RowIndex("HW"), -1) << "overdue coursework is listed";
    EXPECT_EQ(RowIndex("Exam"), -1) << "due after today";
    // Setting the date acts like a choice by the user: it is stored and the list is filled again.
    // Exam is due on that very day, so the limit includes the chosen date.
    picker->setDate(QDate(2026, 3, 3));
    EXPECT_EQ(g_appState->GetViewTabDueBy(), Date(2026, 3, 3));
    EXPECT_NE(RowIndex("Exam"), -1);
}

TEST_F(MainViewKeysTest, OverdueDateOnASelectedRowIsNotRed) {
    MakeView();
    const int hw = RowIndex("HW");
    // Moves the left edge to the middle of the row, leaving the right half, where the date is
    // drawn. A row 200 wide starting at 0 is searched from x = 100 to 199.
    const QRect date = List()->GetRowRect(hw).adjusted(List()->GetRowRect(hw).width() / 2, 0, 0, 0);
    // Finding red here first shows that the search covers the date, which gives the later absence
    // of red its meaning.
    EXPECT_TRUE(HasRed(date)) << "overdue and not selected: red";
    List()->SetSelection(hw, TRUE);
    EXPECT_FALSE(HasRed(date)) << "on the selection colour the date keeps the selected text colour";
}

TEST_F(MainViewKeysTest, ScrollBarThumbStandsOutFromItsGroove) {
    AddMany(30);
    MakeView();
    QScrollBar* scroll = List()->GetScrollBar();
    ASSERT_TRUE(scroll->isVisible());
    // The option is filled by hand because QScrollBar's own initStyleOption is protected. The
    // style needs the range, position and page step to work out where the thumb lies and how long
    // it is.
    QStyleOptionSlider option;
    option.initFrom(scroll);
    option.orientation = Qt::Vertical;
    option.minimum = scroll->minimum();
    option.maximum = scroll->maximum();
    option.sliderPosition = scroll->sliderPosition();
    option.sliderValue = scroll->value();
    option.pageStep = scroll->pageStep();
    option.singleStep = scroll->singleStep();
    option.subControls = QStyle::SC_All;
    const QRect thumb =
        scroll->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, scroll);
    const QRect groove =
        scroll->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, scroll);
    ASSERT_FALSE(thumb.isEmpty());
    const QImage image = scroll->grab().toImage();
    // Samples the groove 8 pixels below the thumb, but no lower than 2 pixels above the groove's
    // end. With the thumb ending at 60 and the groove at 200, the point is at y = 68. The check
    // below catches a thumb so long that the point would fall on it.
    const QPoint inGroove(groove.center().x(), std::min(groove.bottom() - 2, thumb.bottom() + 8));
    ASSERT_FALSE(thumb.contains(inGroove));
    // qGray reduces each colour to a brightness from 0 to 255, so a difference in hue alone is not
    // enough: 200 against 150 passes, 200 against 160 does not.
    const int difference = std::abs(qGray(image.pixel(thumb.center())) - qGray(image.pixel(inGroove)));
    EXPECT_GE(difference, 50) << "thumb " << qGray(image.pixel(thumb.center())) << ", groove "
                              << qGray(image.pixel(inGroove));
}

}  // namespace
