/*
 * Checks the resource library against expectations written out by hand: text numbers with their
 * printf conversions, menu commands, picture sizes and help topics. Small helpers first reduce a
 * resource to a plain value, such as a list of commands or a string of faults, and the tests
 * compare that value, so a failure prints what differs. Menus are trees, so their helpers recurse
 * through popups. Lookups are mostly made through the linked functions; one test loads the shared
 * object itself and binds by name. Pointers from a lookup go straight into constant library data,
 * so nothing here frees them.
 */
#include "TermwiseRes.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string Utf8(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// The printf conversions of a text, in order ("%s%.2f"); "%%" is a literal and not listed. A "%"
// that starts no valid conversion shows as "%!", so a stray percent sign fails the comparison.
std::string Placeholders(const char16_t* text) {
    // The text must not be null, since the copy below reads it at once; the string test asserts
    // that before it calls this.
    std::string out;
    std::u16string s(text);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != u'%') continue;
        // Tested before the conversion scan, and both signs are stepped over: in "%%s" the second
        // "%" must not be taken as the start of "%s".
        if (i + 1 < s.size() && s[i + 1] == u'%') {
            ++i;
            continue;
        }
        // From here j runs ahead over one conversion while i stays on its "%". The skips follow
        // printf's order: flags, width, precision, length. A "*" width is in none of the sets, so
        // "%*d" comes out as "%!".
        std::size_t j = i + 1;
        auto skip = [&](std::u16string_view set) {
            while (j < s.size() && set.find(s[j]) != std::u16string_view::npos) ++j;
        };
        skip(u"-+ #0");
        skip(u"0123456789");
        if (j < s.size() && s[j] == u'.') {
            ++j;
            skip(u"0123456789");
        }
        skip(u"hlLqjzt");
        // The bound comes first because the text may end inside a conversion, as "100%" does. On a
        // stray sign i stays put, so the characters already scanned are looked at again: "% %d"
        // gives "%!%d".
        if (j >= s.size() ||
            std::u16string_view(u"diouxXeEfFgGaAcsp").find(s[j]) == std::u16string_view::npos) {
            out += "%!";
            continue;
        }
        // Copies the whole conversion, flags and precision included, so "%.2f" and "%f" count as
        // different. The narrowing loses nothing, as the characters accepted by the scan are all
        // ASCII.
        for (std::size_t k = i; k <= j; ++k) out += static_cast<char>(s[k]);
        i = j;
    }
    return out;
}

