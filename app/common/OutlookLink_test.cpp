// Links of records to items of the personal-information store: made, kept in step, dropped when the
// item is gone, removed without touching the item, and left alone while the store is unavailable.
#include "common/OutlookLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DeviceRoot.h"
#include "TermwiseData.h"
#include "testing/AppTest.h"

namespace {

// The link functions only store and compare this number, so the tests create no record for it.
constexpr DWORD kRecord = 4242;

// "type:item" for each link row of the record, in table order.
std::vector<std::string> LinkRows(DWORD recordID) {
    std::vector<std::string> rows;
    COutlookTable table;
    if (!table.Open()) return rows;
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) {
        // Filters by hand over the whole table, independent of the seek that LoadOutlookLinks
        // relies on.
        if (table.GetTermwiseItemID() != recordID) continue;
        rows.push_back(std::to_string(table.GetItemType()) + ":" + std::to_string(table.GetOutlookItemID()));
    }
    return rows;
}

// The store keeps an item in a file named by its identifier, so a test can remove or damage the
// item without going through the application object.
std::filesystem::path ItemFile(CEOID id) {
    return device::PimFolder() / (std::to_string(id) + ".ics");
}

int ItemFileCount() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(device::PimFolder()))
        count += entry.path().extension() == ".ics" ? 1 : 0;
    return count;
}

class OutlookLinkTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Without the log-on the link functions would return early and touch no row.
        ASSERT_TRUE(app.Logon());
    }
    LinkResult SaveTask(OutlookLink& link, const char16_t* subject) {
        return SaveOutlookLink(&app, kRecord, COutlookTable::OlTask, link,
                               [subject](pim::CPimItem& item) { item.AsTask()->SetSubject(subject); });
    }
    CString Subject(CEOID id) {
        std::unique_ptr<pim::CPimTask> task = app.GetTask(id);
        // The marker keeps a missing item apart from one whose subject is empty.
        return task ? task->GetSubject() : CString(u"<gone>");
    }
    pim::CPimApplication app;
};

TEST_F(OutlookLinkTest, WantedLinkIsCreatedThenUpdatedThenUnlinkedKeepingTheItem) {
    OutlookLink link{TRUE, 0};
    ASSERT_EQ(SaveTask(link, u"Essay"), LinkResult::kCreated);
    const CEOID id = link.ItemID;
    ASSERT_NE(id, 0u);
    // The 3 is the number of the task kind; appointments show as 1 further down.
    EXPECT_EQ(LinkRows(kRecord), std::vector<std::string>{"3:" + std::to_string(id)});
    EXPECT_EQ(Subject(id), CString(u"Essay"));

    EXPECT_EQ(SaveTask(link, u"Essay 2"), LinkResult::kUpdated);
    // An update must write to the same item and reuse its row, so the identifier and the row count
    // stay as they were.
    EXPECT_EQ(link.ItemID, id);
    EXPECT_EQ(Subject(id), CString(u"Essay 2"));
    EXPECT_EQ(LinkRows(kRecord).size(), 1u);

    link.Wanted = FALSE;
    // Unlinking returns before the fill function is called, so this subject reaches no item.
    EXPECT_EQ(SaveTask(link, u"unused"), LinkResult::kUnlinked);
    EXPECT_EQ(link.ItemID, 0u);
    EXPECT_TRUE(LinkRows(kRecord).empty());
    EXPECT_EQ(Subject(id), CString(u"Essay 2")) << "the item stays in the store";
    // With ItemID now 0 and the link still unwanted, there is nothing left to delete.
    EXPECT_EQ(SaveTask(link, u"unused"), LinkResult::kNone);
}

