/*
 * Loads instructors into an editable copy and writes that copy back under one write scope.
 * LoadInstructors gathers identifiers first and has LoadInstructor fill each item from several
 * tables and the contact store. SaveInstructors applies the removals before the items, and SaveOne
 * then stores the instructor record ahead of whatever refers to its identifier. Failures take two
 * routes: a failed table write gives up the whole save, while a contact that cannot be written is
 * only counted.
 */
#include "courses/InstructorEdit.h"

#include <memory>

#include "PimApplication.h"
#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/ProgramResources.h"

namespace {

// Positions `table`, opened in the order of property `ident`, on the records whose key is `value`.
void SeekEqual(CDataTable& table, WORD ident, DWORD value) {
    // The table must already be open in the order of the same property. The callers go on with
    // MoveFirst, whose result tells whether a record matches.
    CCeDBProp seek(ident, CCeDBProp::Type_ULong);
    seek.SetULong(value);
    table.SetSeekValue(&seek, CDataTable::SeekEqual);
}

// Deletes every record of `table` whose key in the order of `ident` is `value`.
BOOL DeleteAllWithKey(CDataTable& table, WORD ident, DWORD value) {
    if (!table.Open(ident)) return FALSE;
    SeekEqual(table, ident, value);
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext())
        if (!table.DeleteRecord()) return FALSE;
    table.Close();
    return TRUE;
}

// Deletes the first link row of that contact.
BOOL DeleteLinkRow(DWORD contactID) {
    COutlookTable links;
    if (!links.Open(COutlookTable::kPropOutlookItemID)) return FALSE;
    SeekEqual(links, COutlookTable::kPropOutlookItemID, contactID);
    // No matching row counts as success, since the link is gone either way.
    return links.MoveFirst() ? links.DeleteRecord() : TRUE;
}

// Ties a contact to an instructor. The instructor must have its record identifier by now, because
// the row stores it.
BOOL AddLinkRow(DWORD contactID, DWORD instructorID) {
    COutlookTable links;
    if (!links.Open() || !links.NewRecord()) return FALSE;
    links.SetOutlookItemID(contactID);
    links.SetTermwiseItemID(instructorID);
    links.SetItemType(COutlookTable::OlContact);
    return links.UpdateRecord();
}

// The contact link of a loaded instructor, from its link row and the store.
void LoadContactLink(pim::CPimApplication* contacts, InstructorItem* item) {
    // The early returns below rely on these values: without a store, a readable table or a link
    // row, the instructor counts as not linked.
    item->LinkWanted = FALSE;
    item->ContactID = 0;
    if (!contacts) return;
    COutlookTable links;
    if (!links.Open(COutlookTable::kPropTermwiseItemID)) return;
    SeekEqual(links, COutlookTable::kPropTermwiseItemID, item->RecordID);
    if (!links.MoveFirst()) return;
    const DWORD contactID = links.GetOutlookItemID();
    links.Close();
    if (contacts->GetItemFromOid(contactID)) {
        // Both fields are set together, so a later save updates this contact instead of creating
        // another one.
        item->LinkWanted = TRUE;
        item->ContactID = contactID;
    } else if (contacts->LastStatus() == pim::Status::kNotFound) {
        // The item stays not linked whether or not the delete works. A failed delete is abandoned
        // and does not make loading the instructor fail.
        CWriteScope scope;
        if (!DeleteLinkRow(contactID)) scope.Abandon();
    } else {
        // The store could not read the contact this time: keep the link rather than lose it.
        item->LinkWanted = TRUE;
        item->ContactID = contactID;
    }
}

