// The tab order dialog offscreen: buttons follow the selection, rows move and tick, OK stores them,
// Cancel stores nothing, and a home screen with every tab hidden keeps only its first tab.
#include "shell/gui/TabOrderDlg.h"

#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>

#include "CommandBar.h"
#include "ControlId.h"
#include "QtTestApp.h"
#include "TermwiseData.h"
#include "controls/CheckList.h"
#include "shell/TabOrder.h"
#include "shell/gui/MainView.h"
#include "testing/AppTest.h"

namespace {

// Fixture for the dialog tests: each test opens a real dialog, sends mouse clicks to its list and
// buttons, and then reads the stored rows back with LoadTabOrder. Comparing those rows as short
// texts keeps dialog state and stored state apart.
class TabOrderDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    // Uses open(), which returns at once, so the test itself can go on to send clicks. The wait
    // matters because clicks and row rectangles need a window that is laid out. A failed assertion
    // here leaves only this helper, not the calling test.
    void Open(CTabOrderDlg& dialog) {
        dialog.resize(240, 294);
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Ends the dialog through its command bar, as a user would, and waits until it is hidden. The
    // result must equal the identifier of the button pressed, so the same helper serves OK and
    // Cancel.
    static void End(CTabOrderDlg& dialog, int id) {
        dialog.GetCommandBar()->FindButton(id)->trigger();
        QTRY_VERIFY(!dialog.isVisible());
        EXPECT_EQ(dialog.result(), id);
    }
    static QPushButton* Button(CTabOrderDlg& dialog, int id) {
        return qobject_cast<QPushButton*>(ui::FindControl(&dialog, id));
    }
    // Taps row `index` on its text (selects) or on its box (flips it).
    static void Tap(CTabOrderDlg& dialog, int index, bool onBox = false) {
        const QRect rect = dialog.GetList()->GetRowRect(index);
        // Both points lie at the row's mid height: 8 pixels in from the left edge hits the box, 10
        // pixels in from the right edge hits the text.
        const QPoint point =
            onBox ? QPoint(rect.left() + 8, rect.center().y()) : QPoint(rect.right() - 10, rect.center().y());
        QTest::mouseClick(dialog.GetList(), Qt::LeftButton, {}, point);
    }
    void SetUp() override {
        AppTest::SetUp();
        // The identifiers are noted before a test changes anything, so a letter keeps meaning the
        // same record after rows have moved.
        for (const TabOrderRow& row : LoadTabOrder()) seeded.push_back(row.recordID);
    }
    // Each record as the letter of its seeded place (A first) and + when shown.
    std::string Texts(const TabOrderRows& rows) const {
        std::string text;
        for (const TabOrderRow& row : rows) {
            // A record that was not seeded is found at the end of the list and gets the letter
            // after the last seeded one, E for four rows, so a stray record shows up in the
            // comparison.
            const auto at = std::find(seeded.begin(), seeded.end(), row.recordID);
            text += static_cast<char>('A' + (at - seeded.begin()));
            text += row.visible ? "+ " : "- ";
        }
        return text;
    }
    std::vector<DWORD> seeded;
};

TEST_F(TabOrderDlgTest, ButtonsFollowTheSelection) {
    CTabOrderDlg dialog;
    Open(dialog);
    ASSERT_EQ(dialog.GetList()->Rows().size(), 4u);
    EXPECT_EQ(dialog.GetList()->GetSelected(), -1);
    EXPECT_FALSE(Button(dialog, CTabOrderDlg::kIdUp)->isEnabled());
    EXPECT_FALSE(Button(dialog, CTabOrderDlg::kIdDown)->isEnabled());

    // With four rows, row 0 has nothing above it and row 3 nothing below it, so one button is
    // disabled at each end; row 1 can go both ways.
    Tap(dialog, 0);
    EXPECT_FALSE(Button(dialog, CTabOrderDlg::kIdUp)->isEnabled());
    EXPECT_TRUE(Button(dialog, CTabOrderDlg::kIdDown)->isEnabled());
    Tap(dialog, 3);
    EXPECT_TRUE(Button(dialog, CTabOrderDlg::kIdUp)->isEnabled());
    EXPECT_FALSE(Button(dialog, CTabOrderDlg::kIdDown)->isEnabled());
    Tap(dialog, 1);
    EXPECT_TRUE(Button(dialog, CTabOrderDlg::kIdUp)->isEnabled());
    EXPECT_TRUE(Button(dialog, CTabOrderDlg::kIdDown)->isEnabled());
}

TEST_F(TabOrderDlgTest, MovedAndTickedRowsAreStoredOnOk) {
    const std::string before = Texts(LoadTabOrder());
    EXPECT_EQ(before, "A+ B+ C- D- ");
    CTabOrderDlg dialog;
    Open(dialog);
    // D starts at row 3 and goes up twice, giving A D B C with D at row 1.
    Tap(dialog, 3);
    QTest::mouseClick(Button(dialog, CTabOrderDlg::kIdUp), Qt::LeftButton);
    QTest::mouseClick(Button(dialog, CTabOrderDlg::kIdUp), Qt::LeftButton);
    EXPECT_EQ(dialog.GetList()->GetSelected(), 1) << "the selection follows the row";
    Tap(dialog, 1, true);  // show "This Week"
    Tap(dialog, 0, true);  // hide "Due By"
    // The tap on A's box has also selected row 0, so Down moves A below D. The order becomes D A B
    // C, with D now shown and A hidden.
    QTest::mouseClick(Button(dialog, CTabOrderDlg::kIdDown), Qt::LeftButton);
    EXPECT_EQ(Texts(LoadTabOrder()), before) << "nothing is stored before OK";
    End(dialog, CBaseDlg::kIdOk);
    EXPECT_EQ(Texts(LoadTabOrder()), "D+ A- B+ C- ");
}

TEST_F(TabOrderDlgTest, CancelLeavesTheTableUnchanged) {
    const std::string before = Texts(LoadTabOrder());
    CTabOrderDlg dialog;
    Open(dialog);
    // Makes both kinds of change, B moved to the top and the box of row 2 flipped, so that Cancel
    // has to drop an order change and a tick.
    Tap(dialog, 1);
    QTest::mouseClick(Button(dialog, CTabOrderDlg::kIdUp), Qt::LeftButton);
    Tap(dialog, 2, true);
    End(dialog, CBaseDlg::kIdCancel);
    EXPECT_EQ(Texts(LoadTabOrder()), before);
}

TEST_F(TabOrderDlgTest, HidingEveryTabLeavesTheFixedFirstTab) {
    CTabOrderDlg dialog;
    Open(dialog);
    // Only the first two rows start out shown, so clearing these two boxes hides all four optional
    // tabs.
    Tap(dialog, 0, true);
    Tap(dialog, 1, true);
    End(dialog, CBaseDlg::kIdOk);

    // The view is built after OK, so its strip reflects the stored rows. The one tab left carries
    // the data value 0.
    CMainView view;
    view.resize(240, 294);
    ui::CommandBar bar(&view);
    view.Create(&bar);
    auto* strip = qobject_cast<QTabBar*>(ui::FindControl(&view, CMainView::kIdTabStrip));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->count(), 1);
    EXPECT_EQ(strip->tabData(0).toInt(), 0);
}

}  // namespace