// Every string the program, the data library and the Today item ask for, with the conversions they
// pass when they use it as a format (empty: shown as it is, or extended by the caller's own format).
const std::map<unsigned, std::string> kStringTable = {
    {32836, ""}, {65008, ""}, {65012, ""},     {65013, "%s"}, {65017, ""},     {65018, ""},     {65019, ""},
    {65020, ""}, {65021, ""}, {65022, ""},     {65023, ""},   {65024, ""},     {65025, ""},     {65026, ""},
    {65027, ""}, {65028, ""}, {65029, ""},     {65030, ""},   {65031, ""},     {65032, ""},     {65033, ""},
    {65034, ""}, {65035, ""}, {65036, ""},     {65037, ""},   {65038, ""},     {65039, "%s"},   {65040, ""},
    {65041, ""}, {65042, ""}, {65043, ""},     {65044, ""},   {65045, ""},     {65046, ""},     {65047, ""},
    {65048, ""}, {65049, ""}, {65050, "%d%d"}, {65051, ""},   {65052, "%s%s"}, {65053, "%d%d"}, {65055, ""},
    {65056, ""}, {65057, ""}, {65058, ""},     {65059, ""},   {65060, ""},     {65061, ""},     {65062, ""},
    {65063, ""}, {65064, ""}, {65065, ""},     {65066, ""},   {65067, ""},     {65068, ""},     {65069, ""},
    {65070, ""}, {65071, ""}, {65072, ""},     {65073, ""},   {65074, ""},     {65075, ""},     {65076, ""},
    {65077, ""}, {65078, ""}, {65079, ""},     {65080, ""},   {65081, ""},     {65082, ""},     {65083, ""},
    {65084, ""}, {65085, ""}, {65086, ""},     {65087, ""},   {65088, ""},     {65089, ""},     {65090, ""},
    {65091, ""}, {65092, ""}, {65093, ""},     {65094, ""},   {65095, ""},     {65096, ""},     {65097, ""},
    {65098, ""}, {65099, ""}, {65100, ""},     {65101, ""},   {65102, ""},     {65103, ""},     {65104, ""},
    {65105, ""}, {65106, ""}, {65107, ""},     {65108, ""},   {65109, ""},     {65110, ""},     {65117, ""},
    {65118, ""}, {65119, ""}, {65120, ""},     {65121, ""},   {65123, "%s"},   {65124, ""},     {65125, ""},
    {65126, ""}, {65127, ""}, {65128, ""},     {65129, ""},   {65130, ""},     {65136, ""},     {65137, ""},
    {65146, ""}, {65147, ""}, {65148, ""},     {65149, ""},   {65150, ""},     {65151, ""},     {65152, ""},
    {65153, ""}, {65154, ""}, {65155, ""},     {65156, ""},   {65157, ""},     {65158, ""},     {65159, ""},
    {65160, ""}, {65161, ""}, {65162, ""},     {65163, ""},   {65166, ""},     {65167, ""},     {65168, ""},
    {65169, ""}, {65170, ""}, {65171, ""},     {65172, ""},   {65173, ""},     {65174, ""},     {65175, ""},
    {65176, ""}, {65177, ""}, {65178, ""},     {65179, ""},   {65180, ""},     {65181, ""},     {65182, ""},
    {65183, ""}, {65184, ""}, {65185, ""},     {65186, ""},   {65187, ""},     {65188, ""},     {65189, ""},
    {65190, ""}, {65191, ""}, {65192, ""},     {65193, ""},   {65194, ""},     {65195, ""},     {65196, ""},
    {65197, ""}, {65198, ""}, {65199, ""},     {65200, ""},   {65201, ""},     {65202, ""},     {65203, ""},
    {65204, ""}, {65205, ""}, {65206, ""},     {65207, ""},   {65208, ""},     {65209, ""},     {65210, ""},
    {65211, ""}, {65212, ""}, {65213, ""},     {65214, ""},   {65215, ""},     {65216, ""},     {65217, ""},
    {65218, ""}, {65219, ""},
};

// Pins the helper down first, because the string test below can be no stricter than it is. In "50%
// off" the space is a flag and the "o" a conversion letter, hence "% o".
TEST(PlaceholdersTest, ListsConversionsAndFlagsStrays) {
    EXPECT_EQ(Placeholders(u"Grade: %s%% %s"), "%s%s");
    EXPECT_EQ(Placeholders(u"%d of %d"), "%d%d");
    EXPECT_EQ(Placeholders(u"GPA: %.2f"), "%.2f");
    EXPECT_EQ(Placeholders(u"100%"), "%!");
    EXPECT_EQ(Placeholders(u"50% off"), "% o");  // printf reads a conversion here too
    EXPECT_EQ(Placeholders(u"plain"), "");
}

TEST(TermwiseResStringTest, EveryStringExistsWithItsPlaceholders) {
    for (const auto& [id, expected] : kStringTable) {
        const char16_t* text = TermwiseRes_String(id);
        // Ends the test at the first missing string, since the lines below read through the
        // pointer. The other checks let the loop go on, so one run lists the remaining mismatches.
        ASSERT_NE(text, nullptr) << "string " << id;
        // An empty expectation in the table means no conversions, not an empty text; a blank
        // string fails here.
        EXPECT_NE(text[0], u'\0') << "string " << id;
        EXPECT_EQ(Placeholders(text), expected) << "string " << id << ": " << Utf8(text);
    }
}

// A string outside the table is a typo in the number or a text no code asks for.
TEST(TermwiseResStringTest, HoldsNoStringOutsideTheTable) {
    // The reverse of the test above: together they make the library's numbers up to 0xFFFF equal
    // to the table's. A new string therefore needs a table entry, and a removed one must leave the
    // table too.
    for (unsigned id = 0; id <= 0xFFFF; ++id) {
        if (TermwiseRes_String(id)) {
            EXPECT_TRUE(kStringTable.count(id)) << "unexpected string " << id;
        }
    }
    // Greater than the numbers in the table, so the binary search stops at the end of the array
    // and must answer null without reading there.
    EXPECT_EQ(TermwiseRes_String(0xFFFFFFFFu), nullptr);
}

