/*
 * Checks the text forms of days and times with tables of cases, then the loading and saving of
 * slots against the tables of the AppTest fixture. The storage tests save slots for two owners, 7
 * and 8, so that a write reaching the wrong record would show up in the other owner's list. Each
 * save runs in a block with its own CWriteScope, and the results are read back after that block
 * has ended.
 */
#include "courses/MeetingTime.h"

#include <string>

#include <gtest/gtest.h>

#include "DateTime.h"
#include "TermwiseData.h"
#include "WriteScope.h"
#include "testing/AppTest.h"

namespace {

// Uses the same conversion as NewMeetingTimeItem, so the tests can compare times exactly instead
// of within a tolerance.
double Time(int hour, int minute, int second = 0) {
    double time = 0.0;
    datetime::TimeFromParts(hour, minute, second, &time);
    return time;
}

// One row of the table: the weekday bits and the text expected for them.
struct DaysCase {
    WORD days;
    const char* text;
};

class FormatDaysTest : public ::testing::TestWithParam<DaysCase> {};

TEST_P(FormatDaysTest, AbbreviationsOfSetBitsInWeekOrder) {
    EXPECT_EQ(FormatDays(GetParam().days).ToUtf8(), GetParam().text);
}

// 127 sets all seven bits and shows that the names are joined without separators. 0xFF80 sets bits
// 7 to 15 only and so gives no text; 0x80 | 2 keeps just bit 1, Monday.
INSTANTIATE_TEST_SUITE_P(Cases, FormatDaysTest,
                         ::testing::Values(DaysCase{0, ""}, DaysCase{42, "MWF"}, DaysCase{20, "TuTh"},
                                           DaysCase{127, "SuMTuWThFSa"}, DaysCase{1, "Su"},
                                           DaysCase{64, "Sa"},
                                           // Bits above 6 mean nothing.
                                           DaysCase{0xFF80, ""}, DaysCase{0x80 | 2, "M"}));

// One row of the table: a locale pattern, a time value and the text expected. The markers stay at
// TimeFormat's defaults, AM and PM.
struct TimeCase {
    const char* pattern;
    double time;
    const char* text;
};

class FormatTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatTimeTest, TimeOfDayInLocalePattern) {
    TimeFormat format;
    format.pattern = CString(GetParam().pattern);
    EXPECT_EQ(FormatTimeOfDay(GetParam().time, format).ToUtf8(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatTimeTest,
                         ::testing::Values(TimeCase{"h:mm AP", Time(10, 0), "10:00 AM"},
                                           TimeCase{"h:mm AP", Time(13, 5), "1:05 PM"},
                                           TimeCase{"h:mm AP", Time(0, 30), "12:30 AM"},
                                           TimeCase{"h:mm AP", Time(12, 0), "12:00 PM"},
                                           TimeCase{"HH:mm", Time(9, 7), "09:07"},
                                           TimeCase{"H:mm:ss", Time(23, 59, 58), "23:59:58"},
                                           TimeCase{"hh:mm ap", Time(15, 45), "03:45 pm"},
                                           TimeCase{"h 'h' mm", Time(8, 15), "8 h 15"},
                                           TimeCase{"HH.mm t", Time(18, 0), "18.00 "},
                                           // The date part of a value is ignored.
                                           TimeCase{"HH:mm", 45000.0 + Time(7, 30), "07:30"}));

TEST(MeetingTimeText, RangeAndOfficeHoursForms) {
    TimeFormat format;
    format.pattern = u"HH:mm";
    const MeetingTimeItem item{0, 42, Time(10, 0), Time(10, 50)};
    EXPECT_EQ(FormatTimeRange(item, format).ToUtf8(), "10:00 - 10:50");
    EXPECT_EQ(FormatMeetingTime(item, format).ToUtf8(), "10:00 - 10:50 on MWF");
    // An end before the start is written as it stands, and a slot without days still ends in "on
    // ".
    EXPECT_EQ(FormatMeetingTime({0, 0, Time(9, 0), Time(8, 0)}, format).ToUtf8(), "09:00 - 08:00 on ");
}

TEST(MeetingTimeText, NewItemIsTenToTenFiftyOnNoDay) {
    const MeetingTimeItem item = NewMeetingTimeItem();
    EXPECT_EQ(item.RecordID, kAllBits);
    EXPECT_EQ(item.Days, 0);
    // Exact equality holds because both sides come from TimeFromParts with the same arguments.
    EXPECT_EQ(item.Start, Time(10, 0));
    EXPECT_EQ(item.End, Time(10, 50));
    EXPECT_LT(item.End, 1.0) << "times lie on the zero date";
}

class MeetingTimeStoreTest : public AppTest {};

TEST_F(MeetingTimeStoreTest, SaveDeletesUpdatesAndAddsOnlyForItsOwner) {
    // RecordID 0 marks both slots as new, so the save has to create their records.
    MeetingTimeItems first = {{0, 2, Time(9, 0), Time(9, 50)}, {0, 8, Time(11, 0), Time(11, 50)}};
    {
        CWriteScope scope;
        ASSERT_TRUE(SaveMeetingTimes(7, first, {}));
        ASSERT_TRUE(SaveMeetingTimes(8, {{0, 1, Time(8, 0), Time(8, 30)}}, {}));
    }
    MeetingTimeItems loaded = LoadMeetingTimes(7);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_NE(loaded[0].RecordID, 0u);

    // Remove the first, change the second, add one.
    const DWORD removed = loaded[0].RecordID;
    // loaded[1] carries its stored RecordID into the second save and is overwritten in place; the
    // other slot has 0 and is added.
    MeetingTimeItems next = {loaded[1], {0, 127, Time(14, 0), Time(15, 0)}};
    next[0].Days = 20;
    {
        CWriteScope scope;
        ASSERT_TRUE(SaveMeetingTimes(7, next, {removed}));
    }
    loaded = LoadMeetingTimes(7);
    ASSERT_EQ(loaded.size(), 2u);
    // The comparison includes RecordID, so it also proves that the changed slot kept its record.
    EXPECT_EQ(loaded[0], next[0]);
    EXPECT_EQ(loaded[1].Days, 127);
    EXPECT_EQ(LoadMeetingTimes(8).size(), 1u) << "another owner's times are left alone";
}

TEST_F(MeetingTimeStoreTest, VanishedRecordIsMadeAnewNotWrittenOverAnother) {
    {
        CWriteScope scope;
        ASSERT_TRUE(SaveMeetingTimes(7, {{0, 2, Time(9, 0), Time(9, 50)}}, {}));
        ASSERT_TRUE(SaveMeetingTimes(8, {{0, 1, Time(8, 0), Time(8, 30)}}, {}));
    }
    // Keeps the identifier of a record that the next block deletes, as an editor would if the
    // record went away while it was open.
    MeetingTimeItem item = LoadMeetingTimes(7).front();
    {
        CTimeTable times;
        ASSERT_TRUE(times.Open() && times.MoveToRecord(item.RecordID) && times.DeleteRecord());
    }
    item.Days = 4;
    {
        CWriteScope scope;
        ASSERT_TRUE(SaveMeetingTimes(7, {item}, {}));
    }
    const MeetingTimeItems loaded = LoadMeetingTimes(7);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].Days, 4);
    // A different identifier shows that a new record was made for the item.
    EXPECT_NE(loaded[0].RecordID, item.RecordID);
    ASSERT_EQ(LoadMeetingTimes(8).size(), 1u);
    EXPECT_EQ(LoadMeetingTimes(8)[0].Days, 1) << "the other owner's time is untouched";
}

}  // namespace
