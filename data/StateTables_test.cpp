/*
 * Checks the state tables against literal expectations: schema cases go through CheckSchema,
 * accessor cases through CheckAccessor, and two further tests read records directly. Both helpers
 * return a text that is empty on success, so a failure prints what differs. The cases give
 * property numbers as literals rather than through the class constants, so renumbering a constant
 * makes a case fail.
 */
#include "StateTables.h"

#include <gtest/gtest.h>

#include "SchemaCheck.h"

using namespace termwise_testing;
using namespace tabledefaults;

namespace {

class StateSchemaTest : public CreatedVolumeTest, public ::testing::WithParamInterface<SchemaCase> {};

TEST_P(StateSchemaTest, MatchesSchema) {
    EXPECT_EQ(CheckSchema(GetParam()), "");
}

// Defaults and sort orders are compared by position, so their order here matters: ViewTab expects
// identifier 2 before 0, and Outlook 1 before 0. The value 3 of Outlook's last default is OlTask.
INSTANTIATE_TEST_SUITE_P(
    Tables, StateSchemaTest,
    ::testing::Values(SchemaCase{"AppState",
                                 Maker<CAppStateTable>(),
                                 u"TWAppState",
                                 {ULongProp(0, kAllBits), UShortProp(1), ULongProp(2), DoubleProp(3, 1.0),
                                  BoolProp(4), BoolProp(5), BoolProp(6, TRUE), ULongProp(7)},
                                 {},
                                 FALSE},
                      SchemaCase{"ViewTab",
                                 Maker<CViewTabTable>(),
                                 u"TWViewTab",
                                 {UShortProp(0), StringProp(1), ShortProp(2), BoolProp(3)},
                                 {Sort(2, kShort), Sort(0, kUShort)},
                                 FALSE},
                      SchemaCase{"Outlook",
                                 Maker<COutlookTable>(),
                                 u"TWOutlook",
                                 {ULongProp(0), ULongProp(1), UShortProp(2, 3)},
                                 {Sort(1, kULong), Sort(0, kULong)},
                                 FALSE}),
    [](const auto& info) { return info.param.name; });

class StateAccessorCases : public CreatedVolumeTest, public ::testing::WithParamInterface<AccessorCase> {};

TEST_P(StateAccessorCases, StoresUnderItsIdentifier) {
    EXPECT_EQ(GetParam().check(), "");
}

// Each value differs from the property's new-record default, so a setter that stored nothing would
// be noticed: ShowGPAWithHours starts as TRUE and is therefore set to FALSE. The tab order of -3
// also covers the signed range.
INSTANTIATE_TEST_SUITE_P(
    Accessors, StateAccessorCases,
    ::testing::Values(ACCESSOR(CAppStateTable, CurrentCourseID, 0, ULong, DWORD{61}),
                      ACCESSOR(CAppStateTable, CurrentTabID, 1, UShort, CViewTabTable::TabThisWeek),
                      ACCESSOR(CAppStateTable, ViewTabCwType, 2, ULong, DWORD{62}),
                      ACCESSOR(CAppStateTable, ViewTabDueBy, 3, Double, 45010.0),
                      ACCESSOR(CAppStateTable, ShowDone, 4, Bool, TRUE),
                      ACCESSOR(CAppStateTable, ShowProgressBarInCwList, 5, Bool, TRUE),
                      ACCESSOR(CAppStateTable, ShowGPAWithHours, 6, Bool, FALSE),
                      ACCESSOR(CAppStateTable, CurrentSemesterID, 7, ULong, DWORD{63}),
                      ACCESSOR(CViewTabTable, ViewTabID, 0, UShort, CViewTabTable::TabDueBy),
                      ACCESSOR(CViewTabTable, TabText, 1, String, CString(u"Due by")),
                      ACCESSOR(CViewTabTable, TabOrder, 2, Short, std::int16_t{-3}),
                      ACCESSOR(CViewTabTable, IsVisible, 3, Bool, TRUE),
                      ACCESSOR(COutlookTable, OutlookItemID, 0, ULong, DWORD{64}),
                      ACCESSOR(COutlookTable, TermwiseItemID, 1, ULong, DWORD{65}),
                      ACCESSOR(COutlookTable, ItemType, 2, UShort, COutlookTable::OlContact)),
    [](const auto& info) { return info.param.name; });

// What the state tables read while a read filter leaves a property out, and for a stored record that
// lacks the property altogether.
class StateTablesTest : public CreatedVolumeTest {};

TEST_F(StateTablesTest, MissingValuesOfFilteredAndAbsentProperties) {
    CAppStateTable appState;
    ASSERT_TRUE(appState.Open());
    ASSERT_TRUE(appState.MoveFirst());
    // The filter lets through ShowDone alone, so the three getters below fall back to their
    // missing values. The record is fetched again with MoveFirst so that it is read under the new
    // filter.
    appState.SetFilter(1, CAppStateTable::kPropShowDone);
    ASSERT_TRUE(appState.MoveFirst());
    EXPECT_EQ(appState.GetCurrentCourseID(), 0u);
    EXPECT_EQ(appState.GetViewTabDueBy(), 1.0);
    EXPECT_EQ(appState.GetShowGPAWithHours(), FALSE);
    // A count of 0 lifts the filter. The course then reads all bits set instead of 0, and the
    // hours flag TRUE instead of FALSE, so the filter changed what was read and not what is
    // stored.
    appState.SetFilter(0);
    ASSERT_TRUE(appState.MoveFirst());
    EXPECT_EQ(appState.GetCurrentCourseID(), kAllBits);
    EXPECT_EQ(appState.GetShowGPAWithHours(), TRUE);

    // A link stored without its item type reads as a task, also under a filter that leaves it out.
    const DWORD linkID = 4242;
    // Written straight to the store with nothing but a record identifier, because NewRecord would
    // fill in the default item type and leave nothing missing to test.
    ASSERT_NE(AddRaw(CDataTable::GetMount(), u"TWOutlook", {ULongProp(CDataTable::kPropRecordID, linkID)}),
              0u);
    COutlookTable links;
    ASSERT_TRUE(links.Open());
    ASSERT_TRUE(links.MoveToRecord(linkID));
    EXPECT_EQ(links.GetItemType(), COutlookTable::OlTask);
    // Now the filter excludes the item type too; the OlTask that GetItemType passes as its
    // fallback must come back here as well.
    links.SetFilter(1, COutlookTable::kPropOutlookItemID);
    ASSERT_TRUE(links.MoveToRecord(linkID));
    EXPECT_EQ(links.GetItemType(), COutlookTable::OlTask);
}

// The tab order lists the seeded tabs as the main window shows them, hidden ones included.
TEST_F(StateTablesTest, TabOrderListsEveryConfigurableTab) {
    CViewTabTable tabs;
    // Opening on the tab order makes MoveFirst and MoveNext walk the records by that property. The
    // expected identifiers run 4, 1, 2, 3, so a walk in identifier order would fail, as would a
    // record for TabAll.
    ASSERT_TRUE(tabs.Open(CViewTabTable::kPropTabOrder));
    std::vector<int> ids;
    for (BOOL more = tabs.MoveFirst(); more; more = tabs.MoveNext()) ids.push_back(tabs.GetViewTabID());
    EXPECT_EQ(ids, (std::vector<int>{CViewTabTable::TabDueBy, CViewTabTable::TabByType,
                                     CViewTabTable::TabDueToday, CViewTabTable::TabThisWeek}));
}

}  // namespace
