/*
 * Each test edits a CourseEdit in memory, saves or cancels it against the test store, and reads
 * the result back with LoadCourse or by walking the tables. New and changed list items go through
 * ApplyEditedItem, MoveEditedItem and RemoveEditedItem, as SaveCourse expects its lists to be
 * built. g_appState is shared with the code under test: it supplies the semester for a new course
 * and receives the current course. Records a test writes straight to a table sit in a block with
 * its own CWriteScope, which ends before the function under test runs.
 */
#include "courses/CourseEdit.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/AppState.h"
#include "common/EditedItems.h"
#include "common/ProgramResources.h"
#include "courses/BuildingEdit.h"
#include "courses/CourseLifecycle.h"
#include "courses/OrderQueries.h"
#include "testing/AppTest.h"

namespace {

// Records of `Table` whose value of `key` is `value`, by a full walk.
template <typename Table, typename Getter>
int CountWhere(Getter key, DWORD value) {
    // A table that does not open gives -1, so a test expecting 0 records fails instead of passing
    // by accident. The comparison yields 0 or 1, which is what the sum adds up.
    Table table;
    if (!table.Open()) return -1;
    int count = 0;
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) count += (table.*key)() == value;
    return count;
}

// Opens the table itself, so the caller passes one it has only declared. The count covers the
// whole table, not one course or semester.
int RecordCount(CDataTable& table) {
    return table.Open() ? table.GetRecordCount() : -1;
}

// "name/author/cost" of each textbook in stored order.
std::string TextbooksText(DWORD course) {
    // Reads through LoadCourse, so the text shows what the dialog would show, without textbooks
    // whose record is gone. A missing course gives "no course", which differs from the empty text
    // of a course without textbooks. %g drops trailing zeros: 10.0 becomes "10", 12.5 stays
    // "12.5".
    CourseEdit edit;
    if (!LoadCourse(course, edit)) return "no course";
    std::string text;
    for (const TextbookItem& book : edit.Textbooks) {
        if (!text.empty()) text += ' ';
        text += book.Name.ToUtf8() + "/" + book.Author.ToUtf8() + "/" +
                CString::FormatText(u"%g", book.Cost).ToUtf8();
    }
    return text;
}

// 0 means the coursework could not be read. That is distinct from kAllBits, which DeleteTextbook
// stores for coursework that refers to no textbook.
DWORD CourseworkTextbook(DWORD coursework) {
    CCourseworkTable table;
    return table.Open() && table.MoveToRecord(coursework) ? table.GetTextbookID() : 0;
}

// The course-order record of the course as "semester:position", or "none".
std::string PlaceOf(DWORD course) {
    // The walk goes on after the first match, because a course must have one order record only; a
    // second one turns the result into "twice" and fails the comparison.
    CCourseOrderTable order;
    if (!order.Open()) return "none";
    std::string place = "none";
    for (BOOL more = order.MoveFirst(); more; more = order.MoveNext()) {
        if (order.GetCourseID() != course) continue;
        if (place != "none") return "twice";
        place = std::to_string(order.GetSemesterID()) + ":" + std::to_string(order.GetCoursePosition());
    }
    return place;
}

class CourseEditTest : public AppTest {
  protected:
    // Starts from a fresh CourseEdit on purpose: LoadCourse leaves NewCourse and the deleted lists
    // alone, so loading into a used edit would keep its old removals.
    CourseEdit Loaded(DWORD course) {
        CourseEdit edit;
        EXPECT_TRUE(LoadCourse(course, edit));
        return edit;
    }
};

