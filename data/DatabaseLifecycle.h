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
// Leaves the shared mount unmounted; a caller that goes on using tables mounts it again. Always 1.
int CreateDatabase();

// Deletes every table that opens, unmounts the shared mount and deletes the volume file at the database
// path. Always 1.
int DeleteDatabase();

// Self-registration: CreateDatabase. Always 0 (success).
int DllRegisterServer();

// Self-unregistration: deletes the Today item's registry key, then DeleteDatabase. Always 0 (success).
int DllUnregisterServer();
}
