// Creation, seeding, upgrade and removal of the database, and the library's self-registration entry
// points that the package installer calls.
#pragma once

extern "C" {

// Creates every missing table and the record-identifier counter in the volume at the database path,
// brings existing tables up to date (type, sort orders), seeds empty tables with their defaults (the
// application state, four view tabs, the twelve-grade scale, the past-GPA record), names an unnamed
// grade scale, gives every course-order record its semester, and runs the upgrade library once when it
// is installed (the library file is deleted afterwards). Safe on an existing database: it only adds what
// is missing. All of it is one transaction of the store, so a crash leaves the database as it was.
// Leaves the shared mount unmounted; a caller that goes on using tables mounts it again. A database
// that cannot be used (CheckDatabase says kUnusable, or the mount fails) is left untouched and the
// reason is shown once through the message hook. Always 1.
int CreateDatabase();

// Deletes every table that opens, unmounts the shared mount and deletes the volume file (and its
// rollback journal) at the database path. Only a volume of this system is deleted: any other file
// there (another program's, an empty one, a damaged volume) is left in place and named in a message
// through the message hook, as is a volume that could not be deleted. Always 1.
int DeleteDatabase();

// Self-registration: CreateDatabase. 0 on success; SELFREG_E_CLASS (0x80040201) when the database
// was refused, so the installer does not report a database it could not make.
int DllRegisterServer();

// Asked by the installer before a removal changes anything: 0 when DllUnregisterServer would delete the
// database (a volume of this system, or none at the path); SELFREG_E_CLASS, after naming the file and
// the reason through the message hook, when it would leave a file in place. Changes nothing.
int DllCanUnregisterServer();

// Self-unregistration: deletes the Today item's registry key, then DeleteDatabase. 0 on success;
// SELFREG_E_CLASS when a file at the database path was left in place.
int DllUnregisterServer();
}
