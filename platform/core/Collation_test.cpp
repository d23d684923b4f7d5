/*
 * Checks that direct comparison and bytewise comparison of sort keys give one and the same order.
 * A table of pairs fixes the expected sign at both strengths, and a word list is then sorted each
 * way and the results compared. Separate tests cover the zero-byte rule for keys and the version
 * text.
 */
#include "Collation.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Only the sign of a comparison is promised, so results are reduced to -1, 0 or 1 before they are
// checked.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// std::string compares its bytes as unsigned values, like memcmp, so key bytes above 0x7F sort
// last as they must.
int KeyCompare(const std::string& a, const std::string& b) {
    return Sign(a.compare(b));
}

struct OrderCase {
    std::u16string a, b;
    int ignoreCase;     // expected sign ignoring case
    int caseSensitive;  // expected sign with case
};

class CollationOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(CollationOrder, CompareAndSortKeysAgree) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(Sign(CollateCompare(c.a, c.b, CollationStrength::kIgnoreCase)), c.ignoreCase);
    EXPECT_EQ(Sign(CollateCompare(c.a, c.b, CollationStrength::kCaseSensitive)), c.caseSensitive);
    EXPECT_EQ(KeyCompare(CollationSortKey(c.a, CollationStrength::kIgnoreCase),
                         CollationSortKey(c.b, CollationStrength::kIgnoreCase)),
              c.ignoreCase);
    EXPECT_EQ(KeyCompare(CollationSortKey(c.a, CollationStrength::kCaseSensitive),
                         CollationSortKey(c.b, CollationStrength::kCaseSensitive)),
              c.caseSensitive);
}

// Digits compare one by one, not as numbers: "Math 101" precedes "Math 11" because 0 comes before
// 1 at the second digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollationOrder,
    testing::Values(OrderCase{u"É", u"é", 0, 1},             // case differs only
                    OrderCase{u"e", u"é", -1, -1},           // the accent still counts ignoring case
                    OrderCase{u"apple", u"Banana", -1, -1},  // linguistic, not code-unit order
                    OrderCase{u"a", u"A", 0, -1},            // lower case first at tertiary strength
                    OrderCase{u"", u"a", -1, -1},            // empty text first
                    OrderCase{u"Math 101", u"Math 11", -1, -1}, OrderCase{u"Zoë", u"zoe", 1, 1}));

TEST(CollationTest, SortKeysHoldNoZeroByte) {
    std::string key = CollationSortKey(u"Økonomi 2", CollationStrength::kCaseSensitive);
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(key.find('\0'), std::string::npos);
}

TEST(CollationTest, SortingByKeysMatchesSortingByCompare) {
    std::vector<std::u16string> words = {u"zebra", u"Äpfel", u"apple", u"Apple",
                                         u"école", u"Ecole", u"ebony", u"Zoë"};
    auto byCompare = words;
    // Both sorts start from the same list and are stable, so a difference in the results can come
    // only from the comparison.
    std::stable_sort(byCompare.begin(), byCompare.end(), [](const auto& a, const auto& b) {
        return CollateCompare(a, b, CollationStrength::kCaseSensitive) < 0;
    });
    auto byKey = words;
    std::stable_sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) {
        return CollationSortKey(a, CollationStrength::kCaseSensitive) <
               CollationSortKey(b, CollationStrength::kCaseSensitive);
    });
    EXPECT_EQ(byCompare, byKey);
    EXPECT_EQ(byCompare.front(), u"Äpfel");  // primary letters first: "apfel" before "apple"
}

TEST(CollationTest, VersionIsReported) {
    EXPECT_FALSE(CollatorVersion().empty());
}

}  // namespace