TEST_F(OutlookLinkTest, LoadFindsLinksByKindAndDropsRowsOfRemovedItems) {
    OutlookLink task{TRUE, 0};
    ASSERT_EQ(SaveTask(task, u"Read"), LinkResult::kCreated);
    OutlookLink appointment{TRUE, 0};
    ASSERT_EQ(SaveOutlookLink(&app, kRecord, COutlookTable::OlAppointment, appointment,
                              [](pim::CPimItem& item) { item.AsAppointment()->SetAllDayEvent(TRUE); }),
              LinkResult::kCreated);
    // The neighbouring record's task would overwrite links.Task if loading did not restrict itself
    // to kRecord.
    OutlookLink other{TRUE, 0};
    ASSERT_EQ(SaveOutlookLink(&app, kRecord + 1, COutlookTable::OlTask, other, [](pim::CPimItem&) {}),
              LinkResult::kCreated);

    OutlookLinks links;
    LoadOutlookLinks(&app, kRecord, links);
    EXPECT_TRUE(links.Task.Wanted);
    EXPECT_EQ(links.Task.ItemID, task.ItemID);
    EXPECT_TRUE(links.Appointment.Wanted);
    EXPECT_EQ(links.Appointment.ItemID, appointment.ItemID);
    EXPECT_FALSE(links.Contact.Wanted);

    // Only the file goes; the link row stays behind until the next load finds its item missing.
    ASSERT_TRUE(std::filesystem::remove(ItemFile(task.ItemID)));
    // Needs a fresh object: loading sets the links it finds but does not clear the others, so
    // `links` would still show the removed task.
    OutlookLinks after;
    LoadOutlookLinks(&app, kRecord, after);
    EXPECT_FALSE(after.Task.Wanted);
    EXPECT_EQ(after.Task.ItemID, 0u);
    EXPECT_TRUE(after.Appointment.Wanted);
    EXPECT_EQ(LinkRows(kRecord), std::vector<std::string>{"1:" + std::to_string(appointment.ItemID)});
    EXPECT_EQ(LinkRows(kRecord + 1).size(), 1u) << "another record's link is left alone";
}

TEST_F(OutlookLinkTest, SavingALinkWhoseItemWasRemovedDropsTheRowAndCreatesNothing) {
    OutlookLink link{TRUE, 0};
    ASSERT_EQ(SaveTask(link, u"Lab"), LinkResult::kCreated);
    const CEOID id = link.ItemID;
    ASSERT_TRUE(std::filesystem::remove(ItemFile(id)));
    EXPECT_EQ(SaveTask(link, u"Lab"), LinkResult::kItemGone);
    EXPECT_EQ(link.ItemID, 0u);
    EXPECT_TRUE(LinkRows(kRecord).empty());
    EXPECT_FALSE(std::filesystem::exists(ItemFile(id)));
    // A new item could carry another identifier, so the absence of the old file alone would not
    // show that nothing was created.
    EXPECT_EQ(ItemFileCount(), 0) << "nothing created this time";
}

TEST_F(OutlookLinkTest, UnreadableItemKeepsItsLink) {
    OutlookLink link{TRUE, 0};
    ASSERT_EQ(SaveTask(link, u"Quiz"), LinkResult::kCreated);
    // The file stays in place with unusable content, so the lookup fails for a reason other than a
    // missing item.
    std::ofstream(ItemFile(link.ItemID), std::ios::trunc) << "not a calendar";
    OutlookLinks links;
    LoadOutlookLinks(&app, kRecord, links);
    EXPECT_TRUE(links.Task.Wanted) << "a damaged file is no proof the item is gone";
    // The save gives up before filling or writing the item, so the damaged file is not overwritten
    // and the row survives.
    EXPECT_EQ(SaveTask(links.Task, u"Quiz"), LinkResult::kUpdateFailed);
    EXPECT_EQ(LinkRows(kRecord).size(), 1u);
}

TEST_F(OutlookLinkTest, UnavailableStoreReadsAndWritesNoRows) {
    OutlookLink link{TRUE, 0};
    // Made while still logged on, so that there is a row the calls below could wrongly delete.
    ASSERT_EQ(SaveTask(link, u"Kept"), LinkResult::kCreated);
    app.Logoff();
    // Covers both ways of being unavailable: an object that is logged off and no object at all.
    for (pim::CPimApplication* unavailable : {&app, static_cast<pim::CPimApplication*>(nullptr)}) {
        EXPECT_FALSE(IsLinkingAvailable(unavailable));
        OutlookLinks links;
        LoadOutlookLinks(unavailable, kRecord, links);
        EXPECT_FALSE(links.Task.Wanted);
        // A wanted link without an item asks for creation, which would add a row if the store were
        // available.
        OutlookLink fresh{TRUE, 0};
        EXPECT_EQ(SaveOutlookLink(unavailable, kRecord, COutlookTable::OlTask, fresh, [](pim::CPimItem&) {}),
                  LinkResult::kUnavailable);
        // An unwanted link with an item asks for unlinking. That needs only the table, so the row
        // survives just because availability is checked first.
        link.Wanted = FALSE;
        EXPECT_EQ(SaveOutlookLink(unavailable, kRecord, COutlookTable::OlTask, link, [](pim::CPimItem&) {}),
                  LinkResult::kUnavailable);
        EXPECT_EQ(LinkRows(kRecord).size(), 1u);
    }
}

}  // namespace