TEST(TermwiseResStringTest, MonthNamesInFull) {
    const char16_t* const months[] = {u"January",   u"February", u"March",    u"April",
                                      u"May",       u"June",     u"July",     u"August",
                                      u"September", u"October",  u"November", u"December"};
    // The twelve names must keep consecutive numbers in calendar order: 65069 is January and 65069
    // + 11 = 65080 is December.
    for (unsigned i = 0; i < 12; ++i) {
        ASSERT_NE(TermwiseRes_String(65069 + i), nullptr);
        EXPECT_EQ(std::u16string(TermwiseRes_String(65069 + i)), months[i]) << "month " << i + 1;
    }
}

TEST(TermwiseResStringTest, TextsTheCallersQuoteOrBuildOn) {
    EXPECT_EQ(std::u16string(TermwiseRes_String(65012)), u"Termwise");
    // Callers append a line per office hour, so the heading ends its own line.
    std::u16string hours = TermwiseRes_String(65110);
    EXPECT_TRUE(hours.ends_with(u"\r\n")) << Utf8(hours.c_str());
    // Callers append ": %.2f" and the like directly.
    for (unsigned id : {65117u, 65125u, 65166u, 65192u, 65180u, 65101u}) {
        // The caller's suffix brings its own colon and space: "GPA" becomes "GPA: 3.50", while a
        // text already ending in ":" would show two colons.
        std::u16string text = TermwiseRes_String(id);
        EXPECT_FALSE(text.ends_with(u":") || text.ends_with(u" "))
            << "string " << id << ": " << Utf8(text.c_str());
    }
}

// ---- Menus ----

std::vector<unsigned> Commands(const TermwiseResMenuItem* items, unsigned count) {
    // Gathers commands depth first, in the order they appear. Duplicates are kept on purpose, so
    // that a command offered twice makes the list too long. Popups add only what they contain,
    // separators nothing.
    std::vector<unsigned> out;
    for (unsigned i = 0; i < count; ++i) {
        if (items[i].kind == TERMWISE_RES_MENU_POPUP) {
            std::vector<unsigned> inner = Commands(items[i].children, items[i].childCount);
            out.insert(out.end(), inner.begin(), inner.end());
        } else if (items[i].kind == TERMWISE_RES_MENU_ITEM) {
            out.push_back(items[i].command);
        }
    }
    return out;
}

// Describes every entry that breaks the shape rules; empty when the menu is well formed.
std::string ShapeFaults(const TermwiseResMenuItem* items, unsigned count) {
    std::ostringstream faults;
    for (unsigned i = 0; i < count; ++i) {
        const TermwiseResMenuItem& item = items[i];
        switch (item.kind) {
            case TERMWISE_RES_MENU_POPUP:
                // A popup needs a title and at least one entry, and must not carry a command of
                // its own. The title may be null in the report, which the text helper accepts.
                if (!item.text || !item.text[0] || !item.children || item.childCount == 0 ||
                    item.command != 0)
                    faults << "bad popup " << Utf8(item.text) << "; ";
                // Faults of inner menus are appended to the same text without a path, so an index
                // in a message counts within its own popup.
                faults << ShapeFaults(item.children, item.childCount);
                break;
            case TERMWISE_RES_MENU_ITEM:
                if (!item.text || !item.text[0] || item.command == 0 || item.children || item.childCount != 0)
                    faults << "bad item " << item.command << "; ";
                break;
            case TERMWISE_RES_MENU_SEPARATOR:
                // A separator must stand between two groups: not first, not last, not before
                // another one. The test for the last entry precedes the look at items[i + 1],
                // which would otherwise read past the array. Looking ahead is enough to catch a
                // pair, reported at its first member.
                if (item.text || item.command != 0 || item.children || i == 0 || i + 1 == count ||
                    items[i + 1].kind == TERMWISE_RES_MENU_SEPARATOR)
                    faults << "misplaced separator at " << i << "; ";
                break;
            default:
                faults << "unknown kind " << item.kind << "; ";
        }
    }
    return faults.str();
}

