/*
 * Checks the calendar text from both ends. What FormatTask and FormatAppointment write is first
 * parsed by libical directly and compared property by property, then passed through
 * ParseCalendarItem and compared field by field with the input. Essay and Exam supply the base
 * values, which the tests copy and change one or two fields at a time. The remaining tests give
 * the reader text from elsewhere or broken text, give the writer values it must refuse, and check
 * that a failed call leaves its outputs as they were.
 */
#include "ICalendar.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "DateTime.h"
#include "TestPrint.h"
#include "TextForm.h"

namespace pim::detail {
namespace {

// Builds an automation date from calendar parts. The check is an EXPECT, so parts that FromParts
// refuses fail the running test but do not stop it.
double Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    double date = 0;
    EXPECT_TRUE(datetime::FromParts({y, mo, d, h, mi, s}, &date));
    return date;
}

// Freeing the root also frees the components and properties below it. The raw pointers the tests
// take from a Component are therefore borrowed: they are not freed on their own and must not
// outlive it.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// libical itself, not our reader, parses the text: the file must be iCalendar that others can import.
Component ParseWithLibical(const std::string& text) {
    Component root(icalparser_parse_string(text.c_str()));
    EXPECT_TRUE(root);
    // libical can return a tree even when a property in it is malformed, recording the problem as
    // an error inside the tree. A root that is not null proves little by itself, which is why the
    // errors are counted too.
    if (root) {
        EXPECT_EQ(icalcomponent_isa(root.get()), ICAL_VCALENDAR_COMPONENT);
        EXPECT_EQ(icalcomponent_count_errors(root.get()), 0);
    }
    return root;
}

// Copies the text out of a buffer that libical owns and reuses. The form also tells the value
// types apart: a DATE has eight digits, a DATE-TIME goes on with T and six more.
std::string Ical(const icaltimetype& t) {
    return icaltime_as_ical_string(t);
}

// The texts hold what iCalendar must escape in a TEXT value: comma, semicolon, backslash and line
// break. The quotes and the colon must come through as they are.
TaskFields Essay() {
    TaskFields t;
    t.uid = "5d1f0a8e-6c1b-4e0e-9a47-3b2a1c0d9e8f";
    t.subject = u"Essay: \"Rome\", part 1; draft";
    t.body = u"Five pages\r\nCite \\ sources";
    t.categories = u"History, Art";
    t.hasDueDate = true;
    t.dueDate = Date(2026, 3, 14, 17, 30);
    t.complete = true;
    return t;
}

AppointmentFields Exam() {
    AppointmentFields a;
    a.uid = "9a0c7c1e-2b5d-4f7a-8e61-0d3c2b1a4f5e";
    a.subject = u"Midterm";
    a.body = u"Room 101";
    a.categories = u"Calculus I";
    // One whole day is the same midnight for start and end, because the end here is the last day
    // included. The exclusive end exists only in the iCalendar text.
    a.start = a.end = Date(2026, 3, 14);
    a.allDayEvent = true;
    return a;
}

TEST(ICalendarTest, TaskIsAVTodoLibicalReadsBack) {
    std::string text, why;
    ASSERT_TRUE(FormatTask(Essay(), &text, &why)) << why;
    Component root = ParseWithLibical(text);
    ASSERT_TRUE(root);
    ASSERT_EQ(icalcomponent_count_components(root.get(), ICAL_VTODO_COMPONENT), 1);
    icalcomponent* todo = icalcomponent_get_first_component(root.get(), ICAL_VTODO_COMPONENT);
    EXPECT_STREQ(icalcomponent_get_uid(todo), Essay().uid.c_str());
    EXPECT_STREQ(icalcomponent_get_summary(todo), "Essay: \"Rome\", part 1; draft");
    // The CR LF of the body comes back as a single LF, since a line break is one escape in the
    // text, and the escaped backslash comes back as one.
    EXPECT_STREQ(icalcomponent_get_description(todo), "Five pages\nCite \\ sources");
    // The course name "History, Art" is a list of two categories, as the handheld's Categories are.
    ASSERT_EQ(icalcomponent_count_properties(todo, ICAL_CATEGORIES_PROPERTY), 2);
    icalproperty* categories = icalcomponent_get_first_property(todo, ICAL_CATEGORIES_PROPERTY);
    EXPECT_STREQ(icalproperty_get_categories(categories), "History");
    categories = icalcomponent_get_next_property(todo, ICAL_CATEGORIES_PROPERTY);
    EXPECT_STREQ(icalproperty_get_categories(categories), "Art");
    // No Z follows the seconds: the time is floating, so it means 17:30 wherever it is read.
    EXPECT_EQ(Ical(icalcomponent_get_due(todo)), "20260314T173000");
    EXPECT_EQ(icalcomponent_get_status(todo), ICAL_STATUS_COMPLETED);
    EXPECT_TRUE(icalcomponent_get_first_property(todo, ICAL_DTSTAMP_PROPERTY));
}

TEST(ICalendarTest, AllDayAppointmentIsAVEventOfDates) {
    AppointmentFields twoDays = Exam();
    // The last day is 15 March, so the exclusive DTEND has to be one day later, the 16th.
    twoDays.end = Date(2026, 3, 15);
    const struct {
        AppointmentFields fields;
        const char* start;
        const char* end;
    } cases[] = {
        {Exam(), "20260314", "20260315"},   // one day: the end is the next day, exclusive
        {twoDays, "20260314", "20260316"},  // both days included
    };
    for (const auto& c : cases) {
        std::string text, why;
        ASSERT_TRUE(FormatAppointment(c.fields, &text, &why)) << why;
        Component root = ParseWithLibical(text);
        ASSERT_TRUE(root);
        icalcomponent* event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
        ASSERT_TRUE(event);
        EXPECT_STREQ(icalcomponent_get_summary(event), "Midterm");
        EXPECT_STREQ(icalcomponent_get_description(event), "Room 101");
        EXPECT_TRUE(icalcomponent_get_dtstart(event).is_date);
        EXPECT_EQ(Ical(icalcomponent_get_dtstart(event)), c.start);
        EXPECT_EQ(Ical(icalcomponent_get_dtend(event)), c.end);
        // The raw text is searched as well, because DTSTART is a DATE-TIME by default and a reader
        // needs the VALUE=DATE parameter to take the eight digits as a date.
        EXPECT_NE(text.find("DTSTART;VALUE=DATE:"), std::string::npos) << text;
    }
}

TEST(ICalendarTest, ReadsBackWhatItWrote) {
    TaskFields midnight = Essay();
    // A due date at midnight takes the other path through the writer, as the DATE 20260314, and
    // must still read back as the same number.
    midnight.dueDate = Date(2026, 3, 14);
    midnight.complete = false;
    TaskFields undated = Essay();
    undated.hasDueDate = false;
    for (const TaskFields& t : {Essay(), midnight, undated}) {
        std::string text, why;
        ASSERT_TRUE(FormatTask(t, &text, &why)) << why;
        ItemType type{};
        TaskFields back;
        AppointmentFields unused;
        ASSERT_TRUE(ParseCalendarItem(text, &type, &back, &unused, &why)) << why;
        EXPECT_EQ(type, ItemType::kTask);
        EXPECT_EQ(back.uid, t.uid);
        EXPECT_EQ(back.subject, t.subject);
        // Compared with a literal and not with t.body, which has CR LF where the text read back
        // has LF.
        EXPECT_EQ(back.body, u"Five pages\nCite \\ sources");
        EXPECT_EQ(back.categories, t.categories);
        EXPECT_EQ(back.hasDueDate, t.hasDueDate);
        if (t.hasDueDate) {
            EXPECT_EQ(back.dueDate, t.dueDate);
        }
        EXPECT_EQ(back.complete, t.complete);
    }
    AppointmentFields timed = Exam();
    timed.allDayEvent = false;
    timed.start = Date(2026, 3, 14, 9, 0);
    timed.end = Date(2026, 3, 14, 10, 15);
    AppointmentFields twoDays = Exam();
    twoDays.end = Date(2026, 3, 15);
    // The all-day cases prove that the reader undoes the writer's extra day: Exam ends on the
    // 14th, is written with DTEND 20260315 and must come back ending on the 14th. The timed case,
    // 9:00 to 10:15, must not be shifted.
    for (const AppointmentFields& a : {Exam(), timed, twoDays}) {
        std::string text, why;
        ASSERT_TRUE(FormatAppointment(a, &text, &why)) << why;
        ItemType type{};
        TaskFields unused;
        AppointmentFields back;
        ASSERT_TRUE(ParseCalendarItem(text, &type, &unused, &back, &why)) << why;
        EXPECT_EQ(type, ItemType::kAppointment);
        EXPECT_EQ(back.start, a.start);
        EXPECT_EQ(back.end, a.end);
        EXPECT_EQ(back.allDayEvent, a.allDayEvent);
        EXPECT_EQ(back.categories, a.categories);
    }
}

TEST(ICalendarTest, LongMultiByteLinesAreFoldedWithinWholeCharacters) {
    TaskFields t = Essay();
    std::string subject;
    // The first character takes 3 bytes and each of the 39 groups after it 11 (a space, two
    // characters of 3 bytes and one of 4), so the subject is 3 + 39 * 11 = 432 bytes and needs
    // several folds. Folding at a fixed byte count would sooner or later cut a character.
    for (int i = 0; i < 40; ++i) subject += i ? " \xE5\xB1\xB1\xE7\x94\xB0\xF0\x9F\x93\x9A" : "\xE5\xB1\xB1";
    t.subject = CString::FromUtf8(subject);
    std::string text, why;
    ASSERT_TRUE(FormatTask(t, &text, &why)) << why;
    std::size_t start = 0, end;
    // Walks the physical lines without unfolding them. The limit of 75 counts bytes, including the
    // space that starts a continuation line but not the CR LF.
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        const std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_TRUE(IsValidUtf8(line)) << "a UTF-8 sequence is split: " << line;
        start = end + 2;
    }
    ItemType type{};
    TaskFields back;
    AppointmentFields unused;
    ASSERT_TRUE(ParseCalendarItem(text, &type, &back, &unused, &why)) << why;
    // The subject has spaces of its own, so unfolding must remove just the one space that each
    // fold added.
    EXPECT_EQ(back.subject, t.subject);
}

