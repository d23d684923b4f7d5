/*
 * Drives the list, the check list, the value list and the value editor through simulated input in
 * a real window and compares what they report, select and draw. The fixtures build on
 * OwnerDrawListTest, which supplies the window, a list of 20 rows and one shared Recorder. Most
 * checks compare the complete call record, so a surplus or misplaced report fails as surely as a
 * lacking one. Tests that change the row count call Recompute() afterwards, as an owner must.
 */
#include "controls/CheckList.h"
#include "controls/OwnerDrawList.h"
#include "controls/ValueEditor.h"
#include "controls/ValueList.h"

#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "WindowStyles.h"

namespace {

using termwise_testing::WaitFor;

// Rows 20 pixels high that paint their shade and remember which rows were drawn last.
class TestList : public COwnerDrawList {
  public:
    int rows = 0;
    std::vector<int> drawn;

  protected:
    short GetRowHeight() const override { return 20; }
    short GetRowCount() const override { return static_cast<short>(rows); }
    void DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) override {
        drawn.push_back(index);
        FillRow(painter, index, selected, rect);
    }
};

// Writes each listener call as one readable line.
class Recorder : public IListListener, public IEditorListener {
  public:
    void OnSelChange(int index, BOOL byUser, int id) override {
        // A tap on row 2 of list 31 becomes "sel 2 user #31"; "code" marks a change made by
        // SetSelection() or Recompute().
        calls.push_back("sel " + std::to_string(index) + (byUser ? " user" : " code") + " #" +
                        std::to_string(id));
    }
    void OnItemActivate(int index, int) override { calls.push_back("activate " + std::to_string(index)); }
    void OnContextMenu(int index, int x, int y, int) override {
        calls.push_back("menu " + std::to_string(index));
        menuPoint = QPoint(x, y);
    }
    void OnEditDone(void* item, int id) override {
        // The item arrives as an untyped pointer, so this cast holds only for senders that pass a
        // ValueListRow. std::to_string() writes six decimals, hence "9.500000" in the
        // expectations.
        const auto* row = static_cast<ValueListRow*>(item);
        calls.push_back("done " + std::to_string(row->value) + " #" + std::to_string(id));
    }
    void OnEditCancel(int id) override { calls.push_back("cancel #" + std::to_string(id)); }
    std::vector<std::string> calls;
    QPoint menuPoint;
};

using Calls = std::vector<std::string>;

// One window with a 150 by 100 list at its top left, without a frame, so row n of the visible
// lines covers y from 20n to 20n + 19.
class OwnerDrawListTest : public testing::Test, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        termwise_testing::QtApp();
        window.resize(200, 300);
        list.rows = 20;
        // 100 pixels: five rows fit.
        list.Create(WS_VISIBLE, QRect(0, 0, 150, 100), &window, 31);
        list.SetListener(&recorder);
        window.show();
        list.Recompute();
    }
    QPoint RowPoint(int visibleLine) const { return QPoint(10, visibleLine * 20 + 10); }

    // Must stay declared before the list. Members are destroyed in reverse order, so the list
    // leaves its parent first; otherwise the window would try to delete a child that is not on the
    // heap.
    QWidget window;
    TestList list;
    Recorder recorder;
};

// The second tap on row 2 adds no call. With three rows the rows end at y 60, so the tap at y 90
// hits none and clears the selection, which Recompute() had kept.
TEST_F(OwnerDrawListTest, TapSelectsAndTapOnEmptySpaceClears) {
    EXPECT_EQ(list.GetSelected(), -1);
    QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(list.GetSelected(), 2);
    QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(2));  // same row: nothing new
    list.rows = 3;
    list.Recompute();
    QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(4));  // below the last row
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_EQ(recorder.calls, (Calls{"sel 2 user #31", "sel -1 user #31"}));
}

// Two rows fill 40 of the 100 pixels: y 5 and y 25 lie in rows 0 and 1, and y 60 in the blank part
// that keeps the white fill.
TEST_F(OwnerDrawListTest, FewRowsShowNoScrollBarAndLeaveTheRestWhite) {
    list.rows = 2;
    list.Recompute();
    EXPECT_FALSE(list.IsScrollShown());
    EXPECT_FALSE(list.GetScrollBar()->isVisible());
    EXPECT_EQ(list.GetVisibleRows(), 2);
    list.drawn.clear();
    const QImage image = list.grab().toImage();
    EXPECT_EQ(list.drawn, (std::vector<int>{0, 1}));
    EXPECT_EQ(image.pixelColor(5, 5), COwnerDrawList::RowShade(0));
    EXPECT_EQ(image.pixelColor(5, 25), COwnerDrawList::RowShade(1));
    EXPECT_EQ(image.pixelColor(5, 60), QColor(Qt::white));
    EXPECT_EQ(COwnerDrawList::RowShade(0), QColor(157, 193, 234));
    EXPECT_EQ(COwnerDrawList::RowShade(1), QColor(205, 217, 237));
}

