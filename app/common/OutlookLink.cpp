/*
 * Ties a record to store items through rows that hold the record's identifier, the item's
 * identifier and its kind. Loading reads the record's rows, looks up each item and drops the rows
 * of items that are gone; saving creates, updates or unlinks one item. Both rest on the same
 * three-way lookup, and the caller's OutlookLink carries the item's identifier from load to save.
 */
#include "common/OutlookLink.h"

#include <vector>

// A kind that matches none of the three counts as a task, so there is a link to return for
// whatever number a row holds.
OutlookLink& OutlookLinks::Of(COutlookTable::OlItemType type) {
    switch (type) {
        case COutlookTable::OlAppointment:
            return Appointment;
        case COutlookTable::OlContact:
            return Contact;
        case COutlookTable::OlTask:
        default:
            return Task;
    }
}

namespace {

struct LinkRow {
    CEOID itemID = 0;
    COutlookTable::OlItemType type = COutlookTable::OlTask;
};

// Copies the rows out first, so that LoadOutlookLinks can delete some of them without disturbing a
// walk through the table. A table that cannot be opened looks like a record without links.
std::vector<LinkRow> ReadLinkRows(DWORD recordID) {
    std::vector<LinkRow> rows;
    COutlookTable table;
    if (!table.Open(COutlookTable::kPropTermwiseItemID)) return rows;
    CCeDBProp seek(COutlookTable::kPropTermwiseItemID, CCeDBProp::Type_ULong);
    seek.SetULong(recordID);
    table.SetSeekValue(&seek, CDataTable::SeekEqual);
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext())
        rows.push_back({table.GetOutlookItemID(), table.GetItemType()});
    return rows;
}

enum class Lookup { kFound, kGone, kUnreadable };

// The linked item. An identifier the store does not know, or one of another kind (identifiers are unique
// in the store, so the linked item was removed), is gone; any other failure leaves it unreadable.
Lookup FindItem(pim::CPimApplication& app, COutlookTable::OlItemType type, CEOID id,
                std::unique_ptr<pim::CPimItem>* item) {
    *item = app.GetItemFromOid(id);
    if (*item) {
        // The cast needs both enumerations to number the kinds alike.
        if ((*item)->GetItemType() == static_cast<pim::ItemType>(type)) return Lookup::kFound;
        item->reset();
        return Lookup::kGone;
    }
    return app.LastStatus() == pim::Status::kNotFound ? Lookup::kGone : Lookup::kUnreadable;
}

BOOL AddLinkRow(DWORD recordID, COutlookTable::OlItemType type, CEOID itemID) {
    COutlookTable table;
    if (!table.Open() || !table.NewRecord()) return FALSE;
    table.SetItemType(type);
    table.SetOutlookItemID(itemID);
    table.SetTermwiseItemID(recordID);
    return table.UpdateRecord();
}

}  // namespace

BOOL IsLinkingAvailable(const pim::CPimApplication* app) {
    return app && app->IsLoggedOn() ? TRUE : FALSE;
}

BOOL DeleteOutlookLinkRow(CEOID itemID) {
    COutlookTable table;
    if (!table.Open(COutlookTable::kPropOutlookItemID)) return FALSE;
    CCeDBProp seek(COutlookTable::kPropOutlookItemID, CCeDBProp::Type_ULong);
    seek.SetULong(itemID);
    table.SetSeekValue(&seek, CDataTable::SeekEqual);
    if (!table.MoveFirst()) return FALSE;
    return table.DeleteRecord();
}

void LoadOutlookLinks(pim::CPimApplication* app, DWORD recordID, OutlookLinks& links) {
    if (!IsLinkingAvailable(app)) return;
    // Rows of the same kind write to the same link, so the last one whose item is not gone wins.
    for (const LinkRow& row : ReadLinkRows(recordID)) {
        OutlookLink& link = links.Of(row.type);
        std::unique_ptr<pim::CPimItem> item;
        if (FindItem(*app, row.type, row.itemID, &item) == Lookup::kGone) {
            DeleteOutlookLinkRow(row.itemID);
            continue;
        }
        link.ItemID = row.itemID;
        link.Wanted = TRUE;
    }
}

LinkResult SaveOutlookLink(pim::CPimApplication* app, DWORD recordID, COutlookTable::OlItemType type,
                           OutlookLink& link, const std::function<void(pim::CPimItem&)>& fill) {
    if (!IsLinkingAvailable(app)) return LinkResult::kUnavailable;
    if (!link.Wanted) {
        if (link.ItemID == 0) return LinkResult::kNone;
        DeleteOutlookLinkRow(link.ItemID);
        link.ItemID = 0;
        return LinkResult::kUnlinked;
    }
    if (link.ItemID != 0) {
        std::unique_ptr<pim::CPimItem> item;
        const Lookup lookup = FindItem(*app, type, link.ItemID, &item);
        if (lookup == Lookup::kGone) {
            DeleteOutlookLinkRow(link.ItemID);
            // Wanted stays TRUE, so saving this link once more would take the path below and
            // create a new item.
            link.ItemID = 0;
            return LinkResult::kItemGone;
        }
        if (lookup == Lookup::kUnreadable) return LinkResult::kUpdateFailed;
        fill(*item);
        return item->Save() ? LinkResult::kUpdated : LinkResult::kUpdateFailed;
    }
    std::unique_ptr<pim::CPimItem> item = app->CreateItem(static_cast<pim::ItemType>(type));
    if (!item) return LinkResult::kCreateFailed;
    fill(*item);
    // The item is saved before its row is added, so a failed save leaves no row that points to
    // nothing. The link takes the identifier only after both have succeeded.
    if (!item->Save()) return LinkResult::kCreateFailed;
    if (!AddLinkRow(recordID, type, item->GetOid())) return LinkResult::kCreateFailed;
    link.ItemID = item->GetOid();
    return LinkResult::kCreated;
}
