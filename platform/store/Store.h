// Volume-level operations of the property-database store: mounting volume files and creating,
// finding, describing, changing, deleting and listing the databases inside them.
//
// A volume is one SQLite file; the all-zero identity is the device's object store, the file
// device::ObjectStoreFile(), opened on first use and never unmounted. Every function here is durable
// when it returns (or joins the open CWriteScope), fails by its result and leaves the reason in
// store::LastError().
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CString.h"
#include "CeDBProp.h"
#include "StoreError.h"
#include "Types.h"

namespace store {

inline constexpr int kMaxSortOrders = 4;
inline constexpr int kMaxNameLength = 31;
// How long an operation waits for another process that holds the file before failing with kBusy.
inline constexpr int kBusyTimeoutMs = 5000;

// Mounts the volume file at `path`, creating an empty volume when no file is there (an existing empty
// file counts as an empty volume too). Mounting a file that is already mounted in this process counts
// one more mount of it and gives the same identity. Returns true and the identity in *guid; on failure
// false, *guid is a nonzero identity that names no volume (so operations through it fail with
// kNotMounted) and the file is left byte for byte as it was: a file that is not a volume of this store
// (kNotAVolume), a damaged volume (kCorrupt), a missing folder (kNotFound), a file held too long by
// another process (kBusy).
bool MountVolume(const std::filesystem::path& path, CEGUID* guid);
// Looks at the file at `path` the way MountVolume checks it, reading only: nothing is created, written
// or rolled back. kNone when it is a volume of this store (also one whose hot journal the next mount
// rolls back); otherwise kNotFound (no file there), kNotAVolume (an empty file, a folder, another
// program's file), kCorrupt, kBusy or kIoError, with the detail in *why. Leaves LastError alone.
// The mount that opens a file next after a passing check does not check it a second time when it is the
// same file, unchanged since (same file, size and times, no journal beside it, and last changed before
// the check began); any other mount, and every later one, checks as always.
Error CheckVolumeFile(const std::filesystem::path& path, std::string* why);
// How many full checks of a volume file (integrity of every page) this process has run, by
// CheckVolumeFile and by the mounts.
std::uint64_t FullChecksRun();
// Takes back one mount of the volume; the last one closes the file (after the open CWriteScope ends,
// when one is open). False (kNotMounted) for an identity that is not mounted, and always for the object
// store, which stays open.
bool UnmountVolume(const CEGUID& guid);
// True when operations through the identity reach a volume (always for the object store when its file
// can be opened).
bool IsMounted(const CEGUID& guid);

// One database as described by the store.
struct DatabaseInfo {
    CEOID oid = 0;
    CString name;
    DWORD type = 0;
    DWORD numRecords = 0;
    DWORD size = 0;           // bytes the records take in the file, approximately
    double lastModified = 0;  // automation date, local time, of the last change to it or its records
    std::vector<CCeDBProp> sortOrders;  // identifier, type and flags each
};

// Creates a database; returns its object identifier, 0 on failure (kExists for a name taken in the
// volume, names compare ignoring ASCII case; kInvalidArgument for an empty name or one longer than 31
// units, more than four sort orders or an unknown type code).
CEOID CreateDatabase(const CEGUID& volume, const CString& name, DWORD type, int sortCount,
                     const CCeDBProp* sorts);
// Object identifier of the database of that name, 0 (kNotFound) when there is none.
CEOID FindDatabase(const CEGUID& volume, const CString& name);
// Deletes the database and all its records. Cursors still open on it then find no records.
bool DeleteDatabase(const CEGUID& volume, CEOID database);
bool GetDatabaseInfo(const CEGUID& volume, CEOID database, DatabaseInfo* info);

// What SetDatabaseInfo changes: any combination of the three.
enum InfoField : unsigned { kInfoName = 1, kInfoType = 2, kInfoSortOrders = 4 };
// Changes the named fields in one transaction. New sort orders rebuild every record's keys; cursors
// already open keep the order they were opened in until reopened.
bool SetDatabaseInfo(const CEGUID& volume, CEOID database, unsigned fields, const CString& name, DWORD type,
                     int sortCount, const CCeDBProp* sorts);

// Enumeration of a volume's databases in object-identifier order, whose type equals the filter (every
// type for 0). Begin returns a handle (never 0 nor kAllBits) or kAllBits when the volume is not there;
// Next the next object identifier, 0 when none is left; End releases the handle.
std::uint64_t BeginEnumeration(const CEGUID& volume, DWORD typeFilter);
CEOID NextDatabase(std::uint64_t handle);
void EndEnumeration(std::uint64_t handle);

// The SQLite file name behind a mounted identity (the object store's for all zero); empty when none.
std::filesystem::path VolumePath(const CEGUID& volume);

}  // namespace store