TEST(ICalendarTest, AnotherProgramsEventReadsInLocalTimeWithItsCategories) {
    const std::string text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\nBEGIN:VEVENT\r\nUID:u\r\n"
        "DTSTAMP:20260101T000000Z\r\nDTSTART:20260115T120000Z\r\nDTEND:20260115T130000Z\r\n"
        "CATEGORIES:Lab,Exam\r\nCATEGORIES:Chemistry\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    ItemType type{};
    TaskFields unused;
    AppointmentFields back;
    std::string why;
    ASSERT_TRUE(ParseCalendarItem(text, &type, &unused, &back, &why)) << why;
    // timegm takes the fields as UTC whatever the machine's time zone, so the expected value is
    // the local time of the same instant and the test holds in any zone. Years count from 1900 and
    // months from 0.
    std::tm utc{};
    utc.tm_year = 2026 - 1900, utc.tm_mon = 0, utc.tm_mday = 15, utc.tm_hour = 12;
    double local = 0;
    ASSERT_TRUE(datetime::FromTime(timegm(&utc), &local));
    EXPECT_EQ(back.start, local);
    EXPECT_FALSE(back.allDayEvent);
    // One property with two values and a second property are joined in the order of the text.
    EXPECT_EQ(back.categories, u"Lab, Exam, Chemistry");
}