// Returns the commands flagged as checkable at any depth. The flag is read on entries of every
// kind, so a popup that carried it would add its command 0 and fail the comparison.
std::set<unsigned> Checkable(const TermwiseResMenuItem* items, unsigned count) {
    std::set<unsigned> out;
    for (unsigned i = 0; i < count; ++i) {
        if (items[i].kind == TERMWISE_RES_MENU_POPUP)
            out.merge(Checkable(items[i].children, items[i].childCount));
        if (items[i].flags & TERMWISE_RES_MENU_CHECKABLE) out.insert(items[i].command);
    }
    return out;
}

// What one menu must offer. The order of the commands does not matter, as the test sorts both
// sides; their number does.
struct MenuCase {
    unsigned id;
    std::vector<unsigned> commands;  // each exactly once
    std::set<unsigned> checkable;
};

// Each row becomes a test of its own. The list for 148 is that of 128 plus the five commands
// 32807, 32808, 32810, 32821 and 32848, so a command added to both modes must be entered in both
// rows.
const MenuCase kMenuCases[] = {
    // Main window without a chosen course: nothing that works on one course.
    {128,
     {32806, 32798, 32802, 40015, 32842, 32838, 32846, 40002, 40006, 32843, 32801, 40014, 32849, 57664,
      57665},
     {}},
    // Main window with a chosen course: every command of the main view.
    {148,
     {32806, 32798, 32807, 32821, 32808, 32842, 32838, 32802, 40015, 32848,
      32810, 32846, 40002, 40006, 32843, 32801, 40014, 32849, 57664, 57665},
     {}},
    {139, {32774, 32778, 32828}, {}},                     // course dialog
    {152, {32833, 32832, 32837, 32860}, {32860}},         // instructors of one course
    {153, {32833, 32837, 32860}, {32860}},                // all instructors
    {154, {40003, 40004, 32856, 32857}, {32856, 32857}},  // coursework dialog
};

// Has no members of its own; it only carries the row under test to the test body.
class TermwiseResMenuTest : public testing::TestWithParam<MenuCase> {};

TEST_P(TermwiseResMenuTest, IssuesExactlyItsCommands) {
    const MenuCase& expected = GetParam();
    const TermwiseResMenu* menu = TermwiseRes_Menu(expected.id);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->id, expected.id);
    // Compared with an empty text rather than tested for emptiness, so a failure prints the faults
    // found.
    EXPECT_EQ(ShapeFaults(menu->items, menu->count), "");
    // Both lists are sorted, which leaves the layout of the menu free, but they stay vectors: a
    // set would hide a command that appears twice.
    std::vector<unsigned> got = Commands(menu->items, menu->count), want = expected.commands;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(Checkable(menu->items, menu->count), expected.checkable);
}

INSTANTIATE_TEST_SUITE_P(Menus, TermwiseResMenuTest, testing::ValuesIn(kMenuCases),
                         [](const testing::TestParamInfo<MenuCase>& info) {
                             // Names the cases by menu number, as in "Menu128". GoogleTest wants
                             // these names unique, so a menu can have only one row.
                             return "Menu" + std::to_string(info.param.id);
                         });

// Searches depth first and returns the first match, a pointer into the library's tables, or null.
// It descends into entries of all kinds and relies on items and separators having childCount 0,
// which ends the recursion there.
const TermwiseResMenuItem* FindCommand(const TermwiseResMenuItem* items, unsigned count, unsigned command) {
    for (unsigned i = 0; i < count; ++i) {
        if (items[i].kind == TERMWISE_RES_MENU_ITEM && items[i].command == command) return &items[i];
        if (const TermwiseResMenuItem* inner = FindCommand(items[i].children, items[i].childCount, command))
            return inner;
    }
    return nullptr;
}

// The view retitles the what-if entry with strings 65188 and 65189; the bar starts in the off state.
TEST(TermwiseResMenuTest, WhatIfEntryStartsWithTheOffText) {
    for (unsigned id : {128u, 148u}) {
        const TermwiseResMenu* menu = TermwiseRes_Menu(id);
        ASSERT_NE(menu, nullptr);
        const TermwiseResMenuItem* entry = FindCommand(menu->items, menu->count, 40006);
        ASSERT_NE(entry, nullptr);
        const std::u16string text(entry->text);
        // An entry's text is its label, then a tab and the keys. Without a tab, find gives npos
        // and substr keeps the whole text. The label must equal the string exactly, an "&"
        // included.
        EXPECT_EQ(text.substr(0, text.find(u'\t')), TermwiseRes_String(65188));
    }
}

