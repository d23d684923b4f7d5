// Shared vocabulary of the personal-information store: item kinds, failure reasons and the fields each
// kind of item holds. The store stands in for the handheld's task list, calendar and contacts.
#pragma once

#include <string>

#include "CString.h"
#include "Types.h"

namespace pim {

// The numbers are those of the link rows (COutlookTable::OlItemType), so a row's type converts as is.
enum class ItemType : WORD {
    kAppointment = 1,
    kContact = 2,
    kTask = 3,
};

enum class Status {
    kOk,
    kNotLoggedOn,      // the application is not logged on (never was, failed to, or logged off)
    kNotFound,         // no item with that identifier (never made, or its file was removed)
    kWrongType,        // the item exists but is of another kind than asked for
    kInvalidArgument,  // a value the item cannot hold (an invalid date, an end before the start)
    kDamaged,          // an item file or the identifier counter cannot be read exactly; left untouched
    kBusy,             // another process held the store's lock for longer than the bounded wait
    kIoError,          // the pim folder or a file in it could not be made, read or written
    kExhausted,        // every 32-bit identifier has been handed out
};

// "OK", "NOT_LOGGED_ON", "NOT_FOUND", "WRONG_TYPE", "INVALID_ARGUMENT", "DAMAGED", "BUSY", "IO_ERROR",
// "EXHAUSTED".
const char* StatusName(Status status);

// A failure's reason and one message naming the file and what is wrong with it.
struct Error {
    Status status = Status::kOk;
    std::string message;
};

// Fields of a task. The due date is an automation date (DateTime.h); without one the task has none.
struct TaskFields {
    std::string uid;  // the iCalendar UID, made once when the item is created
    CString subject;
    CString body;
    CString categories;
    bool hasDueDate = false;
    double dueDate = 0.0;
    bool complete = false;
};

// Fields of an appointment. Start and end are automation dates; an all-day appointment covers the days
// from the start's day to the end's day, both included (start = end: one day).
struct AppointmentFields {
    std::string uid;
    CString subject;
    CString body;
    CString categories;
    double start = 0.0;
    double end = 0.0;
    bool allDayEvent = false;
};

// Fields of a contact: the file-as name (vCard FN), the last name (family part of N), the first e-mail
// address, the office location (extended part of the work address), the business telephone number
// and the notes.
struct ContactFields {
    std::string uid;
    CString fileAs;
    CString lastName;
    CString email1Address;
    CString officeLocation;
    CString businessTelephoneNumber;
    CString body;
};

}  // namespace pim
