/*
 * Carries a course between the database tables and a CourseEdit. A new course is stored at once by
 * StartNewCourse, so the dialog has an identifier to work with; SaveCourse later fills that
 * record, and CancelNewCourse deletes it. The writing helpers here only report failure: SaveCourse
 * holds the write scope around them and abandons the whole save when one of them fails.
 */
#include "courses/CourseEdit.h"

#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "courses/CourseLifecycle.h"
#include "courses/OrderQueries.h"

namespace {

// Both callers pass the property on which they opened the table.
CCeDBProp ULongSeek(WORD ident, DWORD value) {
    CCeDBProp seek(ident, CCeDBProp::Type_ULong);
    seek.SetULong(value);
    return seek;
}

// A table that cannot be opened counts as empty, which gives the new course position 1.
WORD CourseOrderCount() {
    CCourseOrderTable order;
    return order.Open() ? order.GetRecordCount() : 0;
}

// Expects the cursor to stand on the course already. Only the building's identifier is read here;
// LoadCourse adds the name.
void ReadFields(CCourseTable& course, CourseEdit& edit) {
    edit.CourseID = course.GetRecordID();
    edit.Name = course.GetCourseName();
    edit.Number = course.GetCourseNumber();
    edit.Section = course.GetCourseSection();
    edit.Department = course.GetDepartment();
    edit.Hours = course.GetCourseHours();
    edit.InMajor = course.GetInMajor() ? TRUE : FALSE;
    edit.Room = course.GetRoomNumber();
    edit.WebSite = course.GetCourseWebSite();
    edit.Details = course.GetDetails();
    edit.BuildingID = course.GetBuildingID();
}

TextbookItems LoadTextbooks(DWORD courseID) {
    TextbookItems items;
    CTextbookTable books;
    if (!books.Open()) return items;
    for (const IdPosition& entry : GetCourseTextbooks(courseID)) {
        // An order entry whose textbook no longer exists is left out of the list, and the others
        // keep their order.
        if (!books.MoveToRecord(entry.id)) continue;
        items.push_back({entry.id, books.GetTextbookName(), books.GetAuthor(), books.GetCost()});
    }
    return items;
}

// The building of exactly `name`, made when there is none; 0 for an empty name or a failed write.
DWORD FindOrMakeBuilding(const CString& name) {
    if (name.IsEmpty()) return 0;
    // An existing building is reused, so saving several courses with the same building name makes
    // only one record.
    if (const DWORD found = CBuildingTable::GetBuildingIDFromName(name)) return found;
    CBuildingTable buildings;
    if (!buildings.Open() || !buildings.NewRecord()) return 0;
    buildings.SetBuildingName(name);
    return buildings.UpdateRecord() ? buildings.GetRecordID() : 0;
}

BOOL WriteFields(const CourseEdit& edit) {
    CCourseTable course;
    // A course that has vanished makes the save fail; it is not created again.
    if (!course.Open() || !course.MoveToRecord(edit.CourseID)) return FALSE;
    course.SetCourseName(edit.Name);
    course.SetCourseNumber(edit.Number);
    course.SetDepartment(edit.Department);
    course.SetCourseHours(edit.Hours);
    course.SetCourseSection(edit.Section);
    course.SetRoomNumber(edit.Room);
    course.SetCourseWebSite(edit.WebSite);
    course.SetInMajor(edit.InMajor ? TRUE : FALSE);
    course.SetDetails(edit.Details);
    // The name decides, and edit.BuildingID is not used. A course whose building was deleted loads
    // with an empty name, so saving it stores 0.
    const DWORD building = FindOrMakeBuilding(edit.BuildingName);
    // 0 is a proper result for an empty name, but for any other name it means that the building
    // could not be made.
    if (building == 0 && !edit.BuildingName.IsEmpty()) return FALSE;
    course.SetBuildingID(building);
    return course.UpdateRecord();
}

// Puts a new course into the semester shown, last by count, as a course-order record of its own. The
// record made when the dialog opened is reused, so the course has exactly one.
BOOL PlaceNewCourse(DWORD courseID) {
    CCourseOrderTable order;
    if (!order.Open(CCourseOrderTable::kPropCourseID)) return FALSE;
    const CCeDBProp seek = ULongSeek(CCourseOrderTable::kPropCourseID, courseID);
    order.SetSeekValue(&seek, CDataTable::SeekEqual);
    if (!order.MoveFirst()) {
        if (!order.NewRecord()) return FALSE;
        order.SetCourseID(courseID);
    }
    // With five order records, this course's own among them, the position is 5.
    order.SetCoursePosition(order.GetRecordCount());
    order.SetSemesterID(g_appState->GetCurrentSemesterID());
    return order.UpdateRecord();
}

BOOL SaveTextbooks(DWORD courseID, const TextbookItems& items) {
    CTextbookOrderTable order;
    CTextbookTable books;
    // The order table is opened on the textbook identifier because the seek below looks for that
    // property.
    if (!order.Open(CTextbookOrderTable::kPropTextbookID) || !books.Open()) return FALSE;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TextbookItem& item = items[i];
        // A textbook that vanished, or one without an order record, gets a new record rather than
        // being written over whatever the cursor stands on.
        const bool stored =
            item.RecordID != 0 && item.RecordID != kAllBits && books.MoveToRecord(item.RecordID);
        if (!stored) {
            if (!books.NewRecord()) return FALSE;
            books.SetCourseID(courseID);
        }
        // Stays false for a new textbook, which can't have an order record yet.
        bool ordered = false;
        if (stored) {
            const CCeDBProp seek = ULongSeek(CTextbookOrderTable::kPropTextbookID, item.RecordID);
            order.SetSeekValue(&seek, CDataTable::SeekEqual);
            ordered = order.MoveFirst();
        }
        if (!ordered) {
            if (!order.NewRecord()) return FALSE;
            order.SetCourseID(courseID);
            // For a new textbook this comes before its UpdateRecord, so it relies on NewRecord
            // having provided the identifier.
            order.SetTextbookID(books.GetRecordID());
        }
        books.SetAuthor(item.Author);
        books.SetCost(item.Cost);
        books.SetTextbookName(item.Name);
        if (!books.UpdateRecord()) return FALSE;
        // Positions are rewritten from the list index on each save, so the stored order follows
        // the list. They start at 0, whereas course positions start at 1.
        order.SetTextbookPosition(static_cast<WORD>(i));
        if (!order.UpdateRecord()) return FALSE;
    }
    return TRUE;
}

}  // namespace

