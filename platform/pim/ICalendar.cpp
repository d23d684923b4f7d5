/*
 * Turns tasks and appointments into iCalendar text and back, using libical for the syntax. The
 * formatters build one VTODO or VEVENT, add its properties and wrap it in a VCALENDAR; the parser
 * checks the text as a whole, finds its single item and hands it to the matching reader. A failure
 * returns false with the reason in *why, and the caller's text, type and fields are assigned only
 * on success. The all-day end is shifted by a day in both directions, so the two sides must change
 * together.
 */
#include "ICalendar.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "DateTime.h"
#include "TextForm.h"

namespace pim::detail {

namespace {

// Frees a component with everything attached to it, so only the root of a tree may be held this
// way.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// libical aborts on its own errors when they are fatal; a damaged file must fail, not end the process.
void MakeErrorsNonFatal() {
    // The setting is global to libical, so one call serves the whole process.
    static std::once_flag once;
    std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

bool Refuse(std::string* why, const char* reason) {
    *why = reason;
    return false;
}

// No zone is set, so the time is written as floating: the same wall-clock time wherever it is
// read. With dateOnly the time of day is dropped.
bool ToIcalTime(double date, bool dateOnly, icaltimetype* out) {
    datetime::DateParts parts;
    if (!datetime::ToParts(date, &parts)) return false;
    icaltimetype t = icaltime_null_time();
    t.year = parts.year;
    t.month = parts.month;
    t.day = parts.day;
    t.is_date = dateOnly ? 1 : 0;
    if (!dateOnly) {
        t.hour = parts.hour;
        t.minute = parts.minute;
        t.second = parts.second;
    }
    *out = t;
    return true;
}

// A due date at midnight is a plain date; any other keeps its time of day.
bool ToIcalMoment(double date, icaltimetype* out) {
    return ToIcalTime(date, datetime::TimePart(date) == 0.0, out);
}

bool FromIcalTime(icaltimetype t, double* date) {
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return false;
    // A time in UTC or a known zone is an instant and goes through time_t. A plain date or a
    // floating time has no instant, so its fields are taken as they stand, a date at midnight.
    if (!t.is_date && (icaltime_is_utc(t) || t.zone)) {
        return datetime::FromTime(icaltime_as_timet_with_zone(t, t.zone), date);
    }
    datetime::DateParts parts{t.year, t.month, t.day, 0, 0, 0};
    if (!t.is_date) parts.hour = t.hour, parts.minute = t.minute, parts.second = t.second;
    return datetime::FromParts(parts, date);
}

bool AddText(icalcomponent* item, icalproperty* (*make)(const char*), const CString& value, const char* name,
             std::string* why) {
    std::string utf8;
    if (!ToFileText(value, &utf8)) {
        *why = std::string(name) + " holds a control character";
        return false;
    }
    // An empty text adds no property, and TextOf reads a missing property back as empty. The item
    // takes ownership of the property.
    if (!utf8.empty()) icalcomponent_add_property(item, make(utf8.c_str()));
    return true;
}

// Categories are a comma-separated list, as the handheld's task list and calendar keep them; each
// becomes a CATEGORIES value of its own, so that no value holds a comma (libical writes a comma inside
// a category unescaped, which every reader would split).
bool AddCategories(icalcomponent* item, const CString& categories, std::string* why) {
    std::string utf8;
    if (!ToFileText(categories, &utf8)) return Refuse(why, "CATEGORIES holds a control character");
    std::size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop. For "Work, Home" (10 bytes) the
    // pieces are 0 to 4 and 5 to 10, then start is 11.
    while (start <= utf8.size()) {
        std::size_t end = utf8.find(',', start);
        if (end == std::string::npos) end = utf8.size();
        std::string one = utf8.substr(start, end - start);
        // For a blank piece find_first_not_of gives npos, which erases it all; the next line then
        // computes npos + 1 = 0, harmless on an empty string. So "Work, ,Home" gives two
        // categories.
        one.erase(0, one.find_first_not_of(" \t\n"));
        one.erase(one.find_last_not_of(" \t\n") + 1);
        if (!one.empty()) icalcomponent_add_property(item, icalproperty_new_categories(one.c_str()));
        start = end + 1;
    }
    return true;
}

// iCalendar requires UID and DTSTAMP in both kinds of item. DTSTAMP is the current time, so
// formatting the same fields twice can give different text.
Component NewItem(icalcomponent_kind kind, const std::string& uid) {
    MakeErrorsNonFatal();
    Component item(icalcomponent_new(kind));
    icalcomponent_add_property(item.get(), icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(
        item.get(),
        icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    return item;
}

std::string Wrap(Component item) {
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//Termwise//Personal information store//EN"));
    // The calendar now owns the item and frees it; without release() it would be freed twice.
    icalcomponent_add_component(calendar.get(), item.release());
    // The _r form returns memory the caller owns, so it is copied and then freed.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// The plain (unescaped) text of the first such property; empty when there is none.
std::string TextOf(icalcomponent* item, icalproperty_kind kind) {
    icalproperty* p = icalcomponent_get_first_property(item, kind);
    const icalvalue* v = p ? icalproperty_get_value(p) : nullptr;
    const char* plain = v && icalvalue_isa(v) == ICAL_TEXT_VALUE ? icalvalue_get_text(v) : nullptr;
    return plain ? plain : "";
}

// Joins the separate CATEGORIES values into one list again. AddCategories trims the spaces, so
// "Work,Home" comes back as "Work, Home".
std::string Categories(icalcomponent* item) {
    std::string out;
    for (icalproperty* p = icalcomponent_get_first_property(item, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(item, ICAL_CATEGORIES_PROPERTY)) {
        const char* value = icalproperty_get_categories(p);
        if (!value) continue;
        if (!out.empty()) out += ", ";
        out += value;
    }
    return out;
}

// The time of a date property, its TZID resolved against the calendar's own VTIMEZONE or libical's
// built-in zones. False when the property is missing or its time is not a valid date.
bool TimeOf(icalcomponent* item, icalproperty_kind kind, double* date, bool* isDate) {
    icalproperty* p = icalcomponent_get_first_property(item, kind);
    if (!p) return false;
    const icaltimetype t = icalproperty_get_datetime_with_component(p, item);
    // Set before the time is checked, so it means something only when the function returns true.
    if (isDate) *isDate = t.is_date != 0;
    return FromIcalTime(t, date);
}

// Fills a local copy first, so a refused task leaves the caller's fields untouched.
bool ReadTask(icalcomponent* item, TaskFields* task, std::string* why) {
    TaskFields read;
    read.uid = TextOf(item, ICAL_UID_PROPERTY);
    read.subject = CString::FromUtf8(TextOf(item, ICAL_SUMMARY_PROPERTY));
    read.body = CString::FromUtf8(TextOf(item, ICAL_DESCRIPTION_PROPERTY));
    read.categories = CString::FromUtf8(Categories(item));
    // A missing DUE is allowed, but one that cannot be read refuses the task rather than dropping
    // its date.
    if (icalcomponent_get_first_property(item, ICAL_DUE_PROPERTY)) {
        if (!TimeOf(item, ICAL_DUE_PROPERTY, &read.dueDate, nullptr))
            return Refuse(why, "has an invalid DUE");
        read.hasDueDate = true;
    }
    icalproperty* status = icalcomponent_get_first_property(item, ICAL_STATUS_PROPERTY);
    // Either sign is enough: a COMPLETED time marks the task done whatever its STATUS says.
    read.complete = (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
                    icalcomponent_get_first_property(item, ICAL_COMPLETED_PROPERTY);
    *task = std::move(read);
    return true;
}

bool ReadAppointment(icalcomponent* item, AppointmentFields* appointment, std::string* why) {
    AppointmentFields read;
    read.uid = TextOf(item, ICAL_UID_PROPERTY);
    read.subject = CString::FromUtf8(TextOf(item, ICAL_SUMMARY_PROPERTY));
    read.body = CString::FromUtf8(TextOf(item, ICAL_DESCRIPTION_PROPERTY));
    read.categories = CString::FromUtf8(Categories(item));
    bool allDay = false;
    // A DTSTART that is a date without a time is what makes the entry all-day.
    if (!TimeOf(item, ICAL_DTSTART_PROPERTY, &read.start, &allDay)) {
        return Refuse(why, "has no valid DTSTART");
    }
    read.allDayEvent = allDay;
    // Without a DTEND the entry ends when it starts. An all-day DTSTART of 10 March with DTEND 13
    // March ends on 12 March; a DTEND of 10 March would give 9 March and is held at the start.
    read.end = read.start;
    if (icalcomponent_get_first_property(item, ICAL_DTEND_PROPERTY)) {
        if (!TimeOf(item, ICAL_DTEND_PROPERTY, &read.end, nullptr))
            return Refuse(why, "has an invalid DTEND");
        // An all-day end is the day after the last day.
        if (allDay) read.end = std::max(read.start, datetime::DatePart(read.end) - 1.0);
    }
    *appointment = std::move(read);
    return true;
}

}  // namespace

bool FormatTask(const TaskFields& task, std::string* text, std::string* why) {
    Component item = NewItem(ICAL_VTODO_COMPONENT, task.uid);
    if (!AddText(item.get(), icalproperty_new_summary, task.subject, "SUMMARY", why) ||
        !AddText(item.get(), icalproperty_new_description, task.body, "DESCRIPTION", why) ||
        !AddCategories(item.get(), task.categories, why)) {
        return false;
    }
    if (task.hasDueDate) {
        icaltimetype due;
        if (!ToIcalMoment(task.dueDate, &due)) return Refuse(why, "the due date is invalid");
        icalcomponent_add_property(item.get(), icalproperty_new_due(due));
    }
    icalcomponent_add_property(
        item.get(), icalproperty_new_status(task.complete ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
    if (task.complete) icalcomponent_add_property(item.get(), icalproperty_new_percentcomplete(100));
    *text = Wrap(std::move(item));
    return true;
}

bool FormatAppointment(const AppointmentFields& appointment, std::string* text, std::string* why) {
    const bool allDay = appointment.allDayEvent;
    icaltimetype start, end;
    if (!ToIcalTime(appointment.start, allDay, &start) || !ToIcalTime(appointment.end, allDay, &end)) {
        return Refuse(why, "the start or end is invalid");
    }
    // Compared after conversion, so for an all-day entry only the days count. An end equal to the
    // start is accepted.
    if (icaltime_compare(end, start) < 0) return Refuse(why, "the end lies before the start");
    // DTEND is exclusive: an entry for 10 to 12 March is written with 13 March. This must follow
    // the comparison, or an end one day before the start would pass as equal.
    if (allDay) icaltime_adjust(&end, 1, 0, 0, 0);
    Component item = NewItem(ICAL_VEVENT_COMPONENT, appointment.uid);
    if (!AddText(item.get(), icalproperty_new_summary, appointment.subject, "SUMMARY", why) ||
        !AddText(item.get(), icalproperty_new_description, appointment.body, "DESCRIPTION", why) ||
        !AddCategories(item.get(), appointment.categories, why)) {
        return false;
    }
    icalcomponent_add_property(item.get(), icalproperty_new_dtstart(start));
    icalcomponent_add_property(item.get(), icalproperty_new_dtend(end));
    // An all-day entry does not make the person busy, as a desktop calendar shows such days.
    if (allDay) icalcomponent_add_property(item.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    *text = Wrap(std::move(item));
    return true;
}

// Fills only the task or the appointment, as *type tells; the other is left as it was.
bool ParseCalendarItem(std::string_view text, ItemType* type, TaskFields* task,
                       AppointmentFields* appointment, std::string* why) {
    MakeErrorsNonFatal();
    // The parser takes a C string, so a NUL would silently cut off the rest of the text.
    if (text.find('\0') != std::string_view::npos || !IsValidUtf8(text)) {
        return Refuse(why, "is not valid UTF-8 text");
    }
    const std::string copy(text);
    Component root(icalparser_parse_string(copy.c_str()));
    // Several top-level objects come back under a root of another kind, so this check refuses them
    // too.
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        return Refuse(why, "is not one iCalendar object");
    }
    // libical keeps going past a bad line and records an error in the tree; without this count the
    // line would be lost unnoticed.
    if (icalcomponent_count_errors(root.get()) > 0) return Refuse(why, "holds lines libical cannot read");
    const int todos = icalcomponent_count_components(root.get(), ICAL_VTODO_COMPONENT);
    const int events = icalcomponent_count_components(root.get(), ICAL_VEVENT_COMPONENT);
    // Other components, such as a VTIMEZONE, are not counted and may be present.
    if (todos + events != 1) return Refuse(why, "does not hold exactly one task or appointment");
    if (todos == 1) {
        // The item stays attached to the root, where TimeOf can find the calendar's own time
        // zones.
        if (!ReadTask(icalcomponent_get_first_component(root.get(), ICAL_VTODO_COMPONENT), task, why))
            return false;
        *type = ItemType::kTask;
        return true;
    }
    if (!ReadAppointment(icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT), appointment,
                         why)) {
        return false;
    }
    *type = ItemType::kAppointment;
    return true;
}

}  // namespace pim::detail
