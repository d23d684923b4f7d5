/*
 * Turns weekly time slots into text and moves them between memory and CTimeTable records.
 * Formatting walks the locale pattern once from left to right: quoted text is copied, runs of
 * pattern letters become numbers, a/A becomes the morning or afternoon marker, and other
 * characters pass through. The range and office-hours texts are built on that same formatter, so a
 * change to it shows in both. Loading seeks one owner's records by their foreign record ID, while
 * saving finds records by their own identifiers, deletions before items.
 */
#include "courses/MeetingTime.h"

#include "DateTime.h"
#include "TermwiseData.h"

namespace {

// Indexed by the bit number in Days, so the order must stay Sunday to Saturday.
constexpr const char16_t* kDayNames[] = {u"Su", u"M", u"Tu", u"W", u"Th", u"F", u"Sa"};

// The number `value` with at least `width` digits.
CString Digits(int value, int width) {
    // Pads with zeros but does not cut: 7 at width 2 gives "07", while 123 stays "123".
    CString text = CString::FormatText(u"%d", value);
    while (text.GetLength() < width) text = u"0" + text;
    return text;
}

// The length of the run of `c` starting at `i` of `pattern`.
int RunLength(const CString& pattern, int i) {
    // Starts at 1 because the character at `i` counts itself, so a caller that advances by the run
    // makes progress. In "hh:mm" the run at 0 is 2.
    int n = 1;
    while (i + n < pattern.GetLength() && pattern[i + n] == pattern[i]) ++n;
    return n;
}

// Looks through the whole pattern before any hour is written, since the marker may come after the
// h it affects. Letters in quotes do not count; a doubled quote flips `quoted` twice and leaves it
// as it was.
bool HasAmPm(const CString& pattern) {
    bool quoted = false;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        if (pattern[i] == u'\'')
            quoted = !quoted;
        else if (!quoted && (pattern[i] == u'a' || pattern[i] == u'A'))
            return true;
    }
    return false;
}

// Appends the quoted text starting after the quote at `i`; returns the index after the closing quote.
int AppendQuoted(const CString& pattern, int i, CString& out) {
    ++i;
    while (i < pattern.GetLength()) {
        if (pattern[i] != u'\'') {
            out += pattern[i++];
            continue;
        }
        // Two quotes in a row inside quotes stand for one quote.
        if (i + 1 < pattern.GetLength() && pattern[i + 1] == u'\'') {
            out += u'\'';
            i += 2;
            continue;
        }
        return i + 1;
    }
    // An unclosed quote takes the rest of the pattern; the index returned is then the pattern's
    // length, which ends the caller's loop.
    return i;
}

// Expects `table` to be opened on kPropForeignRecordID, the property sought here. The caller then
// walks the owner's records with MoveFirst and MoveNext.
void SeekOwner(CTimeTable& table, DWORD ownerID) {
    CCeDBProp seek(CTimeTable::kPropForeignRecordID, CCeDBProp::Type_ULong);
    seek.SetULong(ownerID);
    table.SetSeekValue(&seek, CDataTable::SeekEqual);
}

}  // namespace

