/*
 * Runs the instructor load and save logic against real tables and a logged-on contact store. The
 * helpers write and read table rows directly, so a test can prepare or check data without going
 * through the code under test. Most scenarios save an edit, then compare the rows left behind and
 * the contact with what the dialog asked for. Course mode and all mode are told apart by the
 * course identifier given to LoadInstructors, 0 meaning all.
 */
#include "courses/InstructorEdit.h"

#include <gtest/gtest.h>

#include "PimApplication.h"
#include "TermwiseData.h"
#include "common/ProgramResources.h"
#include "testing/AppTest.h"

namespace {

using apptest::AddCourse;

// Stores an instructor with nothing but a name: no building, office hours, course or contact link.
// Tests add the links they need.
DWORD AddInstructor(const char* name) {
    CInstructorTable instructors;
    EXPECT_TRUE(instructors.Open() && instructors.NewRecord());
    instructors.SetInstructorName(CString(name));
    EXPECT_TRUE(instructors.UpdateRecord());
    return instructors.GetRecordID();
}

// Adds the row without looking for an existing one, unlike the save, so calling it twice for one
// pair would give two links.
void Link(DWORD courseID, DWORD instructorID) {
    CCourseInstructorTable links;
    EXPECT_TRUE(links.Open() && links.NewRecord());
    links.SetCourseID(courseID);
    links.SetInstructorID(instructorID);
    EXPECT_TRUE(links.UpdateRecord());
}

// The courses linked to the instructor, in table order.
std::vector<DWORD> CoursesOf(DWORD instructorID) {
    // Scans the whole table instead of seeking by instructor, so a duplicate link shows up as a
    // second entry and the check does not depend on the seek used by the code under test.
    std::vector<DWORD> courses;
    CCourseInstructorTable links;
    EXPECT_TRUE(links.Open());
    for (BOOL more = links.MoveFirst(); more; more = links.MoveNext())
        if (links.GetInstructorID() == instructorID) courses.push_back(links.GetCourseID());
    return courses;
}

// The contact identifiers of the instructor's link rows.
std::vector<DWORD> LinkRows(DWORD instructorID) {
    std::vector<DWORD> rows;
    COutlookTable links;
    EXPECT_TRUE(links.Open());
    for (BOOL more = links.MoveFirst(); more; more = links.MoveNext())
        if (links.GetTermwiseItemID() == instructorID) rows.push_back(links.GetOutlookItemID());
    return rows;
}

// FALSE also when the table cannot be opened.
BOOL Exists(DWORD instructorID) {
    CInstructorTable instructors;
    return instructors.Open() && instructors.MoveToRecord(instructorID);
}

// Times are fractions of a day: 9.5 becomes 9.5 / 24, about 0.396, which is half past nine. Days
// is a bit mask, so 20 is 16 + 4 and names two days.
MeetingTimeItem Hour(WORD days, double startHour, double endHour) {
    MeetingTimeItem item;
    item.Days = days;
    item.Start = startHour / 24.0;
    item.End = endHour / 24.0;
    return item;
}

// Gives each test a logged-on contact store and a default time format. Tests that need the
// behaviour without a store pass a null pointer instead.
class InstructorEditTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        contacts = std::make_unique<pim::CPimApplication>();
        ASSERT_TRUE(contacts->Logon());
    }
    void TearDown() override {
        // The store is released before the base class takes down the environment it was created
        // in, the reverse of SetUp.
        contacts.reset();
        AppTest::TearDown();
    }
    // A new instructor saved through the logic in course mode of `courseID` (0: all mode).
    DWORD SaveNew(DWORD courseID, InstructorItem item) {
        // The instructors already there are loaded and saved again along with the new one, as the
        // dialog would do. The new item goes last, which is why back() holds the identifier the
        // save assigned.
        InstructorEdit edit = LoadInstructors(courseID, contacts.get());
        edit.items.push_back(std::move(item));
        EXPECT_TRUE(SaveInstructors(edit, contacts.get(), format).saved);
        return edit.items.back().RecordID;
    }
    std::unique_ptr<pim::CPimApplication> contacts;
    TimeFormat format;
};

