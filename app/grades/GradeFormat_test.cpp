/*
 * Runs tables of values through FormatNumber and FormatGradePercent and compares the whole text,
 * so a stray zero, point or minus sign fails a case. The values sit mostly where formatting can go
 * wrong: negative zero, near-whole numbers, values beyond int, and products just under a
 * hundredth.
 */
#include "grades/GradeFormat.h"

#include <ostream>

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    double value;
    const char* text;
};

// Prints at the stream's default precision, where 2.0000001 reads as 2; the expected text helps to
// tell such cases apart.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.value << " -> " << c.text;
}

class FormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTest, GivesShortestText) {
    EXPECT_EQ(FormatNumber(GetParam().value).ToUtf8(), GetParam().text) << GetParam().value;
}

// -1e-7 becomes "-0.000000" at six decimals, is trimmed to "-0" and must end as "0".
INSTANTIATE_TEST_SUITE_P(Forms, FormatNumberTest,
                         ::testing::Values(NumberCase{0.0, "0"}, NumberCase{-0.0, "0"},
                                           NumberCase{12.0, "12"}, NumberCase{-3.0, "-3"},
                                           NumberCase{1.95, "1.95"}, NumberCase{2.5, "2.5"},
                                           NumberCase{-2.25, "-2.25"}, NumberCase{0.125, "0.125"},
                                           NumberCase{1.0 / 3.0, "0.333333"},
                                           // whole at six decimals: no trailing point
                                           NumberCase{2.0000001, "2"}, NumberCase{-2.0000001, "-2"},
                                           NumberCase{1e-7, "0"}, NumberCase{-1e-7, "0"},
                                           // whole beyond the range of int
                                           NumberCase{1e12, "1000000000000"}));

struct PercentCase {
    double fraction;
    const char* text;
};

void PrintTo(const PercentCase& c, std::ostream* os) {
    *os << c.fraction << " -> " << c.text;
}

class FormatGradePercentTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(FormatGradePercentTest, CutsToTwoDecimals) {
    EXPECT_EQ(FormatGradePercent(GetParam().fraction).ToUtf8(), GetParam().text) << GetParam().fraction;
}

// 26/30 gives 8666.67 hundredths, cut to 8666 and shown as 86.66. 57/100 gives 5699.999..., which
// is within 1e-6 of 5700 and so is moved there before the cut.
INSTANTIATE_TEST_SUITE_P(Grades, FormatGradePercentTest,
                         ::testing::Values(PercentCase{26.0 / 30.0, "86.66"},  // cut, not 86.67
                                           PercentCase{0.99999, "99.99"}, PercentCase{0.9, "90"},
                                           PercentCase{1.0, "100"}, PercentCase{1.125, "112.5"},
                                           PercentCase{0.0, "0"}, PercentCase{0.93456, "93.45"},
                                           // products just under a whole hundredth are that hundredth
                                           PercentCase{57.0 / 100.0, "57"}, PercentCase{29.0 / 100.0, "29"},
                                           PercentCase{0.2 * 0.04 + 0.8 * 0.94, "76"}));

}  // namespace
