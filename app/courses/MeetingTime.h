// A weekly slot (a course's meeting time or an instructor's office hours) in memory, its text forms,
// and its loading and saving as CTimeTable records of one owner.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"

struct MeetingTimeItem {
    // The CTimeTable record; 0 while not stored, kAllBits while an editor creates the item.
    DWORD RecordID = 0;
    // Weekday bits: bit 0 Sunday ... bit 6 Saturday; higher bits mean nothing.
    WORD Days = 0;
    // Times of day on the zero date (0 <= t < 1).
    double Start = 0.0;
    double End = 0.0;

    friend bool operator==(const MeetingTimeItem&, const MeetingTimeItem&) = default;
};
using MeetingTimeItems = std::vector<MeetingTimeItem>;

// How the user's locale writes a time of day: a pattern in the letters Qt's QLocale::timeFormat uses
// (h, hh, H, HH, m, mm, s, ss, z, zzz, AP, A, ap, a, text in single quotes; t is left out) and the
// locale's texts for morning and afternoon. The widgets fill it from QLocale; the default is the
// C locale's short form.
struct TimeFormat {
    CString pattern = u"h:mm AP";
    CString am = u"AM";
    CString pm = u"PM";
};

// The time of day of `time` (its date part is ignored) written by `format`, to the second.
CString FormatTimeOfDay(double time, const TimeFormat& format);

// "Su", "M", "Tu", "W", "Th", "F", "Sa" for the set bits 0 to 6, without separators: 42 gives "MWF",
// 0 the empty text. Bits above 6 are ignored.
CString FormatDays(WORD days);
// "<start> - <end>".
CString FormatTimeRange(const MeetingTimeItem& item, const TimeFormat& format);
// "<start> - <end> on <days>", the office-hours text of a contact.
CString FormatMeetingTime(const MeetingTimeItem& item, const TimeFormat& format);

// The new item an owner hands its editor: no days, 10:00 to 10:50, RecordID kAllBits.
MeetingTimeItem NewMeetingTimeItem();

// The CTimeTable records whose ForeignRecordID is `ownerID`, in the table's order for that owner.
// Empty when there are none or the table cannot be opened.
MeetingTimeItems LoadMeetingTimes(DWORD ownerID);

// Deletes the stored records of `deleted` (identifiers not found are skipped), then writes `items` in
// order: an item with RecordID 0, or one whose record no longer exists, becomes a new record of
// `ownerID`; any other overwrites its own record. Never writes over another record. Call inside the
// caller's CWriteScope. FALSE when a record could not be written (the caller abandons its scope).
BOOL SaveMeetingTimes(DWORD ownerID, const MeetingTimeItems& items, const std::vector<DWORD>& deleted);
