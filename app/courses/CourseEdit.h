// The course dialog's rules without its widgets: the dialog's in-memory copy of a course (fields,
// meeting times, textbooks, what was removed), making a new course when the dialog opens, loading,
// the name check, saving as one write, and dropping a cancelled new course.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"
#include "courses/MeetingTime.h"

// One textbook of the course in memory. RecordID follows the MeetingTimeItem convention.
struct TextbookItem {
    DWORD RecordID = 0;
    CString Name;
    CString Author;
    double Cost = 0.0;

    friend bool operator==(const TextbookItem&, const TextbookItem&) = default;
};
using TextbookItems = std::vector<TextbookItem>;

// The new item an owner hands its textbook editor: empty, cost 0, RecordID kAllBits.
TextbookItem NewTextbookItem();

struct CourseEdit {
    DWORD CourseID = kAllBits;
    BOOL NewCourse = FALSE;  // made when the dialog opened: saving places it, cancelling removes it
    CString Name;
    CString Number;
    CString Section;
    CString Department;
    double Hours = 0.0;
    BOOL InMajor = FALSE;
    CString Room;
    CString WebSite;
    CString Details;
    DWORD BuildingID = 0;  // as loaded
    CString BuildingName;  // as typed; saving finds or makes the building of this exact name
    MeetingTimeItems Times;
    std::vector<DWORD> DeletedTimes;
    TextbookItems Textbooks;
    std::vector<DWORD> DeletedTextbooks;
};

// Makes a new, empty course for the dialog as one write: the course record with its course-order
// record in g_appState's current semester (CreateCourse), and its default type, grading policy and
// cut-offs (CreateCourseDefaults), so the grading and instructor dialogs find it. Returns the course's
// identifier, 0 (nothing written) when it cannot be made. Saving gives it its final place; cancelling
// removes it (CancelNewCourse).
DWORD StartNewCourse();

// Fills `edit` from the stored course `courseID`: its fields, meeting times, and textbooks in their
// stored order (order records of textbooks that no longer exist are skipped). Leaves NewCourse and the
// deleted lists alone. FALSE (edit unchanged) when the course does not exist.
BOOL LoadCourse(DWORD courseID, CourseEdit& edit);

// 0 when `name` may be the name of course `courseID`; otherwise the string id of the refusal:
// kIdsCourseNameMissing for an empty name, kIdsCourseNameTaken (a format taking the name) when another
// course of any semester has the name, ignoring case. The name is taken as it stands, not trimmed.
unsigned CheckCourseName(const CString& name, DWORD courseID);

// Writes the course as one write of the store, in this order: the course's fields (BuildingID from
// BuildingName: empty gives 0, a name no building has makes one), for a new course its place (the
// semester g_appState shows, position = the number of course-order records of all semesters) after
// which it becomes g_appState's current course (written), the removed meeting times and textbooks
// (DeleteTextbook), the meeting times, and the textbooks with positions 0, 1, ... in list order. A
// meeting time or textbook whose record vanished, or a textbook without an order record, gets a new
// record; nothing is written over another record. Does not check the name. FALSE, with nothing
// written, when the course no longer exists or a write fails.
BOOL SaveCourse(const CourseEdit& edit);

// Removes a new course the user cancelled, with everything made for it since (DeleteCourse).
void CancelNewCourse(DWORD courseID);