// 20 rows less 5 visible give a maximum of 15. A single step goes to 1, a page step adds the 5
// visible rows to make 6, and position 99 is held at 15, where the last line shows row 15 + 4 =
// 19.
TEST_F(OwnerDrawListTest, ScrollingReachesTheLastRowAndStopsThere) {
    ASSERT_TRUE(list.IsScrollShown());
    EXPECT_TRUE(list.GetScrollBar()->isVisible());
    EXPECT_EQ(list.GetScrollBar()->maximum(), 15);
    list.GetScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(list.GetTop(), 1);
    list.GetScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(list.GetTop(), 6);
    list.GetScrollBar()->setSliderPosition(99);  // dragging the thumb past the end
    EXPECT_EQ(list.GetTop(), 15);
    list.drawn.clear();
    list.grab();
    EXPECT_EQ(list.drawn.back(), 19) << "the last row is in the last visible line";
    // A tap now hits the scrolled rows.
    QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(0));
    EXPECT_EQ(list.GetSelected(), 15);
    list.GetScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(list.GetTop(), 0);
    // The scroll bar sits at the right edge and the rows stop short of it.
    EXPECT_EQ(list.GetScrollBar()->geometry(), QRect(136, 0, 14, 100));
    EXPECT_EQ(list.GetRowRect(0), QRect(0, 0, 136, 20));
}

