/*
 * Checks loading and saving against the four seeded tabs, two of them visible. Stored() reads the
 * table itself instead of calling LoadTabOrder, so what was saved is judged independently of the
 * loading code.
 */
#include "shell/TabOrder.h"

#include <gtest/gtest.h>

#include "TermwiseData.h"
#include "testing/AppTest.h"

namespace {

class TabOrderTest : public AppTest {
  protected:
    // (tab id, visible) of each record in stored tab order.
    static std::vector<std::pair<int, BOOL>> Stored() {
        std::vector<std::pair<int, BOOL>> result;
        CViewTabTable tabs;
        EXPECT_TRUE(tabs.Open(CViewTabTable::kPropTabOrder));
        for (BOOL more = tabs.MoveFirst(); more; more = tabs.MoveNext())
            result.emplace_back(static_cast<int>(tabs.GetViewTabID()), tabs.GetIsVisible());
        return result;
    }
};

TEST_F(TabOrderTest, LoadsSeededTabsInTheirOrder) {
    const TabOrderRows rows = LoadTabOrder();
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::pair<int, BOOL>> seeded = {{CViewTabTable::TabDueBy, TRUE},
                                                      {CViewTabTable::TabByType, TRUE},
                                                      {CViewTabTable::TabDueToday, FALSE},
                                                      {CViewTabTable::TabThisWeek, FALSE}};
    EXPECT_EQ(Stored(), seeded);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].visible, seeded[i].second);
}

TEST_F(TabOrderTest, SavesVisibilityAndOrderFromZero) {
    TabOrderRows rows = LoadTabOrder();
    // Swapping whole rows moves the record IDs with them, which is what makes the save renumber
    // the records. The row now first was hidden, so its visibility changes as well.
    std::swap(rows[0], rows[3]);  // this week first, due-by last
    rows[0].visible = TRUE;
    rows[1].visible = FALSE;
    ASSERT_TRUE(SaveTabOrder(rows));
    EXPECT_EQ(Stored(), (std::vector<std::pair<int, BOOL>>{{CViewTabTable::TabThisWeek, TRUE},
                                                           {CViewTabTable::TabByType, FALSE},
                                                           {CViewTabTable::TabDueToday, FALSE},
                                                           {CViewTabTable::TabDueBy, TRUE}}));
    // Stored() shows just the sequence, which would look the same with gaps. This walk checks that
    // the numbers themselves are 0, 1, 2 and 3.
    CViewTabTable tabs;
    ASSERT_TRUE(tabs.Open(CViewTabTable::kPropTabOrder));
    std::int16_t expected = 0;
    for (BOOL more = tabs.MoveFirst(); more; more = tabs.MoveNext())
        EXPECT_EQ(tabs.GetTabOrder(), expected++);
}

TEST_F(TabOrderTest, HidingEveryTabStoresNoneVisibleAndSkipsGoneRecords) {
    TabOrderRows rows = LoadTabOrder();
    for (TabOrderRow& row : rows) row.visible = FALSE;
    // The unknown record stands first, so the save has to pass over it and still reach the four
    // real tabs, which then get the orders 1 to 4.
    rows.insert(rows.begin(), TabOrderRow{987654, CString(u"gone"), TRUE});
    ASSERT_TRUE(SaveTabOrder(rows));
    for (const auto& [id, visible] : Stored()) EXPECT_FALSE(visible) << id;
    // The skipped row must not have been added as a new record.
    EXPECT_EQ(LoadTabOrder().size(), 4u);
}

}  // namespace
