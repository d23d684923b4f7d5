/*
 * Checks the date form against known calendar dates, then against the C library's local time. The
 * first tests need no time zone and cover the negative dates, the rounding to seconds and both
 * ends of the range. LocalTimeTest sets TZ for the whole process, so each of its tests runs
 * between a SetUp that switches the zone and a TearDown that restores it. Dates are mostly
 * compared as text through ShowDate, which makes a failure readable and shows a refused date as
 * INVALID.
 */
#include "DateTime.h"

#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Show(const datetime::DateParts& p) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return text;
}

std::string ShowDate(double date) {
    datetime::DateParts p;
    return datetime::ToParts(date, &p) ? Show(p) : "INVALID";
}

struct DateCase {
    datetime::DateParts parts;
    double date;
};

class DateConversionTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateConversionTest, PartsAndDateConvertBothWays) {
    const DateCase& c = GetParam();
    // Starts at a value no case expects, so a call that wrote nothing would be noticed.
    double date = 12345.0;
    ASSERT_TRUE(datetime::FromParts(c.parts, &date));
    EXPECT_DOUBLE_EQ(date, c.date);
    EXPECT_EQ(ShowDate(c.date), Show(c.parts));
}

// The cases gather around the zero date and the range ends. 1 March 1900 is 61 because 1900 was
// not a leap year: 2 for 1 January, plus 31 and 28 days. For -2.75 the whole part goes back to 28
// December and 0.75 adds 18 hours.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateConversionTest,
    testing::Values(DateCase{{1899, 12, 30, 0, 0, 0}, 0.0}, DateCase{{1899, 12, 30, 6, 0, 0}, 0.25},
                    DateCase{{1899, 12, 31, 0, 0, 0}, 1.0}, DateCase{{1899, 12, 29, 6, 0, 0}, -1.25},
                    DateCase{{1899, 12, 28, 18, 0, 0}, -2.75}, DateCase{{1899, 12, 29, 0, 0, 0}, -1.0},
                    DateCase{{1900, 1, 1, 0, 0, 0}, 2.0}, DateCase{{1900, 3, 1, 0, 0, 0}, 61.0},
                    DateCase{{2000, 2, 29, 0, 0, 0}, 36585.0}, DateCase{{2024, 2, 29, 12, 0, 0}, 45351.5},
                    DateCase{{2026, 12, 16, 18, 0, 0}, 46372.75}, DateCase{{100, 1, 1, 0, 0, 0}, -657434.0},
                    DateCase{{9999, 12, 31, 0, 0, 0}, 2958465.0}));

TEST(DateTimeTest, NegativeFractionBelowOneDayLiesOnTheZeroDate) {
    // -0.5 and 0.5 name the same moment: the whole part is -0, the zero date.
    EXPECT_EQ(ShowDate(-0.5), "1899-12-30 12:00:00");
}

// In the third case -1 is 29 December and the fraction rounds up to a full day, which moves
// forward to midnight of the 30th. In the last one 59.4 seconds round down to 59.
TEST(DateTimeTest, FractionsRoundToTheNearestSecond) {
    EXPECT_EQ(ShowDate(0.99999999), "1899-12-31 00:00:00");
    EXPECT_EQ(ShowDate(1.0 / 86400 * 0.6), "1899-12-30 00:00:01");
    EXPECT_EQ(ShowDate(-1.99999999), "1899-12-30 00:00:00");
    EXPECT_EQ(ShowDate(45351.5 + 59.4 / 86400), "2024-02-29 12:00:59");
}