// Cancelling must remove what StartNewCourse wrote and what other dialogs attached to the course
// since. An instructor may teach several courses, so only the link record goes and the instructor
// stays. The second course shows that nothing beyond the cancelled one is touched.
TEST_F(CourseEditTest, CancelledNewCourseLeavesNothingButInstructorsMadeMeanwhile) {
    const DWORD other = apptest::AddCourse("Other");
    const DWORD course = StartNewCourse();
    ASSERT_NE(course, 0u);
    EXPECT_EQ(CountWhere<CCwTypeTable>(&CCwTypeTable::GetCourseID, course), 1)
        << "defaults exist from the start";
    // The instructor dialog of the new course made an instructor teaching it.
    DWORD instructor = 0;
    {
        CWriteScope scope;
        CInstructorTable instructors;
        ASSERT_TRUE(instructors.Open() && instructors.NewRecord());
        instructors.SetInstructorName(u"Dr. Who");
        ASSERT_TRUE(instructors.UpdateRecord());
        // The identifier is taken once the record is written, and the link record below needs it.
        instructor = instructors.GetRecordID();
        CCourseInstructorTable links;
        ASSERT_TRUE(links.Open() && links.NewRecord());
        links.SetCourseID(course);
        links.SetInstructorID(instructor);
        ASSERT_TRUE(links.UpdateRecord());
    }
    CancelNewCourse(course);

    CCourseTable courses;
    EXPECT_FALSE(courses.Open() && courses.MoveToRecord(course));
    // These are the tables filled by the defaults, the course's place and the instructor link.
    // Expecting exactly 0 also proves that each table opened, since CountWhere gives -1 otherwise.
    EXPECT_EQ(CountWhere<CCwTypeTable>(&CCwTypeTable::GetCourseID, course), 0);
    EXPECT_EQ(CountWhere<CCwTypeOrderTable>(&CCwTypeOrderTable::GetCourseID, course), 0);
    EXPECT_EQ(CountWhere<CGradingPolicyTable>(&CGradingPolicyTable::GetCourseID, course), 0);
    EXPECT_EQ(CountWhere<CGradingPolicyGradeTable>(&CGradingPolicyGradeTable::GetCourseID, course), 0);
    EXPECT_EQ(CountWhere<CCourseOrderTable>(&CCourseOrderTable::GetCourseID, course), 0);
    EXPECT_EQ(CountWhere<CCourseInstructorTable>(&CCourseInstructorTable::GetCourseID, course), 0);
    CInstructorTable instructors;
    EXPECT_TRUE(instructors.Open() && instructors.MoveToRecord(instructor)) << "the instructor stays";
    EXPECT_EQ(PlaceOf(other), "0:0");
}

// An expected value of 0 means the name is accepted; otherwise it is the string id of the refusal.
struct NameCase {
    const char* name;
    unsigned expected;
};

class CourseNameTest : public CourseEditTest, public ::testing::WithParamInterface<NameCase> {};

// The name is checked on behalf of "Biology". "Calculus" sits in semester 5, so refusing it shows
// that the check reaches beyond the semester on display.
TEST_P(CourseNameTest, EmptyOrAnotherCoursesNameIgnoringCaseIsRefused) {
    apptest::AddCourse("Calculus", 0, /*semesterID=*/5, 0);  // an archived semester's course
    const DWORD own = apptest::AddCourse("Biology");
    EXPECT_EQ(CheckCourseName(CString(GetParam().name), own), GetParam().expected) << GetParam().name;
}

// "BIOLOGY" passes although case is ignored, because the only course it matches is the one being
// named.
INSTANTIATE_TEST_SUITE_P(Cases, CourseNameTest,
                         ::testing::Values(NameCase{"", kIdsCourseNameMissing},
                                           NameCase{"Calculus", kIdsCourseNameTaken},
                                           NameCase{"cALCULUS", kIdsCourseNameTaken}, NameCase{"Biology", 0},
                                           NameCase{"BIOLOGY", 0}, NameCase{"Chemistry", 0},
                                           // Taken as typed: spaces make another name.
                                           NameCase{" Calculus", 0}));

