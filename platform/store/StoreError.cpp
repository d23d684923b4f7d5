/*
 * Keeps one error code and one message text per thread, so a failure on one thread is not seen by
 * another. SetError and ClearError change both together; LastError and LastErrorMessage only read
 * them, so the reason stays until the next set or clear.
 */
#include "StoreError.h"

#include <algorithm>
#include <cstring>

namespace store {

namespace {
// Trivially destructible on purpose: the process-wide mount unmounts during static destruction, after
// the main thread's thread-local objects with destructors are already gone.
thread_local Error t_error = Error::kNone;
thread_local char t_message[512] = "";
}  // namespace

Error LastError() {
    return t_error;
}
std::string LastErrorMessage() {
    return t_message;
}

void SetError(Error error, std::string message) {
    t_error = error;
    // Leaves room for the closing zero in the 512-byte buffer: a message of 600 bytes is cut to
    // its first 511.
    const std::size_t length = std::min(message.size(), sizeof t_message - 1);
    std::memcpy(t_message, message.data(), length);
    t_message[length] = '\0';
}

void ClearError() {
    t_error = Error::kNone;
    t_message[0] = '\0';
}

const char* ErrorName(Error error) {
    switch (error) {
        case Error::kNone:
            return "NONE";
        case Error::kNotFound:
            return "NOT_FOUND";
        case Error::kExists:
            return "EXISTS";
        case Error::kInvalidArgument:
            return "INVALID_ARGUMENT";
        case Error::kNotOpen:
            return "NOT_OPEN";
        case Error::kNoCurrentRecord:
            return "NO_CURRENT_RECORD";
        case Error::kNotMounted:
            return "NOT_MOUNTED";
        case Error::kBusy:
            return "BUSY";
        case Error::kIoError:
            return "IO_ERROR";
        case Error::kDiskFull:
            return "DISK_FULL";
        case Error::kReadOnly:
            return "READ_ONLY";
        case Error::kNotAVolume:
            return "NOT_A_VOLUME";
        case Error::kCorrupt:
            return "CORRUPT";
        case Error::kExhausted:
            return "EXHAUSTED";
        case Error::kInternal:
            return "INTERNAL";
    }
    // Reached only by a value that is no enumerator, as each enumerator returns above.
    return "?";
}

}  // namespace store
