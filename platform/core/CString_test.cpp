/*
 * Checks CString's conversion, formatting, cutting, trimming and comparing against fixed texts,
 * many of them non-ASCII so that byte, unit and character counts differ. The tests share no state
 * and can run in any order.
 */
#include "CString.h"

#include <gtest/gtest.h>

TEST(CStringTest, Utf8RoundTripKeepsNonAsciiAndSurrogatePairs) {
    CString s("Caf\xC3\xA9 \xF0\x9F\x93\x9A");  // "Café 📚"
    EXPECT_EQ(s.GetLength(), 7);                // the book emoji takes two UTF-16 units
    EXPECT_EQ(s.str(), u"Café 📚");
    EXPECT_EQ(s.ToUtf8(), "Caf\xC3\xA9 \xF0\x9F\x93\x9A");
}

TEST(CStringTest, InvalidUtf8BecomesReplacementCharacter) {
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
    CString s(
        "a\xFF"
        "b");
    EXPECT_EQ(s.str(), u"a\uFFFDb");
}

TEST(CStringTest, FormatTakesResourceStylePlaceholders) {
    struct Case {
        CString format;
        CString expected;
    };
    CString name(u"Calculus Ü");
    EXPECT_EQ(CString::FormatText(u"%s: %d%%", name, 42), CString(u"Calculus Ü: 42%"));
    EXPECT_EQ(CString::FormatText(u"%.2f", 87.654), CString(u"87.65"));
    EXPECT_EQ(CString::FormatText(u"%d-%d-%d", 12, 16, 2026), CString(u"12-16-2026"));
    // The largest 32-bit unsigned value would come out as -1 if it were taken as signed.
    EXPECT_EQ(CString::FormatText(u"%lu", 4294967295u), CString(u"4294967295"));
    EXPECT_EQ(CString::FormatText(u"%s and %s", u"a", "b"), CString(u"a and b"));
    CString out;
    out.Format(u"%f", 2.0);
    EXPECT_EQ(out, CString(u"2.000000"));
}

TEST(CStringTest, SubstringsClampOutOfRangeArguments) {
    CString s(u"Termwise");
    EXPECT_EQ(s.Left(4), CString(u"Term"));
    EXPECT_EQ(s.Right(4), CString(u"wise"));
    EXPECT_EQ(s.Mid(4), CString(u"wise"));
    EXPECT_EQ(s.Mid(2, 3), CString(u"rmw"));
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(s.Mid(99), CString());
    // The negative start moves to 0 but the count stays 2, so two units come back.
    EXPECT_EQ(s.Mid(-3, 2), CString(u"Te"));
    EXPECT_EQ(s.Find(u'w'), 4);
    EXPECT_EQ(s.Find(CString(u"is")), 5);
    EXPECT_EQ(s.Find(u'z'), -1);
}

TEST(CStringTest, TrimCaseAndReplace) {
    CString s(u"  straße \t");
    s.Trim();
    EXPECT_EQ(s, CString(u"straße"));
    s.MakeUpper();
    // Upper-casing lengthens the text here from six units to seven.
    EXPECT_EQ(s, CString(u"STRASSE"));
    CString t(u"a.b.c");
    EXPECT_EQ(t.Replace(u".", u"::"), 2);
    EXPECT_EQ(t, CString(u"a::b::c"));
}

TEST(CStringTest, CompareNoCaseIsLinguistic) {
    EXPECT_EQ(CString(u"École").CompareNoCase(u"école"), 0);
    // Code-unit order would give the opposite result, since B is 0x42 and a is 0x61.
    EXPECT_LT(CString(u"apple").CompareNoCase(u"Banana"), 0);
    EXPECT_NE(CString(u"École").Collate(u"école"), 0);
    EXPECT_LT(CString(u"B").Compare(u"a"), 0);  // code-unit order puts capitals first
}
