/*
 * Runs tables of texts through the number reader and the number check, then splits texts with the
 * tokenizer and compares the tokens as UTF-8.
 */
#include "common/NumberText.h"
#include "common/Tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ReadCase {
    const char* text;
    double value;
};

class ParseNumberTextTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ParseNumberTextTest, ReadsAsTheEditsTypeIt) {
    EXPECT_DOUBLE_EQ(ParseNumberText(CString(GetParam().text)), GetParam().value) << GetParam().text;
}

// In "007.010" the whole part reads as 7 and "010" as 10, divided by 10 to the power 3, which
// gives 7.01. In "-.5" the part before the point is a bare minus and reads as zero, so the sign
// must come from the text itself.
INSTANTIATE_TEST_SUITE_P(Texts, ParseNumberTextTest,
                         testing::Values(ReadCase{"0", 0}, ReadCase{"42", 42}, ReadCase{"-17", -17},
                                         ReadCase{"1.5", 1.5}, ReadCase{"-0.5", -0.5}, ReadCase{"3.", 3},
                                         ReadCase{".25", 0.25}, ReadCase{"-.5", -0.5},
                                         ReadCase{"007.010", 7.01},
                                         ReadCase{"123456789012", 123456789012.0}));

struct ValidCase {
    const char* text;
    bool decimal;  // valid with a point allowed
    bool whole;    // valid without
};

class ValidNumberTextTest : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidNumberTextTest, DigitsLeadingMinusAndOnePoint) {
    const ValidCase& c = GetParam();
    // Only the point depends on the flag: "1.5" passes here and fails in the next check, while
    // "12a" fails in both.
    EXPECT_EQ(IsValidNumberText(CString(c.text), true), c.decimal) << c.text;
    EXPECT_EQ(IsValidNumberText(CString(c.text), false), c.whole) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ValidNumberTextTest,
                         testing::Values(ValidCase{"", true, true}, ValidCase{"12", true, true},
                                         ValidCase{"-12", true, true}, ValidCase{"1.5", true, false},
                                         ValidCase{"1.5.", false, false}, ValidCase{"1-2", false, false},
                                         ValidCase{"--1", false, false}, ValidCase{"12a", false, false},
                                         ValidCase{" 1", false, false}));

// The loop ends because NextToken shortens the remaining text each time, even with an empty
// delimiter, which takes all of it at once.
std::vector<std::string> Split(const char16_t* text, const char16_t* delimiter) {
    CTokenizer tokenizer;
    tokenizer.SetText(text);
    tokenizer.SetDelimiter(delimiter);
    std::vector<std::string> tokens;
    while (tokenizer.HasMore()) tokens.push_back(tokenizer.NextToken().ToUtf8());
    return tokens;
}

TEST(TokenizerTest, SplitsAtEachDelimiter) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Split(u"A,90,B", u","), (V{"A", "90", "B"}));
    // After "A" the rest is ",B", so the next delimiter stands at position 0 and the token before
    // it is empty.
    EXPECT_EQ(Split(u"A,,B", u","), (V{"A", "", "B"}));
    EXPECT_EQ(Split(u"one::two", u"::"), (V{"one", "two"}));
    EXPECT_EQ(Split(u"no delimiter", u";"), (V{"no delimiter"}));
    // HasMore is false from the start, so an empty text gives no token at all, not one empty
    // token.
    EXPECT_EQ(Split(u"", u","), V{});
    // A trailing delimiter leaves nothing behind it.
    EXPECT_EQ(Split(u"A,", u","), (V{"A"}));
}

TEST(TokenizerTest, EmptyDelimiterGivesTheWholeText) {
    EXPECT_EQ(Split(u"abc", u""), (std::vector<std::string>{"abc"}));
    CTokenizer tokenizer(u"x", u",");
    tokenizer.NextToken();
    EXPECT_FALSE(tokenizer.HasMore());
    EXPECT_EQ(tokenizer.NextToken(), CString());
}

}  // namespace