CString FormatTimeOfDay(double time, const TimeFormat& format) {
    datetime::DateParts parts;
    datetime::ToParts(datetime::TimePart(time), &parts);
    // TimePart rounds to whole seconds; a time just before midnight reads as the next midnight.
    const bool twelveHour = HasAmPm(format.pattern);
    const CString& pattern = format.pattern;
    CString out;
    int i = 0;
    while (i < pattern.GetLength()) {
        const char16_t c = pattern[i];
        if (c == u'\'') {
            // '' outside quotes is one quote.
            if (i + 1 < pattern.GetLength() && pattern[i + 1] == u'\'') {
                out += u'\'';
                i += 2;
            } else {
                i = AppendQuoted(pattern, i, out);
            }
            continue;
        }
        const int run = RunLength(pattern, i);
        switch (c) {
            case u'h': {
                // h follows the twelve-hour clock only when the pattern has a marker: hour 0 and
                // hour 12 both give 12, and 13 gives 1. Without a marker it writes the same as H.
                const int hour = twelveHour ? (parts.hour % 12 == 0 ? 12 : parts.hour % 12) : parts.hour;
                out += Digits(hour, run >= 2 ? 2 : 1);
                break;
            }
            case u'H':
                out += Digits(parts.hour, run >= 2 ? 2 : 1);
                break;
            case u'm':
                out += Digits(parts.minute, run >= 2 ? 2 : 1);
                break;
            case u's':
                out += Digits(parts.second, run >= 2 ? 2 : 1);
                break;
            case u'z':
                out += run >= 3 ? CString(u"000") : CString(u"0");
                break;
            case u't':
                break;  // the time zone: a time of day alone has none
            case u'A':
            case u'a': {
                // "AP", "A" upper case, "ap", "a" lower case; a following P/p belongs to the marker.
                CString marker = parts.hour < 12 ? format.am : format.pm;
                if (c == u'a')
                    marker.MakeLower();
                else
                    marker.MakeUpper();
                out += marker;
                i += (i + 1 < pattern.GetLength() && (pattern[i + 1] == u'P' || pattern[i + 1] == u'p')) ? 2
                                                                                                         : 1;
                continue;
            }
            default:
                // Separators and letters without a meaning here are copied as a whole run,
                // matching the advance by `run` below.
                out += CString(std::u16string(static_cast<std::size_t>(run), c));
                break;
        }
        i += run;
    }
    return out;
}

CString FormatDays(WORD days) {
    CString text;
    for (int bit = 0; bit < 7; ++bit) {
        // 20 is 4 + 16, so bits 2 and 4 are set and the text is "TuTh".
        if (days & (1u << bit)) text += kDayNames[bit];
    }
    return text;
}

CString FormatTimeRange(const MeetingTimeItem& item, const TimeFormat& format) {
    return CString::FormatText(u"%s - %s", FormatTimeOfDay(item.Start, format),
                               FormatTimeOfDay(item.End, format));
}

CString FormatMeetingTime(const MeetingTimeItem& item, const TimeFormat& format) {
    return CString::FormatText(u"%s - %s on %s", FormatTimeOfDay(item.Start, format),
                               FormatTimeOfDay(item.End, format), FormatDays(item.Days));
}

MeetingTimeItem NewMeetingTimeItem() {
    MeetingTimeItem item;
    // SaveMeetingTimes takes kAllBits, like 0, for an item without a record and creates one.
    item.RecordID = kAllBits;
    datetime::TimeFromParts(10, 0, 0, &item.Start);
    datetime::TimeFromParts(10, 50, 0, &item.End);
    return item;
}

MeetingTimeItems LoadMeetingTimes(DWORD ownerID) {
    MeetingTimeItems items;
    CTimeTable times;
    if (!times.Open(CTimeTable::kPropForeignRecordID)) return items;
    SeekOwner(times, ownerID);
    // The braces fill MeetingTimeItem by position, so the getters must follow the order of its
    // fields.
    for (BOOL more = times.MoveFirst(); more; more = times.MoveNext())
        items.push_back(
            {times.GetRecordID(), times.GetDayOfWeek(), times.GetStartTime(), times.GetEndTime()});
    return items;
}

BOOL SaveMeetingTimes(DWORD ownerID, const MeetingTimeItems& items, const std::vector<DWORD>& deleted) {
    CTimeTable times;
    if (!times.Open()) return FALSE;
    // Deleting first means that an item whose identifier is also in `deleted` is no longer found
    // below and gets a new record.
    for (DWORD id : deleted) {
        if (times.MoveToRecord(id)) times.DeleteRecord();
    }
    for (const MeetingTimeItem& item : items) {
        // A record that vanished meanwhile is made anew rather than written over whatever the cursor
        // stands on.
        const bool stored =
            item.RecordID != 0 && item.RecordID != kAllBits && times.MoveToRecord(item.RecordID);
        if (!stored) {
            if (!times.NewRecord()) return FALSE;
            // The owner is set on new records only; an overwritten record keeps the owner it has.
            times.SetForeignRecordID(ownerID);
        }
        times.SetDayOfWeek(item.Days);
        times.SetStartTime(item.Start);
        times.SetEndTime(item.End);
        if (!times.UpdateRecord()) return FALSE;
    }
    return TRUE;
}
