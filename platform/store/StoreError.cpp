#include "StoreError.h"

namespace store {

namespace {
thread_local Error t_error = Error::kNone;
thread_local std::string t_message;
}  // namespace

Error LastError() { return t_error; }
const std::string& LastErrorMessage() { return t_message; }

void SetError(Error error, std::string message) {
    t_error = error;
    t_message = std::move(message);
}

void ClearError() {
    t_error = Error::kNone;
    t_message.clear();
}

const char* ErrorName(Error error) {
    switch (error) {
        case Error::kNone: return "NONE";
        case Error::kNotFound: return "NOT_FOUND";
        case Error::kExists: return "EXISTS";
        case Error::kInvalidArgument: return "INVALID_ARGUMENT";
        case Error::kNotOpen: return "NOT_OPEN";
        case Error::kNoCurrentRecord: return "NO_CURRENT_RECORD";
        case Error::kNotMounted: return "NOT_MOUNTED";
        case Error::kBusy: return "BUSY";
        case Error::kIoError: return "IO_ERROR";
        case Error::kDiskFull: return "DISK_FULL";
        case Error::kReadOnly: return "READ_ONLY";
        case Error::kNotAVolume: return "NOT_A_VOLUME";
        case Error::kCorrupt: return "CORRUPT";
        case Error::kExhausted: return "EXHAUSTED";
        case Error::kInternal: return "INTERNAL";
    }
    return "?";
}

}  // namespace store