TextbookItem NewTextbookItem() {
    TextbookItem item;
    // Marks the item as not stored: SaveTextbooks creates a record for it, as it does for
    // identifier 0.
    item.RecordID = kAllBits;
    return item;
}

// The blank course and its defaults are written in one scope, so a failed commit leaves neither.
// Callers see any failure as 0.
DWORD StartNewCourse() {
    CWriteScope scope;
    // Counted before the course is created: with four order records, the new one gets position 5.
    const WORD position = static_cast<WORD>(CourseOrderCount() + 1);
    const DWORD courseID = CreateCourse(CString(), g_appState->GetCurrentSemesterID(), position);
    if (courseID == 0) {
        scope.Abandon();
        return 0;
    }
    CreateCourseDefaults(courseID);
    return scope.Commit() ? courseID : 0;
}

BOOL LoadCourse(DWORD courseID, CourseEdit& edit) {
    CCourseTable course;
    // On failure `edit` is left as it was, since nothing has been read into it yet.
    if (!course.Open() || !course.MoveToRecord(courseID)) return FALSE;
    ReadFields(course, edit);
    // Needs the BuildingID that ReadFields has just set.
    edit.BuildingName = CBuildingTable::GetBuildingNameFromID(edit.BuildingID);
    edit.Times = LoadMeetingTimes(courseID);
    edit.Textbooks = LoadTextbooks(courseID);
    return TRUE;
}

// Returns the identifier of the message to show, or 0 when there is no objection, which is also
// the answer when the table cannot be opened.
unsigned CheckCourseName(const CString& name, DWORD courseID) {
    if (name.IsEmpty()) return kIdsCourseNameMissing;
    CCourseTable courses;
    if (!courses.Open(CCourseTable::kPropCourseName)) return 0;
    courses.SetFilter(1, CCourseTable::kPropCourseName);
    CCeDBProp seek(CCourseTable::kPropCourseName, CCeDBProp::Type_String);
    seek.SetString(name);
    courses.SetSeekValue(&seek, CDataTable::SeekEqual);
    // The name order ignores case, so every course whose name differs only in case is met here.
    for (BOOL more = courses.MoveFirst(); more; more = courses.MoveNext()) {
        // The course itself is passed over, so it may keep its name or change only the case. The
        // loop goes on past it because another course of that name may follow: when course 7 is
        // checked and courses 7 and 9 match, 9 is the one that counts.
        if (courses.GetRecordID() != courseID) return kIdsCourseNameTaken;
    }
    return 0;
}

BOOL SaveCourse(const CourseEdit& edit) {
    CWriteScope scope;
    // Taken before anything changes it, since both ways of failing put it back.
    const DWORD previousCourse = g_appState->GetCurrentCourseID();
    auto fail = [&] {
        scope.Abandon();
        // The record in memory follows the store, which keeps nothing of this save.
        g_appState->SetCurrentCourseID(previousCourse);
        return FALSE;
    };
    if (!WriteFields(edit)) return fail();
    if (edit.NewCourse) {
        if (!PlaceNewCourse(edit.CourseID)) return fail();
        // A new course becomes the current one. The state record is written before the commit, so
        // a failure in any later step takes it back together with the course.
        g_appState->SetCurrentCourseID(edit.CourseID);
        if (!g_appState->UpdateRecord()) return fail();
    }
    if (!SaveMeetingTimes(edit.CourseID, edit.Times, edit.DeletedTimes)) return fail();
    // Runs inside the scope, so the removed textbooks are still there if a later step fails.
    for (DWORD textbookID : edit.DeletedTextbooks) DeleteTextbook(textbookID);
    if (!SaveTextbooks(edit.CourseID, edit.Textbooks)) return fail();
    // After a failed commit only the value in memory has to be put back, so this path does not go
    // through fail().
    if (!scope.Commit()) {
        g_appState->SetCurrentCourseID(previousCourse);
        return FALSE;
    }
    return TRUE;
}

void CancelNewCourse(DWORD courseID) {
    // Deletes whatever course it is given, so it is meant only for an identifier from
    // StartNewCourse that has not been saved.
    DeleteCourse(courseID);
}
