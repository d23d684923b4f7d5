// Links between the program's records (coursework, instructors) and items of the personal-information
// store (tasks, appointments, contacts). Each link is one row of COutlookTable; the item lives in the
// store. Removing a link removes the row only: the item stays where the user may still want it.
//
// Every function takes the dialog's application object, which may be null or logged off: linking is then
// unavailable, and no link row is read or written.
#pragma once

#include <functional>

#include "PimApplication.h"
#include "StateTables.h"
#include "Types.h"

// One record's link to one kind of item.
struct OutlookLink {
    BOOL Wanted = FALSE;  // the user wants the item kept in step with the record
    CEOID ItemID = 0;     // the linked item's identifier; 0 when none is linked
};

// A record's links of the three kinds.
struct OutlookLinks {
    OutlookLink Appointment;
    OutlookLink Contact;
    OutlookLink Task;
    OutlookLink& Of(COutlookTable::OlItemType type);
};

// What saving one link did.
enum class LinkResult {
    kUnavailable,   // no application object, or not logged on: nothing read or written
    kNone,          // no link wanted and none there
    kCreated,       // a new item was made and saved, and its link row added
    kUpdated,       // the linked item was written anew
    kUnlinked,      // the link row was deleted; the item stays in the store
    kItemGone,      // the linked item no longer exists: its link row was deleted, nothing was created
    kCreateFailed,  // a new item could not be made or saved; no link row was added
    kUpdateFailed,  // the linked item could not be read or written; the link row was kept
};

// TRUE when `app` is there and logged on.
BOOL IsLinkingAvailable(const pim::CPimApplication* app);

// Reads `recordID`'s link rows. For each row whose item the store still has, sets Wanted and ItemID of
// its kind. A row whose item is gone (the store reports it missing) is deleted and its kind left
// unlinked. A row whose item cannot be read for another reason (the store busy or a damaged file) is
// kept and counts as linked, so that a passing fault never loses a link. Does nothing when linking is
// unavailable.
void LoadOutlookLinks(pim::CPimApplication* app, DWORD recordID, OutlookLinks& links);

// Brings one link in step, as a dialog's OK does. With the link wanted: the linked item is read, given
// its fields by `fill` and saved; a new item is made when none is linked, and its identifier becomes a
// new link row. Without it: the link row is deleted. On kItemGone and kUnlinked, link.ItemID becomes 0;
// on kCreated it is the new item's. Link rows are written in the caller's write scope, if any.
LinkResult SaveOutlookLink(pim::CPimApplication* app, DWORD recordID, COutlookTable::OlItemType type,
                           OutlookLink& link, const std::function<void(pim::CPimItem&)>& fill);

// Deletes the link row of that item; FALSE when there is none.
BOOL DeleteOutlookLinkRow(CEOID itemID);