// Row 2 is not reported because no move event lands on it. With tracking off only the press
// counts, and it still reports since the selection stood at 3 from the drag before.
TEST_F(OwnerDrawListTest, DragMovesTheSelectionUnlessTrackingIsOff) {
    QTest::mousePress(&list, Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseMove(&list, RowPoint(1));
    QTest::mouseMove(&list, RowPoint(3));
    QTest::mouseRelease(&list, Qt::LeftButton, {}, RowPoint(3));
    EXPECT_EQ(recorder.calls, (Calls{"sel 0 user #31", "sel 1 user #31", "sel 3 user #31"}));

    list.SetHighlightTracking(FALSE);
    recorder.calls.clear();
    QTest::mousePress(&list, Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseMove(&list, RowPoint(2));
    QTest::mouseRelease(&list, Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(recorder.calls, (Calls{"sel 0 user #31"}));
}

// The click selects the row; the double click then activates what is selected.
TEST_F(OwnerDrawListTest, DoubleTapActivatesTheSelectedRow) {
    QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(1));
    QTest::mouseDClick(&list, Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(recorder.calls.back(), "activate 1");
}

// The press must report its row before the menu does, so an owner can build the menu for the right
// row. The left button stays down until both calls are in; the right button gets its menu from a
// plain click.
TEST_F(OwnerDrawListTest, HoldReportsTheNewRowFirstThenTheMenu) {
    QTest::mousePress(&list, Qt::LeftButton, {}, RowPoint(3));
    ASSERT_TRUE(WaitFor([&] { return recorder.calls.size() == 2; }));
    QTest::mouseRelease(&list, Qt::LeftButton, {}, RowPoint(3));
    EXPECT_EQ(recorder.calls, (Calls{"sel 3 user #31", "menu 3"}));
    EXPECT_EQ(recorder.menuPoint, list.mapToGlobal(RowPoint(3)));

    recorder.calls.clear();
    QTest::mouseClick(&list, Qt::RightButton, {}, RowPoint(1));
    ASSERT_TRUE(WaitFor([&] { return recorder.calls.size() == 2; }));
    EXPECT_EQ(recorder.calls, (Calls{"sel 1 user #31", "menu 1"}));

    list.SetContextMenuEnabled(FALSE);
    recorder.calls.clear();
    QTest::mouseClick(&list, Qt::RightButton, {}, RowPoint(2));
    // Waits for a second call that must not come; the selection report is already the first one.
    EXPECT_FALSE(WaitFor([&] { return recorder.calls.size() > 1; }, 100));
    EXPECT_EQ(recorder.calls, (Calls{"sel 2 user #31"}));
}

// Repeating either call adds nothing: the same row is no change, and the second Recompute() on an
// empty list finds the selection already at -1.
TEST_F(OwnerDrawListTest, SetSelectionAndRecomputeTellTheListener) {
    list.SetSelection(4, TRUE);
    list.SetSelection(4, TRUE);
    list.Recompute();  // rows remain: the selection survives
    EXPECT_EQ(list.GetSelected(), 4);
    list.rows = 0;
    list.Recompute();
    list.Recompute();
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_EQ(recorder.calls, (Calls{"sel 4 code #31", "sel -1 code #31"}));
}

// Recompute() is not called here: the ten visible rows show that the resize alone brings the count
// up to date. The width is 200 - 5 - 5 = 190. For the framed list 257 / 20 gives 12 rows, so 240 +
// 2 = 242.
TEST_F(OwnerDrawListTest, FitToParentShowsWholeRowsOnly) {
    window.resize(200, 257);
    list.SetLayoutMargins(30, 10, 5, 5);
    list.FitToParent();
    // 257 - 30 - 10 = 217 pixels: ten rows of 20.
    EXPECT_EQ(list.geometry(), QRect(5, 30, 190, 200));
    EXPECT_EQ(list.GetVisibleRows(), 10);

    TestList bordered;
    bordered.rows = 3;
    bordered.Create(WS_VISIBLE | WS_BORDER, QRect(), &window, 32);
    bordered.SetLayoutMargins(0, 0, 5, 5);
    bordered.FitToParent();
    EXPECT_EQ(bordered.geometry().height(), 242) << "twelve rows and the frame";
}

// The first Down goes from no selection to row 0, so six presses reach row 5. That is one past the
// five visible lines, and the list scrolls by exactly one.
TEST_F(OwnerDrawListTest, ArrowKeysMoveTheSelectionIntoView) {
    list.setFocus();
    for (int i = 0; i < 6; ++i) QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.GetSelected(), 5);
    EXPECT_EQ(list.GetTop(), 1);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(recorder.calls.back(), "activate 5");
}

// Adds a second list below the first, reporting to the same recorder; its id 40 tells its calls
// from those of list 31.
class CheckListTest : public OwnerDrawListTest {
  protected:
    void SetUp() override {
        OwnerDrawListTest::SetUp();
        checks.Create(WS_VISIBLE, QRect(0, 120, 150, 100), &window, 40);
        checks.Rows() = {{11, u"Homework", 0}, {12, u"Quizzes", 1}};
        checks.SetListener(&recorder);
        checks.Recompute();
    }
    CCheckList checks;
};

// Row 1 starts checked and is unchecked by the tap at x 8; row 0 is checked by the one at x 20.
// Flipping a box makes no listener call of its own, so the record holds selections only, with row
// 0 twice because row 1 came between.
TEST_F(CheckListTest, TapOnTheBoxFlipsItTapOnTheTextOnlySelects) {
    QTest::mouseClick(&checks, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(checks.Rows()[0].checked, 0);
    EXPECT_EQ(checks.GetSelected(), 0);
    QTest::mouseClick(&checks, Qt::LeftButton, {}, QPoint(8, 30));
    EXPECT_EQ(checks.Rows()[1].checked, 0);
    EXPECT_EQ(checks.GetSelected(), 1);
    QTest::mouseClick(&checks, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(checks.Rows()[0].checked, 1) << "x 20 is still within row height + 2";
    EXPECT_EQ(recorder.calls, (Calls{"sel 0 user #40", "sel 1 user #40", "sel 0 user #40"}));
}

TEST_F(CheckListTest, CheckedRowShowsItsMark) {
    checks.SetSelection(-1, TRUE);
    const QImage image = checks.grab().toImage();
    // Counts nearly black pixels in a 12 by 12 area starting 4 pixels in from the row's left and
    // top, so `top` is 0 for the first row and 20 for the second.
    auto darkIn = [&](int top) {
        int dark = 0;
        for (int y = top + 4; y < top + 16; ++y)
            for (int x = 4; x < 16; ++x) dark += image.pixelColor(x, y).lightness() < 60;
        return dark;
    };
    EXPECT_EQ(darkIn(0), 0) << "unchecked box is empty";
    EXPECT_GT(darkIn(20), 8) << "checked box has its mark";
}

// A value of -1 shows the placeholder, and an index past the last row gives empty text. No fixture
// is used, so the test makes sure of the Qt application itself before it creates a widget.
TEST(ValueListTest, PlaceholderDefaultAndOwnFormat) {
    termwise_testing::QtApp();
    CValueList list;
    list.Rows() = {{-1.0, u"Final"}, {2.0, u"Midterm"}, {86.5, u"Quiz"}};
    list.SetPlaceholder(u"--");
    EXPECT_EQ(list.GetValueText(0), CString(u"--"));
    EXPECT_EQ(list.GetValueText(1), CString(u"2"));
    EXPECT_EQ(list.GetValueText(2), CString(u"86.5"));
    list.SetValueFormat(u"%.1f%%");
    EXPECT_EQ(list.GetValueText(1), CString(u"2.0%"));
    list.SetValueFormat(u"%s");  // not a number's format: the shortest text instead of a failure
    EXPECT_EQ(list.GetValueText(2), CString(u"86.5"));
    EXPECT_EQ(list.GetValueText(3), CString());
}

class ValueEditorTest : public OwnerDrawListTest {
  protected:
    void SetUp() override {
        OwnerDrawListTest::SetUp();
        editor.Create(&window, QRect(), 50, u"Enter the score");
        editor.SetListener(&recorder);
    }
    // Looks the field up by object name in the whole window, which is clear only while the window
    // holds one editor. The test with two editors uses GetNumberEdit() instead.
    CNumericEdit& Number() { return *window.findChild<CNumericEdit*>("valueNumber"); }
    CValueEditor editor;
};

// The letter typed between the digits is dropped, so "9x.5" commits 9.5. The item's data field is
// not edited and must come back as 7.
TEST_F(ValueEditorTest, OkCommitsTheTypedValue) {
    EXPECT_FALSE(editor.isVisible()) << "created hidden";
    editor.SetItem({-1.0, u"Homework 1", 7});
    editor.Show();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.geometry().topLeft(), QPoint(5, 20));
    EXPECT_EQ(editor.width(), 190);
    EXPECT_EQ(Number().text(), QString()) << "no value: empty";
    EXPECT_EQ(window.findChild<CColorLabel*>("valueLabel")->GetText(), CString(u"Homework 1"));
    QTest::keyClicks(&Number(), "9x.5");
    QTest::mouseClick(&editor.GetOkButton(), Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(recorder.calls, (Calls{"done 9.500000 #50"}));
    EXPECT_EQ(editor.GetItem().data, 7u);
}

// An emptied field commits -1, the same value that SetItem() shows as an empty field. Cancel must
// leave the item at 3.0 although a digit was typed.
TEST_F(ValueEditorTest, EmptyEditCommitsNoValueAndCancelChangesNothing) {
    editor.SetItem({12.0, u"Quiz", 0});
    editor.Show();
    EXPECT_EQ(Number().text(), QStringLiteral("12"));
    Number().clear();
    QTest::keyClick(&Number(), Qt::Key_Return);
    EXPECT_EQ(recorder.calls, (Calls{"done -1.000000 #50"}));

    recorder.calls.clear();
    editor.SetItem({3.0, u"Quiz", 0});
    editor.Show();
    QTest::keyClicks(&Number(), "4");
    QTest::mouseClick(&editor.GetCancelButton(), Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(recorder.calls, (Calls{"cancel #50"}));
    EXPECT_EQ(editor.GetItem().value, 3.0);
}

// The pair is 70 + 10 + 70 = 150 wide, so in 190 pixels it starts at x 20 and the second button at
// x 100. The number field ends at 95 + 90 = 185, 5 pixels from the right edge.
TEST_F(ValueEditorTest, ButtonsSitBelowTheFieldsCentredAsAPair) {
    CValueEditor plain;
    plain.Create(&window, QRect(), 51, CString());
    plain.SetItem({1.0, u"x", 0});
    plain.Show();
    // No prompt: 30 pixels of fields, 40 in all for the buttons.
    EXPECT_EQ(plain.height(), 70);
    EXPECT_EQ(plain.GetOkButton().geometry(), QRect((190 - 150) / 2, 35, 70, 25));
    EXPECT_EQ(plain.GetCancelButton().geometry(), QRect((190 - 150) / 2 + 80, 35, 70, 25));
    EXPECT_EQ(plain.GetNumberEdit().geometry(), QRect(95, 5, 90, 20));
    editor.SetItem({1.0, u"x", 0});
    editor.Show();
    EXPECT_GT(editor.height(), plain.height()) << "a prompt takes room above the fields";
    EXPECT_GT(editor.GetNumberEdit().y(), plain.GetNumberEdit().y());
}

}  // namespace