// Writes the instructor into its contact (a new one when it has none yet). FALSE when a wanted contact
// could not be created or written; a link row whose contact the store no longer has is deleted, and
// no new contact is made for it in this save.
BOOL ExportContact(const InstructorItem& item, pim::CPimApplication* contacts, const TimeFormat& format,
                   BOOL* tableFailed) {
    // A missing store is not reported as a failure, so the save goes on and the contact is not
    // counted as unwritten.
    if (!contacts) return TRUE;
    std::unique_ptr<pim::CPimContact> contact;
    if (item.ContactID != 0) {
        contact = contacts->GetContact(item.ContactID);
        if (!contact) {
            // Only a definite "not found" may cost the link row. After any other status the row
            // stays and the caller counts the contact as not written.
            if (contacts->LastStatus() != pim::Status::kNotFound) return FALSE;
            if (!DeleteLinkRow(item.ContactID)) *tableFailed = TRUE;
            return TRUE;
        }
    } else {
        contact = contacts->CreateContact();
        if (!contact) return FALSE;
    }
    contact->SetFileAs(item.InstructorName);
    contact->SetLastName(item.InstructorName);
    contact->SetEmail1Address(item.Email);
    // Room "204" in building "Science Hall" becomes "204 Science Hall".
    contact->SetOfficeLocation(CString::FormatText(CString(u"%s %s"), item.RoomNumber, item.BuildingName));
    contact->SetBusinessTelephoneNumber(item.PhoneNumber);
    contact->SetBody(OfficeHoursText(item.OfficeHours, format));
    if (!contact->Save()) return FALSE;
    // Only a contact created here needs a row; one that was fetched already has its own. Waiting
    // until Save has succeeded keeps a failed contact from leaving a row behind. A row that cannot
    // be added is a table failure, reported through *tableFailed and not through the return value.
    if (item.ContactID == 0 && !AddLinkRow(contact->GetOid(), item.RecordID)) *tableFailed = TRUE;
    return TRUE;
}

// Applies the dialog's removals. In course mode only the link between the two goes; in all mode
// the instructor goes along with the rows that refer to it.
BOOL DeleteRemoved(const InstructorEdit& edit) {
    for (DWORD id : edit.deleted) {
        // An instructor removed before it was ever saved has identifier 0 and no rows to delete.
        if (id == 0) continue;
        if (edit.courseID != 0) {
            CCourseInstructorTable courseLinks;
            if (!courseLinks.Open(CCourseInstructorTable::kPropInstructorID)) return FALSE;
            SeekEqual(courseLinks, CCourseInstructorTable::kPropInstructorID, id);
            for (BOOL more = courseLinks.MoveFirst(); more; more = courseLinks.MoveNext()) {
                // The order by instructor brings up this instructor's links to other courses as
                // well; those must be passed over.
                if (courseLinks.GetCourseID() != edit.courseID) continue;
                if (!courseLinks.DeleteRecord()) return FALSE;
                break;
            }
            // Leaves the instructor, its office hours and its contact link alone, as other courses
            // may still use them.
            continue;
        }
        CInstructorTable instructors;
        if (!instructors.Open()) return FALSE;
        // An instructor that is not found is no failure; rows still carrying its identifier are
        // deleted below all the same.
        if (instructors.MoveToRecord(id) && !instructors.DeleteRecord()) return FALSE;
        CCourseInstructorTable courseLinks;
        CTimeTable hours;
        COutlookTable links;
        if (!DeleteAllWithKey(courseLinks, CCourseInstructorTable::kPropInstructorID, id) ||
            !DeleteAllWithKey(hours, CTimeTable::kPropForeignRecordID, id) ||
            !DeleteAllWithKey(links, COutlookTable::kPropTermwiseItemID, id))
            return FALSE;
    }
    return TRUE;
}

// The building of that name, created when named and not stored yet; 0 for an empty name.
DWORD BuildingIDFor(const CString& name, BOOL* failed) {
    if (name.IsEmpty()) return 0;
    if (const DWORD id = CBuildingTable::GetBuildingIDFromName(name)) return id;
    // The returned 0 also stands for "no building", so a failure has to be told through *failed,
    // which the caller checks before it uses the identifier.
    CBuildingTable buildings;
    if (!buildings.Open() || !buildings.NewRecord()) {
        *failed = TRUE;
        return 0;
    }
    buildings.SetBuildingName(name);
    if (!buildings.UpdateRecord()) *failed = TRUE;
    return buildings.GetRecordID();
}

