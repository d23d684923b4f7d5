/*
 * Checks the vCard writer and reader against exact text, against each other and against cards the
 * writer does not produce. The helpers split and rejoin folded output without using the reader, so
 * a folding mistake shared by FoldLine and ParseContact would still show. Instructor supplies the
 * sample contact, whose comma, semicolon and line breaks exercise the escaping. The refusal tests
 * start from known contents to see that a failed call leaves its output alone.
 */
#include "VCard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPrint.h"
#include "TextForm.h"

namespace pim::detail {
namespace {

using namespace std::string_literals;

// The physical lines of a CRLF text (without their CRLF).
std::vector<std::string> PhysicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // Text after the last CRLF still counts as a line, while a text that ends in CRLF gives no
        // empty line at the end.
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Takes out only a CRLF with one space, the exact form FoldLine puts in; the reader is more
// lenient and also accepts a bare LF or a tab.
std::string Unfold(std::string text) {
    for (std::size_t at; (at = text.find("\r\n ")) != std::string::npos;) text.erase(at, 3);
    return text;
}

// Every physical line within 75 octets and whole UTF-8 on its own, so no character was cut in two.
void ExpectFoldedWell(const std::string& text) {
    for (const std::string& line : PhysicalLines(text)) {
        // size() counts octets, not characters, which is the unit of the limit; the CRLF is
        // already gone.
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_TRUE(IsValidUtf8(line)) << "a UTF-8 sequence is split: " << line;
    }
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The last case puts all four kinds side by side: escaping the output a second time would double
// the backslashes just added.
TEST(VCardTest, EscapesBackslashCommaSemicolonAndLineBreaks) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain text", "plain text"},          {"a\\b", "a\\\\b"},
        {"Smith, Ann", "Smith\\, Ann"},        {"Mon; Wed", "Mon\\; Wed"},
        {"line 1\nline 2", "line 1\\nline 2"}, {"line 1\r\nline 2\r\n", "line 1\\nline 2\\n"},
        {"\\,;\n", "\\\\\\,\\;\\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeText(c.in), c.out) << c.in;
}

// The inputs lie around the limit and use characters of one to four octets. The 400 letters fill
// one line of 75 and then lines of 74 after the space, six lines in all.
TEST(VCardTest, FoldsAt75OctetsWithoutSplittingACharacter) {
    const std::string cases[] = {
        Repeat("a", 74),                         // fits
        Repeat("a", 75),                         // exactly fits
        Repeat("a", 76),                         // one octet over
        Repeat("a", 400),                        // many continuation lines
        "FN:" + Repeat("\xC3\xA9", 60),          // two-octet characters
        "FN:" + Repeat("\xE6\x97\xA5", 60),      // three-octet characters
        "FN:" + Repeat("\xF0\x9F\x93\x9A", 50),  // four-octet characters
        "FN:a" + Repeat("\xE6\x97\xA5", 40),     // three-octet characters off by one octet
    };
    for (const std::string& line : cases) {
        const std::string folded = FoldLine(line);
        ExpectFoldedWell(folded);
        EXPECT_EQ(Unfold(folded), line);
        const std::vector<std::string> lines = PhysicalLines(folded);
        // A line of 75 octets must stay whole and one of 76 must fold. The bound of 71 in the next
        // check comes from the widest character: four octets move to a new line only when at least
        // 72 are in use.
        EXPECT_EQ(lines.size() > 1, line.size() > 75) << line;
        // A line is folded only when the next character would not fit.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_GT(lines[i].size(), 71u) << line;
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i][0], ' ');
    }
}

ContactFields Instructor() {
    ContactFields c;
    c.uid = "0b7c6a52-1f0e-4c55-9d4f-6f0d3e1c2a10";
    c.fileAs = u"Prof. Smith, Ann";
    c.lastName = u"Prof. Smith, Ann";
    c.email1Address = u"ann.smith@example.edu";
    c.officeLocation = u"B12 Science Hall; East";
    c.businessTelephoneNumber = u"555-0100";
    // The CRLF breaks are deliberate: they are written as escapes and read back as plain LF, so
    // the body does not come back identical.
    c.body = u"Office hours:\r\nMon 10:00-10:50\r\n";
    return c;
}

TEST(VCardTest, WritesTheContactAsVCard4) {
    std::string text, why;
    ASSERT_TRUE(FormatContact(Instructor(), &text, &why)) << why;
    // Comparing the whole text pins the order of the properties, the line ends and the separators.
    // Being escaped, the comma in N and the semicolon in ADR stay inside their component.
    EXPECT_EQ(text,
              "BEGIN:VCARD\r\n"
              "VERSION:4.0\r\n"
              "UID:urn:uuid:0b7c6a52-1f0e-4c55-9d4f-6f0d3e1c2a10\r\n"
              "FN:Prof. Smith\\, Ann\r\n"
              "N:Prof. Smith\\, Ann;;;;\r\n"
              "EMAIL;TYPE=work:ann.smith@example.edu\r\n"
              "TEL;TYPE=work:555-0100\r\n"
              "ADR;TYPE=work:;B12 Science Hall\\; East;;;;;\r\n"
              "NOTE:Office hours:\\nMon 10:00-10:50\\n\r\n"
              "END:VCARD\r\n");
}

// The repeated piece is 14 octets, or 16 once its comma and semicolon are escaped, so FN takes 3 +
// 20 * 16 = 323 octets and spans at least five physical lines.
TEST(VCardTest, LongMultiByteNameIsFoldedAndReadsBack) {
    ContactFields c = Instructor();
    // 3-octet and 4-octet characters with escapes in between, far beyond one line.
    c.fileAs = CString::FromUtf8(Repeat("\xE5\xB1\xB1\xE7\x94\xB0, \xF0\x9F\x93\x9A; ", 20));
    c.lastName = c.fileAs;
    // Each piece becomes 18 octets with its backslash and line break escaped, so NOTE is 5 + 12 *
    // 18 = 221 octets and folds as well.
    c.body = CString::FromUtf8(Repeat("Mon 10:00\\11:00\r\n", 12));
    std::string text, why;
    ASSERT_TRUE(FormatContact(c, &text, &why)) << why;
    ExpectFoldedWell(text);
    EXPECT_GT(PhysicalLines(text).size(), 10u);
    ContactFields back;
    ASSERT_TRUE(ParseContact(text, &back, &why)) << why;
    EXPECT_EQ(back.fileAs, c.fileAs);
    EXPECT_EQ(back.lastName, c.lastName);
    EXPECT_EQ(back.body, CString::FromUtf8(Repeat("Mon 10:00\\11:00\n", 12)));
}

// A round trip alone would miss a mistake made alike in writer and reader; the exact text is
// pinned by WritesTheContactAsVCard4.
TEST(VCardTest, ReadsBackEveryField) {
    std::string text, why;
    ASSERT_TRUE(FormatContact(Instructor(), &text, &why)) << why;
    ContactFields back;
    ASSERT_TRUE(ParseContact(text, &back, &why)) << why;
    EXPECT_EQ(back.uid, Instructor().uid);
    EXPECT_EQ(back.fileAs, u"Prof. Smith, Ann");
    EXPECT_EQ(back.lastName, u"Prof. Smith, Ann");
    EXPECT_EQ(back.email1Address, u"ann.smith@example.edu");
    EXPECT_EQ(back.officeLocation, u"B12 Science Hall; East");
    EXPECT_EQ(back.businessTelephoneNumber, u"555-0100");
    EXPECT_EQ(back.body, u"Office hours:\nMon 10:00-10:50\n");
}

TEST(VCardTest, ReadsACardOfAnotherProgram) {
    // Bare LF ends, lower-case keywords and a group prefix are forms FormatContact does not write.
    // Of the two spaces before "Smith" one marks the fold and one is text. The quoted colon must
    // not start the value, and E5 B1 B1 is one character folded between its octets, valid only
    // once joined.
    const std::string text =
        "begin:vcard\n"
        "version:4.0\n"
        "item1.FN:Ann\n"
        "  Smith\n"
        "N;SORT-AS=\"Smith:x\":Smith;Ann;;;\n"
        "EMAIL;TYPE=home:home@example.org\n"
        "EMAIL;TYPE=work:work@example.org\n"
        "X-UNKNOWN:ignored\n"
        "NOTE:folded inside \xE5\xB1\n"
        " \xB1\n"
        "end:vcard\n";
    ContactFields back;
    std::string why;
    ASSERT_TRUE(ParseContact(text, &back, &why)) << why;
    EXPECT_EQ(back.fileAs, u"Ann Smith");
    EXPECT_EQ(back.lastName, u"Smith");
    // The first EMAIL wins, whatever its TYPE says.
    EXPECT_EQ(back.email1Address, u"home@example.org");
    EXPECT_EQ(back.body, CString::FromUtf8("folded inside \xE5\xB1\xB1"));
}

TEST(VCardTest, RefusesADamagedCardAndLeavesTheFieldsAlone) {
    // The s suffix on the last case keeps the text beyond its NUL. A plain literal would be cut
    // there, lack END:VCARD and be refused for the wrong reason.
    const std::string cases[] = {
        "",
        "garbage",
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x\r\n",                                   // no END
        "VERSION:4.0\r\nFN:x\r\nEND:VCARD\r\n",                                     // no BEGIN
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\nEND:VCARD\r\n",                      // another version
        "BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n",                                     // no version
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN x\r\nEND:VCARD\r\n",                      // no colon
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xC3\r\nEND:VCARD\r\n",                   // cut UTF-8
        "BEGIN:VCARD\r\nVERSION:4.0\r\nBEGIN:VCARD\r\nEND:VCARD\r\nEND:VCARD\r\n",  // nested
        " BEGIN:VCARD\r\nVERSION:4.0\r\nEND:VCARD\r\n",                             // starts folded
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:a\rb\r\nEND:VCARD\r\n",                   // lone CR
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:a\0b\r\nEND:VCARD\r\n"s,                  // NUL
    };
    for (const std::string& text : cases) {
        // Filled anew for each case, so a change made by one refused text cannot carry over into
        // the next.
        ContactFields contact = Instructor();
        std::string why;
        EXPECT_FALSE(ParseContact(text, &contact, &why)) << text;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(contact.fileAs, Instructor().fileAs);
    }
}

TEST(VCardTest, RefusesAControlCharacterThatNoCardCanHold) {
    ContactFields c = Instructor();
    // Two literals because b is a hexadecimal digit: in a single one the escape would read on as
    // \x01b.
    c.email1Address =
        u"a\x01"
        u"b";
    std::string text = "unchanged", why;
    // BEGIN, VERSION, UID, FN and N are already built when EMAIL is refused, so this also shows
    // that partial output does not reach *text.
    EXPECT_FALSE(FormatContact(c, &text, &why));
    EXPECT_EQ(text, "unchanged");
    EXPECT_NE(why.find("EMAIL"), std::string::npos) << why;
}

}  // namespace
}  // namespace pim::detail