TEST_F(InstructorEditTest, NewInstructorCarriesThePlaceholderName) {
    const InstructorItem item = NewInstructorItem();
    EXPECT_EQ(item.InstructorName, LoadResString(kIdsNewInstructor));
    EXPECT_FALSE(item.InstructorName.IsEmpty());
    EXPECT_EQ(item.RecordID, 0u);
    EXPECT_FALSE(item.LinkWanted);
}

// Smith teaches both courses, so the removal has something to spare: the link to Physics must
// remain. Jones, linked only to Physics, must not appear in the list for Math.
TEST_F(InstructorEditTest, CourseModeListsOnlyThatCourseAndRemovalUnlinksOnlyIt) {
    const DWORD math = AddCourse("Math");
    const DWORD physics = AddCourse("Physics");
    const DWORD smith = AddInstructor("Smith");
    const DWORD jones = AddInstructor("Jones");
    Link(math, smith);
    Link(physics, smith);
    Link(physics, jones);

    InstructorEdit edit = LoadInstructors(math, contacts.get());
    ASSERT_EQ(edit.items.size(), 1u);
    EXPECT_EQ(edit.items[0].InstructorName, CString(u"Smith"));
    RemoveInstructor(edit, 0);
    ASSERT_TRUE(SaveInstructors(edit, contacts.get(), format).saved);
    EXPECT_TRUE(Exists(smith));
    EXPECT_EQ(CoursesOf(smith), std::vector<DWORD>{physics});
    // Both instructors are still stored; only one link has gone.
    EXPECT_EQ(LoadInstructors(0, contacts.get()).items.size(), 2u);
}

TEST_F(InstructorEditTest, AllModeRemovalDeletesInstructorLinksHoursAndLinkRowsButNotTheContact) {
    const DWORD math = AddCourse("Math");
    InstructorItem item = NewInstructorItem();
    item.InstructorName = CString(u"Smith");
    item.LinkWanted = TRUE;
    item.OfficeHours = {Hour(2, 10, 11)};
    // Saving in course mode gives the instructor a course link besides its office hours and
    // contact link, so the removal below has a row of each kind to delete.
    const DWORD smith = SaveNew(math, item);
    ASSERT_EQ(LinkRows(smith).size(), 1u);
    // Read now, because the link row that holds the identifier is gone after the removal.
    const DWORD contact = LinkRows(smith)[0];
    EXPECT_TRUE(IsInstructorOfSomeCourse(smith));

    InstructorEdit edit = LoadInstructors(0, contacts.get());
    RemoveInstructor(edit, 0);
    ASSERT_TRUE(SaveInstructors(edit, contacts.get(), format).saved);
    EXPECT_FALSE(Exists(smith));
    EXPECT_TRUE(CoursesOf(smith).empty());
    EXPECT_TRUE(LinkRows(smith).empty());
    EXPECT_TRUE(LoadMeetingTimes(smith).empty());
    EXPECT_NE(contacts->GetContact(contact), nullptr) << "the contact stays in the store";
}