// A new course's position counts the order records of all semesters, its own from StartNewCourse
// included. Here these are Old (3:0), Now (0:0) and the new course, so it lands at 3:3, not at 3:1
// as a count within semester 3 would suggest.
TEST_F(CourseEditTest, NewCourseSavedInArchivedSemesterTakesItsPlaceThereAndBecomesCurrent) {
    apptest::AddCourse("Old", 0, 3, 0);
    apptest::AddCourse("Now", 0, 0, 0);
    // Has to precede StartNewCourse and SaveCourse, which both take the semester from g_appState.
    g_appState->SetCurrentSemesterID(3);
    ASSERT_TRUE(g_appState->UpdateRecord());

    CourseEdit edit;
    edit.CourseID = StartNewCourse();
    // StartNewCourse returns just an identifier, so the caller sets this flag. Without it
    // SaveCourse would treat the course as an existing one and leave its place and the current
    // course as they are.
    edit.NewCourse = TRUE;
    ASSERT_NE(edit.CourseID, 0u);
    edit.Name = u"Physics";
    edit.Hours = 4;
    edit.InMajor = TRUE;
    ASSERT_TRUE(SaveCourse(edit));

    CCourseOrderTable order;
    EXPECT_EQ(PlaceOf(edit.CourseID), "3:" + std::to_string(RecordCount(order)));
    EXPECT_EQ(PlaceOf(edit.CourseID), "3:3");
    // Closing and reopening drops the values held in memory, so the next check sees what
    // SaveCourse wrote to the store.
    g_appState.Close();
    ASSERT_TRUE(g_appState.Open());
    EXPECT_EQ(g_appState->GetCurrentCourseID(), edit.CourseID) << "stored as the current course";
    const CourseEdit stored = Loaded(edit.CourseID);
    EXPECT_EQ(stored.Name, CString(u"Physics"));
    EXPECT_EQ(stored.Hours, 4.0);
    EXPECT_TRUE(stored.InMajor);
}

// Position 2 is deliberately not what a new course would get: with a single order record in the
// store, placing it afresh would give "0:1". Loaded leaves NewCourse FALSE, which is what keeps
// the place.
TEST_F(CourseEditTest, SavingAnExistingCourseKeepsItsPlaceAndTheCurrentCourse) {
    const DWORD course = apptest::AddCourse("Calc", 0, 0, 2);
    g_appState->SetCurrentCourseID(kAllBits);
    CourseEdit edit = Loaded(course);
    edit.Department = u"Math";
    edit.Details = u"Bring a calculator";
    ASSERT_TRUE(SaveCourse(edit));
    EXPECT_EQ(PlaceOf(course), "0:2");
    EXPECT_EQ(g_appState->GetCurrentCourseID(), kAllBits);
    EXPECT_EQ(Loaded(course).Department, CString(u"Math"));
    EXPECT_EQ(Loaded(course).Details, CString(u"Bring a calculator"));
}

struct BuildingCase {
    const char* typed;
    const char* stored;  // the course's building name afterwards
    int buildings;       // building records afterwards (one exists: "Hall")
};

class CourseBuildingTest : public CourseEditTest, public ::testing::WithParamInterface<BuildingCase> {};

// Buildings are matched by exact name, unlike course names, where case is ignored. The identifier
// is 0 exactly when nothing was typed.
TEST_P(CourseBuildingTest, TypedBuildingIsReusedByExactNameMadeOrCleared) {
    {
        CWriteScope scope;
        CBuildingTable buildings;
        ASSERT_TRUE(buildings.Open() && buildings.NewRecord());
        buildings.SetBuildingName(u"Hall");
        ASSERT_TRUE(buildings.UpdateRecord());
    }
    const DWORD course = apptest::AddCourse("Calc");
    CourseEdit edit = Loaded(course);
    edit.BuildingName = CString(GetParam().typed);
    ASSERT_TRUE(SaveCourse(edit));
    const CourseEdit stored = Loaded(course);
    EXPECT_EQ(stored.BuildingName.ToUtf8(), GetParam().stored);
    EXPECT_EQ(stored.BuildingID == 0, *GetParam().typed == '\0');
    EXPECT_EQ(LoadBuildings().size(), static_cast<std::size_t>(GetParam().buildings));
}

// With "Hall" stored beforehand, "Hall" reuses it (1 record), while "Annex" and "hall" each make a
// second one. Clearing the field only drops the reference; the "Hall" record stays, so the count
// is still 1.
INSTANTIATE_TEST_SUITE_P(Cases, CourseBuildingTest,
                         ::testing::Values(BuildingCase{"Hall", "Hall", 1}, BuildingCase{"Annex", "Annex", 2},
                                           BuildingCase{"hall", "hall", 2}, BuildingCase{"", "", 1}));