// Makes sure the course has a link to the instructor, without adding a second one when it is
// already there.
BOOL LinkToCourse(DWORD courseID, DWORD instructorID, BOOL isNew) {
    CCourseInstructorTable courseLinks;
    if (!courseLinks.Open(CCourseInstructorTable::kPropInstructorID)) return FALSE;
    // A record created a moment ago has no links yet, so the search is needed only for an
    // instructor that was already stored.
    if (!isNew) {
        SeekEqual(courseLinks, CCourseInstructorTable::kPropInstructorID, instructorID);
        for (BOOL more = courseLinks.MoveFirst(); more; more = courseLinks.MoveNext())
            if (courseLinks.GetCourseID() == courseID) return TRUE;
    }
    if (!courseLinks.NewRecord()) return FALSE;
    courseLinks.SetCourseID(courseID);
    courseLinks.SetInstructorID(instructorID);
    return courseLinks.UpdateRecord();
}

// Writes one instructor; FALSE when a table could not be written.
BOOL SaveOne(CInstructorTable& instructors, DWORD courseID, InstructorItem& item,
             pim::CPimApplication* contacts, const TimeFormat& format, int* contactsNotWritten) {
    // An item whose stored record has disappeared is written as a new one and gets a new
    // identifier.
    const BOOL isNew = item.RecordID == 0 || !instructors.MoveToRecord(item.RecordID);
    if (isNew && !instructors.NewRecord()) return FALSE;
    // Shared by the building and contact steps for table failures. It is tested after each of
    // them, because neither return value reports such a failure.
    BOOL failed = FALSE;
    const DWORD buildingID = BuildingIDFor(item.BuildingName, &failed);
    if (failed) return FALSE;
    instructors.SetBuildingID(buildingID);
    instructors.SetEmail(item.Email);
    instructors.SetPhoneNumber(item.PhoneNumber);
    instructors.SetInstructorName(item.InstructorName);
    instructors.SetRoomNumber(item.RoomNumber);
    if (!instructors.UpdateRecord()) return FALSE;
    // Has to follow UpdateRecord and come before the steps below: the contact link row, the office
    // hours and the course link all store this identifier.
    item.RecordID = instructors.GetRecordID();

    // An item with neither a wanted link nor a contact identifier passes through both branches
    // untouched. Items loaded without a store look like this, which is how their link rows survive
    // a save.
    if (item.LinkWanted) {
        if (!ExportContact(item, contacts, format, &failed)) ++*contactsNotWritten;
    } else if (item.ContactID != 0) {
        if (!DeleteLinkRow(item.ContactID)) return FALSE;
        item.ContactID = 0;
    }
    if (failed || !SaveMeetingTimes(item.RecordID, item.OfficeHours, {})) return FALSE;
    return courseID == 0 || LinkToCourse(courseID, item.RecordID, isNew);
}

}  // namespace

// The item is reset only after the record has been found, so on FALSE the caller's item is
// unchanged.
BOOL LoadInstructor(DWORD instructorID, pim::CPimApplication* contacts, InstructorItem* item) {
    CInstructorTable instructors;
    if (!instructors.Open() || !instructors.MoveToRecord(instructorID)) return FALSE;
    *item = InstructorItem();
    item->InstructorName = instructors.GetInstructorName();
    item->PhoneNumber = instructors.GetPhoneNumber();
    item->Email = instructors.GetEmail();
    item->RoomNumber = instructors.GetRoomNumber();
    item->BuildingName = CBuildingTable::GetBuildingNameFromID(instructors.GetBuildingID());
    item->RecordID = instructors.GetRecordID();
    instructors.Close();
    // Office hours and contact link are both looked up by RecordID, so it must be filled in first.
    item->OfficeHours = LoadMeetingTimes(item->RecordID);
    LoadContactLink(contacts, item);
    return TRUE;
}