TEST_F(InstructorEditTest, NewLinkedInstructorGetsContactWithOfficeHoursInItsNotes) {
    InstructorItem item = NewInstructorItem();
    item.InstructorName = CString(u"Dr. Smith");
    item.Email = CString(u"smith@example.edu");
    item.PhoneNumber = CString(u"555-0101");
    item.RoomNumber = CString(u"204");
    item.BuildingName = CString(u"Science Hall");
    item.LinkWanted = TRUE;
    // 20 is 4 + 16, shown as TuTh, and 32 is F; 9.5 ends the second one at half past nine.
    item.OfficeHours = {Hour(20, 14, 15), Hour(32, 9, 9.5)};  // TuTh, F
    const DWORD smith = SaveNew(0, item);

    ASSERT_EQ(LinkRows(smith).size(), 1u);
    COutlookTable links;
    // The save above made the only link row, so the first record is the right one.
    ASSERT_TRUE(links.Open() && links.MoveFirst());
    EXPECT_EQ(links.GetItemType(), COutlookTable::OlContact);
    std::unique_ptr<pim::CPimContact> contact = contacts->GetContact(LinkRows(smith)[0]);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->GetFileAs(), CString(u"Dr. Smith"));
    EXPECT_EQ(contact->GetLastName(), CString(u"Dr. Smith"));
    EXPECT_EQ(contact->GetEmail1Address(), CString(u"smith@example.edu"));
    EXPECT_EQ(contact->GetOfficeLocation(), CString(u"204 Science Hall"));
    EXPECT_EQ(contact->GetBusinessTelephoneNumber(), CString(u"555-0101"));
    const std::string notes = contact->GetBody().ToUtf8();
    const std::string expected = OfficeHoursText(item.OfficeHours, format).ToUtf8();
    EXPECT_EQ(expected, LoadResString(kIdsOfficeHoursPrefix).ToUtf8() +
                            FormatMeetingTime(item.OfficeHours[0], format).ToUtf8() + "\r\n" +
                            FormatMeetingTime(item.OfficeHours[1], format).ToUtf8() + "\r\n");
    // The store keeps line breaks as single line feeds.
    std::string stored = expected;
    // Each pass removes one carriage return and keeps the line feed, so "a\r\nb" becomes "a\nb".
    // The loop ends when no pair is left.
    for (std::size_t at; (at = stored.find("\r\n")) != std::string::npos;) stored.erase(at, 1);
    EXPECT_EQ(notes, stored);
    EXPECT_NE(notes.find("TuTh"), std::string::npos);

    // Loading again shows that the link, the building and the office hours come back from the
    // tables and not just from the edited copy.
    InstructorEdit again = LoadInstructors(0, contacts.get());
    ASSERT_EQ(again.items.size(), 1u);
    EXPECT_TRUE(again.items[0].LinkWanted) << "shown as linked when opened again";
    EXPECT_EQ(again.items[0].BuildingName, CString(u"Science Hall"));
    EXPECT_EQ(again.items[0].OfficeHours.size(), 2u);
}

TEST_F(InstructorEditTest, UnlinkingDeletesOnlyTheLinkRowAndKeepsTheContact) {
    InstructorItem item = NewInstructorItem();
    item.LinkWanted = TRUE;
    const DWORD smith = SaveNew(0, item);
    const DWORD contact = LinkRows(smith).at(0);

    InstructorEdit edit = LoadInstructors(0, contacts.get());
    // ContactID stays set from loading. That is what tells the save which link row to delete.
    edit.items[0].LinkWanted = FALSE;
    ASSERT_TRUE(SaveInstructors(edit, contacts.get(), format).saved);
    EXPECT_TRUE(LinkRows(smith).empty());
    EXPECT_NE(contacts->GetContact(contact), nullptr);
    EXPECT_FALSE(LoadInstructors(0, contacts.get()).items[0].LinkWanted);
}

TEST_F(InstructorEditTest, LinkRowOfAVanishedContactIsDeletedOnLoad) {
    const DWORD smith = AddInstructor("Smith");
    COutlookTable links;
    ASSERT_TRUE(links.Open() && links.NewRecord());
    // An identifier that no contact in the store has, so the lookup ends in "not found".
    links.SetOutlookItemID(424242);
    links.SetTermwiseItemID(smith);
    links.SetItemType(COutlookTable::OlContact);
    ASSERT_TRUE(links.UpdateRecord());
    links.Close();

    InstructorItem item;
    // The load without a store has to come first: the load with one deletes the row, and there
    // would be nothing left to show that a null store leaves it alone.
    ASSERT_TRUE(LoadInstructor(smith, nullptr, &item));
    EXPECT_FALSE(item.LinkWanted);
    EXPECT_EQ(LinkRows(smith).size(), 1u) << "without the store the link row is left alone";
    ASSERT_TRUE(LoadInstructor(smith, contacts.get(), &item));
    EXPECT_FALSE(item.LinkWanted);
    EXPECT_TRUE(LinkRows(smith).empty());
}