// SaveCourse derives the stored identifier from BuildingName and not from the loaded BuildingID. A
// reference to a building that is gone loads as an empty name and is therefore replaced by 0 on
// the next save.
TEST_F(CourseEditTest, RemovedBuildingLoadsEmptyAndSavesNone) {
    const DWORD course = apptest::AddCourse("Calc");
    {
        CWriteScope scope;
        CCourseTable courses;
        ASSERT_TRUE(courses.Open() && courses.MoveToRecord(course));
        courses.SetBuildingID(999);
        ASSERT_TRUE(courses.UpdateRecord());
    }
    CourseEdit edit = Loaded(course);
    EXPECT_TRUE(edit.BuildingName.IsEmpty());
    ASSERT_TRUE(SaveCourse(edit));
    EXPECT_EQ(Loaded(course).BuildingID, 0u);
}

TEST_F(CourseEditTest, TextbooksAddedReorderedAndRemovedWithCourseworkLosingTheRemovedOne) {
    const DWORD course = apptest::AddCourse("Calc");
    CourseEdit edit = Loaded(course);
    // Index -1 appends the item, so the list order is the order of this loop, and saving turns it
    // into positions 0, 1, 2.
    for (const char16_t* name : {u"Algebra", u"Topology", u"Analysis"}) {
        TextbookItem book = NewTextbookItem();
        book.Name = name;
        book.Author = u"A";
        book.Cost = 10;
        ApplyEditedItem<&TextbookItem::RecordID>(edit.Textbooks, -1, book);
    }
    ASSERT_TRUE(SaveCourse(edit));
    EXPECT_EQ(TextbooksText(course), "Algebra/A/10 Topology/A/10 Analysis/A/10");

    // SaveCourse takes the edit as const and cannot hand back identifiers of the records it made,
    // so they are known only after loading again.
    edit = Loaded(course);
    const DWORD topology = edit.Textbooks[1].RecordID;
    const DWORD analysis = edit.Textbooks[2].RecordID;
    // One coursework will refer to the textbook that is removed and one to a textbook that stays,
    // to show that just the first loses its reference.
    const DWORD work = apptest::AddCoursework(course, 0, -1, -1);
    const DWORD otherWork = apptest::AddCoursework(course, 0, -1, -1);
    {
        CWriteScope scope;
        CCourseworkTable coursework;
        ASSERT_TRUE(coursework.Open());
        ASSERT_TRUE(coursework.MoveToRecord(work));
        coursework.SetTextbookID(topology);
        ASSERT_TRUE(coursework.UpdateRecord());
        ASSERT_TRUE(coursework.MoveToRecord(otherWork));
        coursework.SetTextbookID(analysis);
        ASSERT_TRUE(coursework.UpdateRecord());
    }
    // The result is the item's new index. The list is now Algebra, Analysis, Topology, which is
    // why Topology is removed at index 2 further down. Moving the first item up is impossible and
    // gives -1.
    EXPECT_EQ(MoveEditedItem(edit.Textbooks, 2, -1), 1);  // Analysis up
    EXPECT_EQ(MoveEditedItem(edit.Textbooks, 0, -1), -1);
    edit.Textbooks[0].Cost = 12.5;
    ASSERT_TRUE(
        RemoveEditedItem<&TextbookItem::RecordID>(edit.Textbooks, edit.DeletedTextbooks, 2));  // Topology
    ASSERT_TRUE(SaveCourse(edit));

    EXPECT_EQ(TextbooksText(course), "Algebra/A/12.5 Analysis/A/10");
    EXPECT_EQ(CourseworkTextbook(work), kAllBits) << "coursework loses the removed textbook";
    EXPECT_EQ(CourseworkTextbook(otherWork), analysis);
    // Positions are rewritten 0, 1 for what remains; the removed textbook's order record stays behind
    // for readers to skip.
    std::map<DWORD, WORD> positions;
    // Keyed by textbook because the list may still contain the removed one; comparing the whole
    // list would make the test depend on that leftover entry.
    for (const IdPosition& entry : GetCourseTextbooks(course)) positions[entry.id] = entry.position;
    EXPECT_EQ(positions[edit.Textbooks[0].RecordID], 0);
    EXPECT_EQ(positions[analysis], 1);
}

