// What the Today item lists: the settings of its registry key and the coursework falling due. No
// window code here, so the walk is the same for the item, its tests and its benchmark.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"

namespace today {

// The item's key under HKEY_LOCAL_MACHINE.
inline constexpr const char16_t* kItemKey = u"Software\\Microsoft\\Today\\Items\\Termwise";

// One line of the item.
struct DueRow {
    CString name;    // coursework name
    CString course;  // its course's name
    double due = 0;  // due date and time
    friend bool operator==(const DueRow&, const DueRow&) = default;
};

struct TodaySettings {
    DWORD showPastDue = 1;  // nonzero: list uncompleted coursework whose due day has passed
    DWORD daysToShow = 1;   // days after today that are still listed
};

// "ShowPastDue" and "DaysToShow" of the item key. A missing key, a missing value or a value of the
// other type gives that value's default (1 and 1). *keyOpened (when given) tells whether the key exists.
TodaySettings ReadTodaySettings(bool* keyOpened = nullptr);

// Writes both values into the item key when it exists; false (nothing written) when it does not or the
// registry cannot be written.
bool WriteTodaySettings(const TodaySettings& settings);

// The coursework due from the start (today 00:00 without past-due, else the first record) up to and
// including the day today + daysToShow, in due-date order: not completed (below 100 percent), with a
// name, of a course that exists. `today` is a whole day (automation date). Empty when the table cannot
// be opened.
std::vector<DueRow> CollectDueRows(const TodaySettings& settings, double today);

// The number in the days edit: at most the first 9 characters are read and the first non-digit ends the
// number; 0 when it starts with none.
DWORD ParseDays(const CString& text);

}  // namespace today
