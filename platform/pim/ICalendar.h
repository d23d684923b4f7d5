// Tasks and appointments as iCalendar text (RFC 5545), written and read through libical. Dates are
// the system's local automation dates, so they are written as floating times (no time zone): a date
// at midnight as a DATE value, any other as a DATE-TIME.
#pragma once

#include <string>
#include <string_view>

#include "PimTypes.h"

namespace pim::detail {

// Categories are a list separated by commas: each category, trimmed of spaces, is written as its own
// CATEGORIES value and read back joined with ", " ("History,Art" reads back as "History, Art").
//
// One VCALENDAR holding one VTODO: UID, DTSTAMP, SUMMARY, DESCRIPTION, CATEGORIES, DUE, STATUS (COMPLETED or
// NEEDS-ACTION) and PERCENT-COMPLETE 100 when complete. Empty texts and a missing due date are left out.
// False (and *text unchanged) when a text holds a control character other than a line break or tab, or the
// due date is invalid; *why says which.
bool FormatTask(const TaskFields& task, std::string* text, std::string* why);

// One VCALENDAR holding one VEVENT. An all-day appointment has DTSTART the start's day and DTEND the
// day after the end's day (the end is exclusive in iCalendar); any other has both as DATE-TIME. False
// for an invalid date, an end before the start, or a control character in a text.
bool FormatAppointment(const AppointmentFields& appointment, std::string* text, std::string* why);

// Reads a VCALENDAR holding exactly one VTODO or VEVENT, as written above or by another program.
// Sets *type and fills the matching fields (the other struct is unchanged). A time in UTC or with a
// known time zone is converted to local time; categories are joined with ", ". libical drops spaces at
// either end of a text value. False (all
// outputs unchanged) when libical cannot parse the text or reports an error in it, when it holds another
// number of items, when a VEVENT has no DTSTART, or a date is outside the automation date range.
bool ParseCalendarItem(std::string_view text, ItemType* type, TaskFields* task,
                       AppointmentFields* appointment, std::string* why);

}  // namespace pim::detail
