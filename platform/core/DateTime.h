// Date and time values in the automation date form: a double counting days since 30 December 1899
// 00:00 in local time, with the time of day as the fraction. Before the zero date the whole part counts
// days backwards while the fraction still adds time forward: -1.25 is 29 December 1899 06:00. A time of
// day alone is a value on the zero date (0 <= t < 1).
//
// Every conversion resolves to whole seconds, rounding to the nearest one, so 23:59:59.9999 reads as the
// next midnight rather than as 23:59:59 with a ragged fraction.
#pragma once

#include <ctime>

namespace datetime {

// Calendar parts of a local date and time: year 100..9999, month 1..12, day 1..31, hour 0..23,
// minute 0..59, second 0..59.
struct DateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateParts&, const DateParts&) = default;
};

// The range of valid dates: 1 January 100 to 31 December 9999 23:59:59.
inline constexpr double kMinDate = -657434.0;
inline constexpr double kMaxDate = 2958465.99999;

// True when the date is a number within [kMinDate, kMaxDate].
bool IsValid(double date);

// The date of the parts. False (and *date unchanged) when a part is out of its range or the day does
// not exist in that month (30 February, 29 February of a common year).
bool FromParts(const DateParts& parts, double* date);

// The calendar parts of the date. False (and *parts unchanged) when the date is not valid.
bool ToParts(double date, DateParts* parts);

// The day part: the same day at 00:00 (-1.25 gives -1.0, 45000.75 gives 45000.0). An invalid date is
// returned unchanged.
double DatePart(double date);

// The time-of-day part on the zero date (0 <= result < 1): -1.25 and 0.25 both give 0.25. An invalid
// date gives 0.
double TimePart(double date);

// The time of day on the zero date; false when a part is out of range.
bool TimeFromParts(int hour, int minute, int second, double* time);

// Day of the week: 0 Sunday, 1 Monday, ... 6 Saturday (so `1 << Weekday(d)` is the weekday bit of a
// meeting time). -1 for an invalid date.
int Weekday(double date);

// The local date and time of a moment, as the C library's local time (TZ) gives it, so daylight-saving
// changes are applied for that moment. False when the moment is outside the valid range.
bool FromTime(std::time_t moment, double* date);

// The moment of a local date and time (mktime with the daylight-saving flag left to the C library).
// A wall-clock time skipped by a daylight-saving change resolves as the C library does (glibc moves it
// forward by the gap: 02:30 on a spring-forward day is 03:30); a repeated hour gives one of its two
// moments. False for an invalid date.
bool ToTime(double date, std::time_t* moment);

// The current local date and time, to the second.
double Now();

}  // namespace datetime