TEST_F(InstructorEditTest, BuildingIsCreatedByNameAndExistingOneReused) {
    CBuildingTable buildings;
    ASSERT_TRUE(buildings.Open() && buildings.NewRecord());
    buildings.SetBuildingName(CString(u"Library"));
    ASSERT_TRUE(buildings.UpdateRecord());
    const DWORD library = buildings.GetRecordID();
    buildings.Close();

    // Built by hand and not loaded, so the save handles just these three items in all mode: a
    // building already stored, one to be created and none at all.
    InstructorEdit edit;
    for (const char* building : {"Library", "Annex", ""}) {
        InstructorItem item = NewInstructorItem();
        item.BuildingName = CString(building);
        edit.items.push_back(item);
    }
    ASSERT_TRUE(SaveInstructors(edit, contacts.get(), format).saved);
    CInstructorTable instructors;
    ASSERT_TRUE(instructors.Open());
    ASSERT_TRUE(instructors.MoveToRecord(edit.items[0].RecordID));
    EXPECT_EQ(instructors.GetBuildingID(), library);
    ASSERT_TRUE(instructors.MoveToRecord(edit.items[1].RecordID));
    EXPECT_EQ(instructors.GetBuildingID(), CBuildingTable::GetBuildingIDFromName(CString(u"Annex")));
    EXPECT_NE(instructors.GetBuildingID(), 0u);
    ASSERT_TRUE(instructors.MoveToRecord(edit.items[2].RecordID));
    // An empty name must give 0 and not a building without a name.
    EXPECT_EQ(instructors.GetBuildingID(), 0u);
}

TEST_F(InstructorEditTest, ExistingInstructorAddedTwiceGetsOneLinkAndNewOnesAreLinked) {
    const DWORD math = AddCourse("Math");
    const DWORD smith = AddInstructor("Smith");
    Link(math, smith);
    // Smith is linked already, so saving the unchanged list must find that link and not add
    // another.
    InstructorEdit edit = LoadInstructors(math, contacts.get());
    ASSERT_TRUE(SaveInstructors(edit, contacts.get(), format).saved);
    EXPECT_EQ(CoursesOf(smith), std::vector<DWORD>{math});

    const DWORD jones = AddInstructor("Jones");
    InstructorItem existing;
    // Jones is stored but not linked to Math, like an existing instructor picked in the dialog.
    // The save has to search the links, find none for this course and add one.
    ASSERT_TRUE(LoadInstructor(jones, contacts.get(), &existing));
    edit = LoadInstructors(math, contacts.get());
    edit.items.push_back(existing);
    edit.items.push_back(NewInstructorItem());
    ASSERT_TRUE(SaveInstructors(edit, contacts.get(), format).saved);
    EXPECT_EQ(CoursesOf(jones), std::vector<DWORD>{math});
    // Index 2 is the new instructor, after Smith at 0 and Jones at 1; its identifier was filled in
    // by the save.
    EXPECT_EQ(CoursesOf(edit.items[2].RecordID), std::vector<DWORD>{math});
    EXPECT_EQ(LoadInstructors(math, contacts.get()).items.size(), 3u);
}

TEST_F(InstructorEditTest, RemovedOfficeHoursAreDeletedAndOthersKept) {
    InstructorItem item = NewInstructorItem();
    item.OfficeHours = {Hour(2, 10, 11), Hour(4, 12, 13)};
    const DWORD smith = SaveNew(0, item);
    InstructorEdit edit = LoadInstructors(0, contacts.get());
    ASSERT_EQ(edit.items[0].OfficeHours.size(), 2u);
    // Removing an office hour takes two steps: its identifier goes into the deletion list and its
    // entry leaves the instructor's own list. The identifier must be read before the erase.
    edit.deletedOfficeHours.push_back(edit.items[0].OfficeHours[0].RecordID);
    edit.items[0].OfficeHours.erase(edit.items[0].OfficeHours.begin());
    ASSERT_TRUE(SaveInstructors(edit, contacts.get(), format).saved);
    const MeetingTimeItems hours = LoadMeetingTimes(smith);
    ASSERT_EQ(hours.size(), 1u);
    // The second entry, with days 4, is the one that was kept.
    EXPECT_EQ(hours[0].Days, 4);
}

// Needs neither tables nor contacts, so it does without the fixture.
TEST(OfficeHoursTextTest, EmptyWithoutOfficeHours) {
    EXPECT_TRUE(OfficeHoursText({}, TimeFormat()).IsEmpty());
}

}  // namespace
