/*
 * Reads and writes the item's two settings and turns them into the list of coursework to show.
 * CollectDueRows walks the coursework table in due-date order, which lets it start at a sought
 * date and stop at the first record past the last day. Course names come from a cache that lives
 * for one walk, so a renamed course shows up at the next one.
 */
#include "DueList.h"

#include <cmath>
#include <unordered_map>

#include "CourseTables.h"
#include "DateTime.h"
#include "GradingTables.h"
#include "Registry.h"

namespace today {

namespace {

// A value that is missing or of the other type keeps the default given.
DWORD ReadNumberOr(const registry::Key& key, const char16_t* name, DWORD fallback) {
    std::uint32_t value = fallback;
    return registry::ReadNumber(key, name, &value) ? value : fallback;
}

// Course names of one walk: each course is looked up once, however much of its coursework is listed.
class CourseNames {
  public:
    // An empty name is cached too, so a missing course is also looked up once. The reference stays
    // valid while further names are added, because unordered_map does not move its elements.
    const CString& Get(DWORD courseID) {
        auto found = m_names.find(courseID);
        if (found != m_names.end()) return found->second;
        return m_names.emplace(courseID, CCourseTable::GetCourseNameFromID(courseID)).first->second;
    }

  private:
    std::unordered_map<DWORD, CString> m_names;
};

}  // namespace

TodaySettings ReadTodaySettings(bool* keyOpened) {
    TodaySettings settings;
    registry::Key key;
    const bool opened = registry::OpenKey(registry::Hive::kLocalMachine, kItemKey, &key);
    if (keyOpened) *keyOpened = opened;
    if (!opened) return settings;
    settings.showPastDue = ReadNumberOr(key, u"ShowPastDue", settings.showPastDue);
    settings.daysToShow = ReadNumberOr(key, u"DaysToShow", settings.daysToShow);
    return settings;
}

bool WriteTodaySettings(const TodaySettings& settings) {
    registry::Key key;
    if (!registry::OpenKey(registry::Hive::kLocalMachine, kItemKey, &key)) return false;
    return registry::WriteNumber(key, u"DaysToShow", settings.daysToShow) &&
           registry::WriteNumber(key, u"ShowPastDue", settings.showPastDue);
}

std::vector<DueRow> CollectDueRows(const TodaySettings& settings, double today) {
    std::vector<DueRow> rows;
    CCourseworkTable table;
    if (!table.Open(CCourseworkTable::kPropDueDate)) return rows;
    table.SetFilter(4, CCourseworkTable::kPropCourseID, CCourseworkTable::kPropCourseworkName,
                    CCourseworkTable::kPropCompleted, CCourseworkTable::kPropDueDate);
    CCeDBProp seek(CCourseworkTable::kPropDueDate, CCeDBProp::Type_Double);
    // With past-due off, the walk starts at the first record due today at 00:00 or later;
    // otherwise no seek value is set and it starts at the earliest.
    if (settings.showPastDue == 0) {
        seek.SetDouble(today);
        table.SetSeekValue(&seek, CDataTable::SeekGreaterOrEqual);
    }
    const double lastDay = today + static_cast<double>(settings.daysToShow);
    CourseNames courses;
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) {
        const double due = table.GetDueDate();
        // Only the day counts: with today 45000 and daysToShow 1, a due value of 45001.75 is
        // listed and 45002.0 ends the walk. Stopping is right because all later records are due no
        // earlier.
        if (datetime::DatePart(due) > lastDay) break;
        if (table.GetCompleted() >= 100) continue;
        CString name = table.GetCourseworkName();
        if (name.IsEmpty()) continue;
        const CString& course = courses.Get(table.GetCourseID());
        if (course.IsEmpty()) continue;
        rows.push_back(DueRow{std::move(name), course, due});
    }
    return rows;
}

DWORD ParseDays(const CString& text) {
    DWORD value = 0;
    // Nine digits give at most 999,999,999, which fits 32 bits; a tenth could overflow. "12a4"
    // gives 12.
    const int length = std::min(text.GetLength(), 9);
    for (int i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9') break;
        value = value * 10 + static_cast<DWORD>(c - u'0');
    }
    return value;
}

}  // namespace today