// The identifiers are collected before any instructor is loaded, so the link table is closed again
// by then. If it cannot be opened, the list comes back empty.
InstructorEdit LoadInstructors(DWORD courseID, pim::CPimApplication* contacts) {
    InstructorEdit edit;
    edit.courseID = courseID;
    std::vector<DWORD> ids;
    if (courseID != 0) {
        CCourseInstructorTable courseLinks;
        if (courseLinks.Open(CCourseInstructorTable::kPropCourseID)) {
            SeekEqual(courseLinks, CCourseInstructorTable::kPropCourseID, courseID);
            for (BOOL more = courseLinks.MoveFirst(); more; more = courseLinks.MoveNext())
                ids.push_back(courseLinks.GetInstructorID());
        }
    } else {
        for (const NamedRecord& record : LoadInstructorNames()) ids.push_back(record.id);
    }
    for (DWORD id : ids) {
        InstructorItem item;
        // A link to an instructor that no longer exists is dropped from the list here.
        if (LoadInstructor(id, contacts, &item)) edit.items.push_back(std::move(item));
    }
    return edit;
}

NamedRecords LoadInstructorNames() {
    NamedRecords names;
    CInstructorTable instructors;
    instructors.SetFilter(1, CInstructorTable::kPropInstructorName);
    if (!instructors.Open()) return names;
    for (BOOL more = instructors.MoveFirst(); more; more = instructors.MoveNext())
        names.push_back({instructors.GetRecordID(), instructors.GetInstructorName()});
    return names;
}

// A record with course 0 does not count, so the search goes on past it to the next one.
BOOL IsInstructorOfSomeCourse(DWORD instructorID) {
    CCourseInstructorTable courseLinks;
    if (!courseLinks.Open(CCourseInstructorTable::kPropInstructorID)) return FALSE;
    SeekEqual(courseLinks, CCourseInstructorTable::kPropInstructorID, instructorID);
    for (BOOL more = courseLinks.MoveFirst(); more; more = courseLinks.MoveNext())
        if (courseLinks.GetCourseID() != 0) return TRUE;
    return FALSE;
}

InstructorItem NewInstructorItem() {
    InstructorItem item;
    item.InstructorName = LoadResString(kIdsNewInstructor);
    return item;
}

void RemoveInstructor(InstructorEdit& edit, int index) {
    if (index < 0 || index >= static_cast<int>(edit.items.size())) return;
    // The identifier has to be read before erase destroys the item.
    edit.deleted.push_back(edit.items[static_cast<std::size_t>(index)].RecordID);
    edit.items.erase(edit.items.begin() + index);
}

CString OfficeHoursText(const MeetingTimeItems& hours, const TimeFormat& format) {
    if (hours.empty()) return {};
    CString text = LoadResString(kIdsOfficeHoursPrefix);
    for (const MeetingTimeItem& hour : hours) text += FormatMeetingTime(hour, format) + CString(u"\r\n");
    return text;
}

InstructorSaveResult SaveInstructors(InstructorEdit& edit, pim::CPimApplication* contacts,
                                     const TimeFormat& format) {
    InstructorSaveResult result;
    CWriteScope scope;
    // Gives up the tables' changes and returns the result with saved still FALSE; contacts counted
    // so far stay in it.
    auto fail = [&] {
        scope.Abandon();
        return result;
    };
    // Removals must come first. If instructor 7 is removed from course 3 and picked again, 7 is in
    // both lists: its old link is deleted here and LinkToCourse then adds a new one. The other way
    // round, the link would be found, kept and then deleted. The call with owner 0 and no hours
    // passes only the office hours to delete.
    if (!DeleteRemoved(edit) || !SaveMeetingTimes(0, {}, edit.deletedOfficeHours)) return fail();
    CInstructorTable instructors;
    if (!instructors.Open()) return fail();
    for (InstructorItem& item : edit.items) {
        if (!SaveOne(instructors, edit.courseID, item, contacts, format, &result.contactsNotWritten))
            return fail();
    }
    instructors.Close();
    result.saved = scope.Commit() ? TRUE : FALSE;
    return result;
}
