// The course order dialog offscreen: the shown semester's courses, the buttons following the
// selection, and positions 0 to n - 1 stored on OK for that semester only.
#include "courses/gui/CourseOrderDlg.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include "CommandBar.h"
#include "ControlId.h"
#include "QtTestApp.h"
#include "controls/NameList.h"
#include "courses/OrderQueries.h"
#include "testing/AppTest.h"

namespace {

using apptest::AddCourse;

// The dialog is a member, so each test starts with a fresh one. Courses have to be added before
// Open, because the rows are loaded while the dialog opens.
class CourseOrderDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void Open() {
        dialog.resize(240, 294);
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Presses a command bar button and waits until the dialog has closed. Its result has to be the
    // id of that button.
    void End(int id) {
        dialog.GetCommandBar()->FindButton(id)->trigger();
        QTRY_VERIFY(!dialog.isVisible());
        EXPECT_EQ(dialog.result(), id);
    }
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(ui::FindControl(&dialog, id)); }
    void Tap(int index) {
        QTest::mouseClick(dialog.GetList(), Qt::LeftButton, {}, dialog.GetList()->GetRowRect(index).center());
    }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // Each name is followed by a space, the last one too, so three rows read "B C A ".
    std::string Names() const {
        std::string names;
        for (const NameItem& item : dialog.GetList()->Items()) names += item.Text.ToUtf8() + " ";
        return names;
    }
    CCourseOrderDlg dialog;
};

// A single row is both first and last, so selecting it leaves both buttons disabled.
TEST_F(CourseOrderDlgTest, ButtonsFollowSelectionAndOneCourseNeverMoves) {
    AddCourse("Only");
    Open();
    EXPECT_EQ(Names(), "Only ");
    EXPECT_EQ(dialog.GetList()->GetSelected(), -1);
    Tap(0);
    EXPECT_FALSE(Button(CCourseOrderDlg::kIdUp)->isEnabled());
    EXPECT_FALSE(Button(CCourseOrderDlg::kIdDown)->isEnabled());
}

TEST_F(CourseOrderDlgTest, FirstRowEnablesOnlyDownAndMovesFollowTheRow) {
    AddCourse("A", 0, 0, 0);
    AddCourse("B", 0, 0, 1);
    AddCourse("C", 0, 0, 2);
    Open();
    EXPECT_FALSE(Button(CCourseOrderDlg::kIdUp)->isEnabled());
    EXPECT_FALSE(Button(CCourseOrderDlg::kIdDown)->isEnabled());
    Tap(0);
    EXPECT_FALSE(Button(CCourseOrderDlg::kIdUp)->isEnabled());
    EXPECT_TRUE(Button(CCourseOrderDlg::kIdDown)->isEnabled());
    // There is no new tap between the two clicks, so the second one moves A again only because the
    // selection follows the row: A B C, then B A C, then B C A.
    Click(CCourseOrderDlg::kIdDown);
    Click(CCourseOrderDlg::kIdDown);
    EXPECT_EQ(Names(), "B C A ");
    EXPECT_EQ(dialog.GetList()->GetSelected(), 2);
    EXPECT_TRUE(Button(CCourseOrderDlg::kIdUp)->isEnabled());
    EXPECT_FALSE(Button(CCourseOrderDlg::kIdDown)->isEnabled());
}

// The positions 4 and 8 become 0 and 1 in the new order, so gaps disappear on saving. The course
// of semester 3 is not in the list and keeps its position 6.
TEST_F(CourseOrderDlgTest, OkStoresPositionsFromZeroForShownSemesterOnly) {
    const DWORD a = AddCourse("A", 0, 0, 4);
    const DWORD b = AddCourse("B", 0, 0, 8);
    const DWORD old = AddCourse("Old", 0, 3, 6);
    Open();
    Tap(1);
    Click(CCourseOrderDlg::kIdUp);
    End(CBaseDlg::kIdOk);
    IdPositionList current;
    GetSemesterCourses(current, 0);
    EXPECT_EQ(current, (IdPositionList{{b, 0}, {a, 1}}));
    IdPositionList archived;
    GetSemesterCourses(archived, 3);
    EXPECT_EQ(archived, (IdPositionList{{old, 6}}));
}

// The swap has already taken place in the list when Cancel is pressed, so unchanged positions show
// that moves are not written as they happen.
TEST_F(CourseOrderDlgTest, CancelStoresNothing) {
    const DWORD a = AddCourse("A", 0, 0, 0);
    const DWORD b = AddCourse("B", 0, 0, 1);
    Open();
    Tap(1);
    Click(CCourseOrderDlg::kIdUp);
    End(CBaseDlg::kIdCancel);
    IdPositionList current;
    GetSemesterCourses(current, 0);
    EXPECT_EQ(current, (IdPositionList{{a, 0}, {b, 1}}));
}

}  // namespace