// The letters after "&" in one menu, in order; "" for an entry without one.
std::vector<std::string> Mnemonics(const TermwiseResMenuItem* items, unsigned count) {
    // Entries without a letter still take a place in the result, which keeps it aligned with the
    // menu. Separators are left out before their text is touched, because it is null. Letters are
    // lowered so that "&New" and "&next" count as the same key.
    std::vector<std::string> out;
    for (unsigned i = 0; i < count; ++i) {
        if (items[i].kind == TERMWISE_RES_MENU_SEPARATOR) continue;
        const std::u16string text(items[i].text);
        const std::size_t amp = text.find(u'&');
        out.push_back(
            amp == std::u16string::npos || amp + 1 == text.size()
                ? std::string()
                : std::string(1, static_cast<char>(std::tolower(static_cast<char>(text[amp + 1])))));
    }
    return out;
}

// The keys an entry shows after its tab; "" for none.
std::string Keys(const TermwiseResMenuItem& item) {
    // For "&New\tCtrl+N" the result is "Ctrl+N".
    const std::u16string text(item.text);
    const std::size_t tab = text.find(u'\t');
    return tab == std::u16string::npos ? std::string() : Utf8(text.substr(tab + 1).c_str());
}

// The main menus answer the keyboard: every title and entry that has a letter has its own in its
// menu, and the common commands carry their keys.
TEST(TermwiseResMenuTest, MainMenusHaveMnemonicsAndShortcuts) {
    const std::map<unsigned, std::string> keys = {
        {32806, "Ctrl+N"}, {32798, "Ctrl+Shift+N"}, {32807, "Ctrl+E"}, {32821, "Ctrl+Del"},
        {32849, "F1"},     {40006, "Ctrl+I"},       {57665, "Ctrl+Q"}};
    for (unsigned id : {128u, 148u}) {
        const TermwiseResMenu* menu = TermwiseRes_Menu(id);
        ASSERT_NE(menu, nullptr);
        // The null entry stands for the menu bar itself; the others are its top-level entries,
        // whose children form one menu each.
        std::vector<const TermwiseResMenuItem*> levels = {nullptr};
        for (unsigned i = 0; i < menu->count; ++i) levels.push_back(&menu->items[i]);
        for (const TermwiseResMenuItem* level : levels) {
            const std::vector<std::string> letters =
                level ? Mnemonics(level->children, level->childCount) : Mnemonics(menu->items, menu->count);
            // Starts afresh for each level, since a letter has to be unique only within the menu
            // that is open.
            std::set<std::string> seen;
            for (const std::string& letter : letters) {
                if (letter.empty()) continue;
                EXPECT_TRUE(seen.insert(letter).second) << "menu " << id << ": '" << letter << "' twice";
            }
        }
        // Fixes the number and order of the titles as well as their letters; a title without one
        // would show as "" and fail.
        EXPECT_EQ(Mnemonics(menu->items, menu->count), (std::vector<std::string>{"n", "c", "g", "t"}));
        for (const auto& [command, want] : keys) {
            const TermwiseResMenuItem* entry = FindCommand(menu->items, menu->count, command);
            if (!entry) continue;  // edit and delete course are in menu 148 only
            EXPECT_EQ(Keys(*entry), want) << "menu " << id << ", command " << command;
        }
    }
}

// Covers two ways to miss: for 0 the search lands on the first menu, for 129 on the next higher
// number, and the comparison of numbers must reject both.
TEST(TermwiseResMenuTest, UnknownMenuIsNull) {
    EXPECT_EQ(TermwiseRes_Menu(0), nullptr);
    EXPECT_EQ(TermwiseRes_Menu(129), nullptr);
}

// ---- Images, toolbar, dialog ----

unsigned Le32(const unsigned char* p) {
    // Reads four bytes, lowest first: 1A 01 00 00 gives 26 + 256 = 282. The top byte is made
    // unsigned before the shift, as a value from 0x80 up would otherwise be shifted into the sign
    // bit of an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<unsigned>(p[3]) << 24;
}

// The sizes mean something only when ok is set; a failed read leaves it false.
struct JpegSize {
    unsigned width = 0, height = 0;
    bool ok = false;
};