TEST(DateTimeTest, InvalidPartsAndDatesAreRefused) {
    const datetime::DateParts bad[] = {
        {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
        {10000, 1, 1, 0, 0, 0}, {99, 12, 31, 0, 0, 0},
    };
    for (const auto& parts : bad) {
        // A value to recognise afterwards: a refused call must leave it as it was.
        double date = 7.0;
        EXPECT_FALSE(datetime::FromParts(parts, &date)) << Show(parts);
        EXPECT_EQ(date, 7.0);
    }
    // The first two are whole days just outside the range, 31 December 99 and 1 January 10000.
    // They pass the coarse check in ToLinearSeconds, so the exact one has to refuse them.
    for (double date : {-657435.0, 2958466.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(datetime::IsValid(date)) << date;
        EXPECT_EQ(ShowDate(date), "INVALID");
        EXPECT_EQ(datetime::Weekday(date), -1);
    }
    // Still inside the last day: 0.9999 of 86400 seconds rounds to 86391, or 23:59:51.
    EXPECT_TRUE(datetime::IsValid(2958465.9999));
}

// The two parts do not simply add up for negative dates: -1.25 splits into -1.0 and 0.25, since
// the time always counts forward.
TEST(DateTimeTest, DateAndTimePartsSplitTheValue) {
    struct Case {
        double date, day, time;
    } cases[] = {{45351.75, 45351.0, 0.75}, {-1.25, -1.0, 0.25}, {-0.5, 0.0, 0.5},
                 {0.0, 0.0, 0.0},           {-2.75, -2.0, 0.75}, {7.0, 7.0, 0.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(datetime::DatePart(c.date), c.day) << c.date;
        EXPECT_DOUBLE_EQ(datetime::TimePart(c.date), c.time) << c.date;
    }
    double time = -1;
    ASSERT_TRUE(datetime::TimeFromParts(18, 30, 0, &time));
    // 18:30 is 66600 of 86400 seconds.
    EXPECT_DOUBLE_EQ(time, 0.7708333333333334);
    EXPECT_EQ(ShowDate(time), "1899-12-30 18:30:00");
    EXPECT_FALSE(datetime::TimeFromParts(24, 0, 0, &time));
}

TEST(DateTimeTest, WeekdayCountsFromSunday) {
    EXPECT_EQ(datetime::Weekday(0.0), 6);        // 30 Dec 1899, Saturday
    EXPECT_EQ(datetime::Weekday(-1.25), 5);      // Friday
    EXPECT_EQ(datetime::Weekday(-0.5), 6);       // still the zero date
    EXPECT_EQ(datetime::Weekday(45351.9), 4);    // 29 Feb 2024, Thursday
    EXPECT_EQ(datetime::Weekday(46372.0), 3);    // 16 Dec 2026, Wednesday
    EXPECT_EQ(datetime::Weekday(46374.0), 5);    // Friday
    EXPECT_EQ(datetime::Weekday(-657434.0), 5);  // 1 Jan 100, Friday
}

// Runs each test in New York time, where the clocks went forward on 10 March 2024 and back on
// 3 November 2024.
class LocalTimeTest : public testing::Test {
  protected:
    // m_hadPrevious tells an unset TZ from one set to an empty string, so TearDown can restore
    // either state.
    void SetUp() override {
        if (const char* tz = getenv("TZ")) {
            m_previous = tz;
            m_hadPrevious = true;
        }
        setenv("TZ", "America/New_York", 1);
        // localtime_r need not look at TZ again by itself; tzset makes the new zone take effect.
        tzset();
    }
    void TearDown() override {
        if (m_hadPrevious) {
            setenv("TZ", m_previous.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    static double Date(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
        double date = 0;
        // EXPECT rather than ASSERT, because a fatal check cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(datetime::FromParts({y, m, d, h, min, s}, &date));
        return date;
    }
    static std::time_t Moment(double date) {
        std::time_t t = 0;
        EXPECT_TRUE(datetime::ToTime(date, &t));
        return t;
    }
    static std::string Local(std::time_t t) {
        double date = 0;
        return datetime::FromTime(t, &date) ? ShowDate(date) : "INVALID";
    }

  private:
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Midnight EST is 05:00 UTC, so the zero date is -25569 * 86400 + 18000 = -2209143600. None of the
// moments lies in the repeated hour, so each must convert back to exactly itself.
TEST_F(LocalTimeTest, MomentsConvertWithTheirOwnUtcOffset) {
    struct Case {
        std::time_t moment;
        const char* local;
    } cases[] = {
        {-2209143600, "1899-12-30 00:00:00"},  // the zero date, EST
        {1709226000, "2024-02-29 12:00:00"},   // leap day, EST
        {1710053999, "2024-03-10 01:59:59"},   // last second before spring forward
        {1710054000, "2024-03-10 03:00:00"},   // the next second, EDT
        {1730606400, "2024-11-03 00:00:00"},   // EDT
        {1730696400, "2024-11-04 00:00:00"},   // EST
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Local(c.moment), c.local) << c.moment;
        double date = 0;
        ASSERT_TRUE(datetime::FromTime(c.moment, &date));
        EXPECT_EQ(Moment(date), c.moment) << c.local;
    }
    double zero = -1;
    ASSERT_TRUE(datetime::FromTime(-2209143600, &zero));
    EXPECT_EQ(zero, 0.0);
}

TEST_F(LocalTimeTest, DaysAcrossDaylightSavingChangesAreWholeDaysOfUnequalLength) {
    // One day apart as dates, 23 and 25 hours apart as moments.
    EXPECT_EQ(Moment(Date(2024, 3, 11)) - Moment(Date(2024, 3, 10)), 23 * 3600);
    EXPECT_EQ(Moment(Date(2024, 11, 4)) - Moment(Date(2024, 11, 3)), 25 * 3600);
    // The clocks change at 02:00 on the 10th, so the lost hour falls between these two noons and
    // not between the next two.
    EXPECT_EQ(Moment(Date(2024, 3, 10, 12)) - Moment(Date(2024, 3, 9, 12)), 23 * 3600);
    EXPECT_EQ(Moment(Date(2024, 3, 11, 12)) - Moment(Date(2024, 3, 10, 12)), 24 * 3600);
}

TEST_F(LocalTimeTest, SkippedWallClockTimeMovesForwardByTheGap) {
    // 1800 seconds after 1710054000, the moment at which the clock jumps to 03:00.
    EXPECT_EQ(Moment(Date(2024, 3, 10, 2, 30)), 1710055800);  // 03:30 EDT
    EXPECT_EQ(Local(1710055800), "2024-03-10 03:30:00");
}

TEST_F(LocalTimeTest, EveryMomentAroundTheFallChangeRoundTripsExceptTheRepeatedHour) {
    // Covers the whole 25-hour day in steps of 433 seconds, which does not divide an hour evenly,
    // so the minutes and seconds vary from sample to sample.
    for (std::time_t t = 1730606400; t < 1730696400; t += 7 * 60 + 13) {
        double date = 0;
        ASSERT_TRUE(datetime::FromTime(t, &date));
        const std::time_t back = Moment(date);
        std::tm local{};
        localtime_r(&t, &local);
        if (local.tm_mday == 3 && local.tm_hour == 1) {
            // 01:00 to 01:59 happen twice; the date cannot tell which, either moment is right.
            EXPECT_TRUE(back == t || back == t - 3600 || back == t + 3600) << t;
            // Even if the moment came back an hour off, it must show the same wall-clock time.
            EXPECT_EQ(Local(back), Local(t));
        } else {
            EXPECT_EQ(back, t) << Local(t);
        }
    }
}

TEST_F(LocalTimeTest, NowIsTheCurrentLocalTime) {
    const std::time_t before = std::time(nullptr);
    const double now = datetime::Now();
    const std::time_t after = std::time(nullptr);
    const std::time_t moment = Moment(now);
    // Now drops fractions of a second just as std::time does, so the bounds can be exact with no
    // tolerance.
    EXPECT_GE(moment, before);
    EXPECT_LE(moment, after);
}

}  // namespace
