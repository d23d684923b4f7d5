// The upgrade library's one export: moves a database of the earlier version, kept in the device's
// object store and tied together by object identifiers, into the current tables of the database volume,
// tied together by record identifiers.
#pragma once

extern "C" {

// Copies every old table found in the object store into its current counterpart, translating the
// references between records, and deletes the old tables. The grading policies and their grades, the
// grade scale, the view tabs, the application state and the past-GPA record of the old tables replace
// the current ones. A reference to a record that was not copied becomes 0, except that a course's
// building becomes all bits set, and that the owner of a time slot, the chosen course and coursework
// type of the application state and the linked record of an Outlook link keep their old value. Copies
// always get new record identifiers. Does nothing when the old buildings table does not exist (nothing to
// upgrade, or already upgraded) or when the database itself lives in the object store. All of it is one
// transaction of the store. Always 1.
int UpgradeDatabase();
}