// Walks the JPEG markers up to the first start-of-frame and reads the picture size from it.
JpegSize ReadJpegSize(const unsigned char* p, unsigned size) {
    JpegSize out;
    // Requires the start marker FF D8 and the end marker FF D9, so a file cut short is refused.
    // The size test comes first, since p[size - 2] needs it.
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8 || p[size - 2] != 0xFF || p[size - 1] != 0xD9) return out;
    for (unsigned at = 2; at + 4 <= size;) {
        if (p[at] != 0xFF) return out;
        unsigned char marker = p[at + 1];
        // A marker may be preceded by extra FF bytes as fill; step over one and look again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // Lengths are big-endian and count their own two bytes but not the marker. A segment at 2
        // with length 00 10 is 16 long, so the next one begins at 2 + 2 + 16 = 20.
        unsigned length = p[at + 2] << 8 | p[at + 3];
        // Start-of-frame markers are C0 to CF without C4, C8 and CC, which have other meanings in
        // that range and hold no picture size.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The size lies in bytes at + 5 to at + 8, hence the 9. A length of 7 is the least
            // that covers the length itself, the precision, the height and the width.
            if (at + 9 > size || length < 7) return out;
            out.height = p[at + 5] << 8 | p[at + 6];
            out.width = p[at + 7] << 8 | p[at + 8];
            out.ok = true;
            return out;
        }
        // Moves on by at least 2 even for a length of 0, so damaged data cannot hold the loop in
        // place.
        at += 2 + length;
    }
    return out;
}

TEST(TermwiseResImageTest, SplashIsAJpegThatFitsTheScreen) {
    unsigned size = 0;
    const unsigned char* bytes = TermwiseRes_Image("IMAGE", 101, &size);
    ASSERT_NE(bytes, nullptr);
    JpegSize jpeg = ReadJpegSize(bytes, size);
    ASSERT_TRUE(jpeg.ok);
    // The upper bounds below would accept a size of zero, so it is excluded here.
    EXPECT_GT(jpeg.width, 0u);
    EXPECT_GT(jpeg.height, 0u);
    EXPECT_LE(jpeg.width, 240u);
    EXPECT_LE(jpeg.height, 320u);
}

TEST(TermwiseResImageTest, TypeIgnoresCaseAndMissingImagesAreNull) {
    unsigned size = 0;
    // Equal pointers show that both spellings reach the same entry, and the second call shows that
    // the size may be left out.
    EXPECT_EQ(TermwiseRes_Image("image", 101, &size), TermwiseRes_Image("IMAGE", 101, nullptr));
    EXPECT_GT(size, 0u);
    EXPECT_EQ(TermwiseRes_Image("IMAGE", 102, &size), nullptr);
    // The size was positive after the first call, so 0 here proves that a failed lookup overwrites
    // it.
    EXPECT_EQ(size, 0u);
    // Number 101 exists, but under another type: a match needs both parts of the key.
    EXPECT_EQ(TermwiseRes_Image("BITMAP", 101, &size), nullptr);
    // A longer name that begins with a stored type must not match it; the comparison has to
    // include the terminator.
    EXPECT_EQ(TermwiseRes_Image("IMAGES", 101, &size), nullptr);
    EXPECT_EQ(TermwiseRes_Image("", 101, &size), nullptr);
    EXPECT_EQ(TermwiseRes_Image(nullptr, 101, &size), nullptr);
}