TEST(ICalendarTest, RefusesWhatIsNotOneItem) {
    std::string good;
    std::string why;
    ASSERT_TRUE(FormatTask(Essay(), &good, &why));
    const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n";
    const std::string todo = "BEGIN:VTODO\r\nUID:a\r\nDTSTAMP:20260101T000000Z\r\nEND:VTODO\r\n";
    // Among these, DUE has month 13 and day 45, and one DTSTART is all zeros: both have the right
    // shape but name no real date.
    const std::string cases[] = {
        "",
        "not a calendar at all",
        head + "END:VCALENDAR\r\n",                                         // no item
        head + todo + todo + "END:VCALENDAR\r\n",                           // two items
        head + "BEGIN:VEVENT\r\nUID:b\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",  // no DTSTART
        head + "BEGIN:VTODO\r\nUID:a\r\nDUE:20261345T999999\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
        head + "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:00000000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        good.substr(0, good.size() / 2),                                         // cut short
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x\r\nEND:VCARD\r\n",                   // a contact
        head + "BEGIN:VTODO\r\nSUMMARY:\xC3\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",  // cut UTF-8
    };
    for (const std::string& text : cases) {
        // The outputs are filled before each call so that a write by a failing call would show.
        // kContact serves for the type because the reader only reports tasks and appointments.
        ItemType type = ItemType::kContact;
        TaskFields task = Essay();
        AppointmentFields appointment = Exam();
        EXPECT_FALSE(ParseCalendarItem(text, &type, &task, &appointment, &why)) << text;
        EXPECT_EQ(type, ItemType::kContact);
        EXPECT_EQ(task.subject, Essay().subject);
        EXPECT_EQ(appointment.subject, Exam().subject);
    }
}

TEST(ICalendarTest, RefusesValuesNoFileCanHold) {
    AppointmentFields backwards = Exam();
    // Automation dates count days, so subtracting 1.0 puts the end on 13 March, a day before the
    // start.
    backwards.end = backwards.start - 1.0;
    TaskFields control = Essay();
    control.body = u"bell\a";
    TaskFields invalid = Essay();
    invalid.dueDate = datetime::kMaxDate + 10.0;
    std::string text = "unchanged", why;
    EXPECT_FALSE(FormatAppointment(backwards, &text, &why));
    EXPECT_FALSE(FormatTask(control, &text, &why));
    EXPECT_FALSE(FormatTask(invalid, &text, &why));
    // The three refused calls share one output string, so this single check covers them together.
    EXPECT_EQ(text, "unchanged");
}

}  // namespace
}  // namespace pim::detail
