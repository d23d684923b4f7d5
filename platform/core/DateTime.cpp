/*
 * Converts between calendar parts, C library moments and the double date form by way of one linear
 * count of whole seconds since the zero date. ToLinearSeconds rounds and range-checks, and
 * FromLinearSeconds turns the count back into a double; most functions here are a floor division
 * by the day length between the two. DaysFromCivil and CivilFromDays link day counts to the
 * calendar. Results go through pointers that are written only on success.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdint>

namespace datetime {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Plain division rounds towards zero, which would put times before the zero date on the wrong day:
// -64800 / 86400 is 0, but the day is -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // The Gregorian calendar repeats every 400 years, or 146097 days; the shift by 399 makes
    // negative years round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month, counted from March: April is month 1 and gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, using the same March-based years and 400-year eras.
void CivilFromDays(std::int64_t z, int* year, int* month, int* day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    *month = static_cast<int>(m);
    *day = static_cast<int>(d);
}

// Works out to -25569. The two limits below use it, so it must stay defined before them.
const std::int64_t kZeroDay = DaysFromCivil(1899, 12, 30);
const std::int64_t kFirstSecond = (DaysFromCivil(100, 1, 1) - kZeroDay) * kSecondsPerDay;
const std::int64_t kLastSecond = (DaysFromCivil(9999, 12, 31) - kZeroDay + 1) * kSecondsPerDay - 1;

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Seconds since the zero date on one straight time line. The whole part of a negative date counts
// days backwards but its fraction adds time forwards, so the two parts are taken apart first.
bool ToLinearSeconds(double date, std::int64_t* seconds) {
    // A coarse check with a day to spare on each side keeps the cast below from overflowing; the
    // exact limits are tested on the rounded seconds.
    if (!std::isfinite(date) || date < kMinDate - 1 || date > kMaxDate + 1) return false;
    // For -1.25 the whole part is -1 and the fraction 0.25, giving -86400 + 21600 = -64800
    // seconds.
    const double whole = std::trunc(date);
    const double fraction = std::fabs(date - whole);
    const std::int64_t s = static_cast<std::int64_t>(whole) * kSecondsPerDay +
                           std::llround(fraction * static_cast<double>(kSecondsPerDay));
    if (s < kFirstSecond || s > kLastSecond) return false;
    *seconds = s;
    return true;
}

// Before the zero date the time is subtracted, as the date form wants: -64800 is day -1 plus 21600
// seconds, so the result is -1 - 0.25 = -1.25.
double FromLinearSeconds(std::int64_t seconds) {
    const std::int64_t day = FloorDiv(seconds, kSecondsPerDay);
    const double time = static_cast<double>(seconds - day * kSecondsPerDay) / kSecondsPerDay;
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

}  // namespace

bool IsValid(double date) {
    std::int64_t seconds;
    return ToLinearSeconds(date, &seconds);
}

bool FromParts(const DateParts& p, double* date) {
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12) return false;
    // The month was checked just above, and must be, because DaysInMonth uses it as an array
    // index.
    if (p.day < 1 || p.day > DaysInMonth(p.year, p.month)) return false;
    if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59) {
        return false;
    }
    const std::int64_t day =
        DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - kZeroDay;
    *date = FromLinearSeconds(day * kSecondsPerDay + p.hour * 3600 + p.minute * 60 + p.second);
    return true;
}

bool ToParts(double date, DateParts* parts) {
    std::int64_t seconds;
    if (!ToLinearSeconds(date, &seconds)) return false;
    const std::int64_t day = FloorDiv(seconds, kSecondsPerDay);
    const int time = static_cast<int>(seconds - day * kSecondsPerDay);
    DateParts p;
    CivilFromDays(day + kZeroDay, &p.year, &p.month, &p.day);
    p.hour = time / 3600;
    p.minute = time / 60 % 60;
    p.second = time % 60;
    *parts = p;
    return true;
}

double DatePart(double date) {
    std::int64_t seconds;
    if (!ToLinearSeconds(date, &seconds)) return date;
    // The day is taken after rounding, so 0.99999999 gives 1.0, and -0.5 gives 0.0.
    return static_cast<double>(FloorDiv(seconds, kSecondsPerDay));
}

double TimePart(double date) {
    std::int64_t seconds;
    if (!ToLinearSeconds(date, &seconds)) return 0.0;
    return FromLinearSeconds(seconds - FloorDiv(seconds, kSecondsPerDay) * kSecondsPerDay);
}

bool TimeFromParts(int hour, int minute, int second, double* time) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
    *time = FromLinearSeconds(hour * 3600 + minute * 60 + second);
    return true;
}

int Weekday(double date) {
    std::int64_t seconds;
    if (!ToLinearSeconds(date, &seconds)) return -1;
    // The zero date, 30 December 1899, was a Saturday.
    const std::int64_t day = FloorDiv(seconds, kSecondsPerDay);
    // The second + 7 is for negative remainders: day -8 gives -2 % 7 = -2, then 5, a Friday.
    return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

bool FromTime(std::time_t moment, double* date) {
    std::tm local{};
    if (!localtime_r(&moment, &local)) return false;
    DateParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    p.hour = local.tm_hour;
    p.minute = local.tm_min;
    p.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as the second before it
    return FromParts(p, date);
}

bool ToTime(double date, std::time_t* moment) {
    DateParts p;
    if (!ToParts(date, &p)) return false;
    std::tm local{};
    local.tm_year = p.year - 1900;
    local.tm_mon = p.month - 1;
    local.tm_mday = p.day;
    local.tm_hour = p.hour;
    local.tm_min = p.minute;
    local.tm_sec = p.second;
    // Lets the C library decide whether daylight-saving time applies at that moment.
    local.tm_isdst = -1;
    // mktime's -1 is also a real moment (one second before 1970), so success shows in tm_wday instead.
    local.tm_wday = -1;
    const std::time_t t = std::mktime(&local);
    if (local.tm_wday < 0) return false;
    *moment = t;
    return true;
}

double Now() {
    double date = 0.0;
    FromTime(std::time(nullptr), &date);
    return date;
}

}  // namespace datetime