TEST(TermwiseResImageTest, ToolbarHasOneBitmapCellPerButton) {
    const TermwiseResToolbar* bar = TermwiseRes_Toolbar(128);
    ASSERT_NE(bar, nullptr);
    const TermwiseResMenu* noCourse = TermwiseRes_Menu(128);
    const TermwiseResMenu* course = TermwiseRes_Menu(148);
    ASSERT_TRUE(noCourse && course);
    unsigned cells = 0;
    for (unsigned i = 0; i < bar->count; ++i) {
        const TermwiseResToolButton& button = bar->buttons[i];
        if (button.command == 0) {
            EXPECT_EQ(button.tip, nullptr);
            continue;
        }
        // Pictures are numbered over real buttons only: a button, a separator and a button use
        // cells 0 and 1. The counter advances even when the comparison fails, so later buttons are
        // still measured against their own place.
        EXPECT_EQ(button.image, cells++) << "button " << i;
        ASSERT_NE(button.tip, nullptr);
        EXPECT_NE(button.tip[0], u'\0');
        // The toolbar stays while the bars swap, so each button must work in both modes.
        EXPECT_NE(FindCommand(noCourse->items, noCourse->count, button.command), nullptr) << button.command;
        EXPECT_NE(FindCommand(course->items, course->count, button.command), nullptr) << button.command;
    }
    // A toolbar without buttons would pass the loop unchecked.
    ASSERT_GT(cells, 0u);

    unsigned size = 0;
    const unsigned char* bmp = TermwiseRes_Image("BITMAP", 128, &size);
    ASSERT_NE(bmp, nullptr);
    // The last field read below is the four-byte height at offset 22, which ends at byte 26.
    ASSERT_GE(size, 26u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Le32(bmp + 2), size);
    // The strip must hold exactly as many cells as there are buttons: five cells of 16 pixels
    // would make it 80 wide.
    EXPECT_EQ(Le32(bmp + 18), bar->cellWidth * cells);
    // A BMP stores a negative height when its rows run from top to bottom, so only the magnitude
    // is compared.
    int height = static_cast<int>(Le32(bmp + 22));
    EXPECT_EQ(static_cast<unsigned>(height < 0 ? -height : height), bar->cellHeight);
    EXPECT_EQ(TermwiseRes_Toolbar(148), nullptr);
}

TEST(TermwiseResDialogTest, CommonTemplateIsEmpty) {
    const TermwiseResDialog* dialog = TermwiseRes_Dialog(135);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->id, 135u);
    EXPECT_EQ(dialog->controlCount, 0u);
    // The two neighbours miss differently: for 134 the search stops at template 135, for 136 at
    // the end of the table.
    EXPECT_EQ(TermwiseRes_Dialog(134), nullptr);
    EXPECT_EQ(TermwiseRes_Dialog(136), nullptr);
}

// ---- Run-time binding ----

TEST(TermwiseResLoadTest, LoadsByPathAndExportsOnlyTheInterface) {
    // RTLD_NOW resolves the library's symbols at once, so an unmet dependency fails here and not
    // at a later call. RTLD_LOCAL keeps its names out of the lookup of other libraries.
    void* library = dlopen(TERMWISE_RES_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto version = reinterpret_cast<TermwiseRes_ApiVersionFn>(dlsym(library, "TermwiseRes_ApiVersion"));
    auto string = reinterpret_cast<TermwiseRes_StringFn>(dlsym(library, "TermwiseRes_String"));
    ASSERT_TRUE(version && string);
    EXPECT_EQ(version(), TERMWISE_RES_API_VERSION);
    // The text lies inside the loaded library, so it is copied and compared before dlclose.
    EXPECT_EQ(std::u16string(string(65012)), u"Termwise");
    for (const char* name :
         {"TermwiseRes_Menu", "TermwiseRes_Toolbar", "TermwiseRes_Image", "TermwiseRes_Dialog"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // The C++ symbol name of the string table, which has to stay hidden: callers reach the table
    // through the functions alone.
    EXPECT_EQ(dlsym(library, "_ZN12termwise_res8kStringsE"), nullptr);
    EXPECT_EQ(dlclose(library), 0);
}

// ---- Help file ----

TEST(TermwiseResHelpTest, HasEveryTopicOnce) {
    std::ifstream in(TERMWISE_RES_HELP_FILE, std::ios::binary);
    ASSERT_TRUE(in) << TERMWISE_RES_HELP_FILE;
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration.
    std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* topic :
         {"main_contents", "TabOrderDlg", "DatabaseOptionsDlg", "SemesterDlg", "ArchiveSemesterDlg",
          "CourseDlg", "InstructorDlg", "BuildingDlg", "CourseOrderDlg", "CourseworkDlg", "GradingDlg",
          "GradePredictionDlg", "ProgressReportDlg", "InstitutionDlg", "ReportCardDlg"}) {
        // The opening part of the tag belongs to the search text: a plain search for "SemesterDlg"
        // would also hit "ArchiveSemesterDlg" and count it twice.
        std::string anchor = std::string("<a name=\"") + topic + "\"";
        std::size_t first = html.find(anchor);
        EXPECT_NE(first, std::string::npos) << topic;
        // For a missing topic first is npos, and npos + 1 wraps to 0; this search then finds
        // nothing again, so only the check above reports it.
        EXPECT_EQ(html.find(anchor, first + 1), std::string::npos) << topic << " twice";
    }
}

}  // namespace