// A list item with RecordID 0 has no record in the store. Removing it must not put anything into
// DeletedTimes, since there is no record to delete.
TEST_F(CourseEditTest, ItemAddedThenRemovedBeforeSavingIsNeverStoredNorListedForDeletion) {
    const DWORD course = apptest::AddCourse("Calc");
    CourseEdit edit = Loaded(course);
    ApplyEditedItem<&MeetingTimeItem::RecordID>(edit.Times, -1, NewMeetingTimeItem());
    // Edits a copy and applies it at index 0, as an editor dialog would; the returned index shows
    // that the item was replaced in place and not appended.
    MeetingTimeItem changed = edit.Times[0];
    changed.Days = 42;
    EXPECT_EQ(ApplyEditedItem<&MeetingTimeItem::RecordID>(edit.Times, 0, changed), 0);
    EXPECT_EQ(edit.Times[0].RecordID, 0u) << "an added item edited again stays unstored";
    ApplyEditedItem<&MeetingTimeItem::RecordID>(edit.Times, -1, NewMeetingTimeItem());
    ASSERT_TRUE(RemoveEditedItem<&MeetingTimeItem::RecordID>(edit.Times, edit.DeletedTimes, 1));
    EXPECT_TRUE(edit.DeletedTimes.empty());
    ASSERT_TRUE(SaveCourse(edit));
    const MeetingTimeItems stored = LoadMeetingTimes(course);
    ASSERT_EQ(stored.size(), 1u);
    // The value 42 identifies the survivor: the first item was kept with its change, and the
    // second one, removed at index 1, was never written.
    EXPECT_EQ(stored[0].Days, 42);
}

TEST_F(CourseEditTest, VanishedTextbookAndMissingOrderRecordAreMadeAnew) {
    const DWORD course = apptest::AddCourse("Calc");
    const DWORD other = apptest::AddCourse("Other");
    CourseEdit edit = Loaded(course);
    for (const char16_t* name : {u"Gone", u"Unordered"}) {
        TextbookItem book = NewTextbookItem();
        book.Name = name;
        ApplyEditedItem<&TextbookItem::RecordID>(edit.Textbooks, -1, book);
    }
    ASSERT_TRUE(SaveCourse(edit));
    // A second course with a textbook of its own gives a wrongly aimed write something to damage;
    // the last check of the test would show it.
    CourseEdit otherEdit = Loaded(other);
    TextbookItem theirs = NewTextbookItem();
    theirs.Name = u"Theirs";
    ApplyEditedItem<&TextbookItem::RecordID>(otherEdit.Textbooks, -1, theirs);
    ASSERT_TRUE(SaveCourse(otherEdit));

    // Loading now gives the edit the real identifiers. The deletions below then make them stale,
    // as when the dialog stays open while the records change underneath.
    edit = Loaded(course);
    {
        // Someone else removed the first textbook, and the second's order record.
        CWriteScope scope;
        CTextbookTable books;
        ASSERT_TRUE(books.Open() && books.MoveToRecord(edit.Textbooks[0].RecordID) && books.DeleteRecord());
        CTextbookOrderTable order;
        ASSERT_TRUE(order.Open());
        // Deleting inside the walk works because DeleteRecord leaves the cursor so that MoveNext
        // reaches the following record.
        for (BOOL more = order.MoveFirst(); more; more = order.MoveNext()) {
            if (order.GetTextbookID() == edit.Textbooks[1].RecordID) {
                ASSERT_TRUE(order.DeleteRecord());
            }
        }
    }
    ASSERT_TRUE(SaveCourse(edit));
    // Both textbooks are back in list order. The empty part between the slashes is the author,
    // which was never set, and 0 is the default cost.
    EXPECT_EQ(TextbooksText(course), "Gone//0 Unordered//0");
    EXPECT_EQ(TextbooksText(other), "Theirs//0") << "nothing written over another course's textbook";
}

// The edit holds a building that would have to be made and a meeting time that would have to be
// added, so a save that wrote anything before finding the course gone would leave a trace in one
// of the two tables.
TEST_F(CourseEditTest, SavingAVanishedCourseFailsAndWritesNothing) {
    const DWORD course = apptest::AddCourse("Calc");
    CourseEdit edit = Loaded(course);
    DeleteCourse(course);
    edit.BuildingName = u"New Hall";
    ApplyEditedItem<&MeetingTimeItem::RecordID>(edit.Times, -1, NewMeetingTimeItem());
    EXPECT_FALSE(SaveCourse(edit));
    EXPECT_TRUE(LoadBuildings().empty());
    EXPECT_TRUE(LoadMeetingTimes(course).empty());
}

}  // namespace
