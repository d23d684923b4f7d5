// Why the last store operation failed. The system's classes answer FALSE or 0; this keeps the reason
// so that tests and diagnostics can tell "no such record" from a broken or busy file.
#pragma once

#include <string>

namespace store {

enum class Error {
    kNone = 0,
    kNotFound,         // no such database, record or file (the platform's error 2)
    kExists,           // a database of that name is already in the volume
    kInvalidArgument,  // bad name, sort order count, type, or an unbound wrapper
    kNotOpen,          // record operation on a closed database
    kNoCurrentRecord,  // the cursor stands on no record
    kNotMounted,       // the volume behind the identity is not mounted (or its mount failed)
    kBusy,             // another process held the file longer than the busy timeout
    kIoError,          // the operating system failed a read, write or sync
    kDiskFull,
    kReadOnly,    // the file cannot be written
    kNotAVolume,  // the file is not a volume of this store (left unchanged)
    kCorrupt,     // the file is a volume but its contents are damaged
    kExhausted,   // no object identifier left in the volume
    kInternal,    // anything else SQLite reported
};

// The reason of the last store operation of this thread: kNone after a success.
Error LastError();
// A readable detail of the last failure (SQLite's message, the check that failed), empty after a success.
std::string LastErrorMessage();
// "NONE", "NOT_FOUND", ... for test output.
const char* ErrorName(Error error);

// Sets the reason; the store's own code calls these, tests may reset with ClearError.
void SetError(Error error, std::string message = {});
void ClearError();

}  // namespace store
