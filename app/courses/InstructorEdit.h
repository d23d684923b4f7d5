// Instructors: the instructor dialog's copy of the instructors it shows (one course's or all), how it is
// loaded and saved, and each instructor's link to a contact of the personal-information store.
//
// The contact store is optional throughout: with a null application (not available, or its logon
// failed) instructors load as not linked, their link rows are left as they are and nothing is exported.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"
#include "common/NamedRecord.h"
#include "courses/MeetingTime.h"

namespace pim {
class CPimApplication;
}

struct InstructorItem {
    CString InstructorName;
    CString PhoneNumber;
    CString Email;
    CString RoomNumber;
    CString BuildingName;
    DWORD RecordID = 0;       // 0 for an instructor not stored yet
    BOOL LinkWanted = FALSE;  // kept in step with a contact
    DWORD ContactID = 0;      // the linked contact's identifier, 0 when none
    MeetingTimeItems OfficeHours;
};
using InstructorItems = std::vector<InstructorItem>;

struct InstructorEdit {
    DWORD courseID = 0;  // 0: every instructor; else the instructors of this course
    InstructorItems items;
    std::vector<DWORD> deleted;             // instructors removed in the dialog (0 included)
    std::vector<DWORD> deletedOfficeHours;  // CTimeTable records removed in the dialog
};

// Loads one stored instructor with its building name, office hours and contact link into *item; FALSE
// when there is no such instructor. A link row whose contact the store no longer has is deleted.
BOOL LoadInstructor(DWORD instructorID, pim::CPimApplication* contacts, InstructorItem* item);

// The instructors of `courseID` in link order, or with 0 every instructor in record order.
InstructorEdit LoadInstructors(DWORD courseID, pim::CPimApplication* contacts);

// Every instructor (identifier, name) in record-identifier order, for picking an existing one.
NamedRecords LoadInstructorNames();

// Whether some course has this instructor (a course-instructor record with a course other than 0).
BOOL IsInstructorOfSomeCourse(DWORD instructorID);

// The new instructor of the dialog: the placeholder name (kIdsNewInstructor), nothing else.
InstructorItem NewInstructorItem();

// Removes item `index` and remembers its identifier (0 included); nothing when out of range.
void RemoveInstructor(InstructorEdit& edit, int index);

// The contact's notes: empty without office hours, else kIdsOfficeHoursPrefix followed by one line per
// office hour, FormatMeetingTime and "\r\n", in list order.
CString OfficeHoursText(const MeetingTimeItems& hours, const TimeFormat& format);

struct InstructorSaveResult {
    BOOL saved = FALSE;          // the tables were written (one write); FALSE: nothing was written
    int contactsNotWritten = 0;  // wanted contacts that could not be created or written
};

// Saves as one write: removed instructors (course mode: only their link to the course; all mode: the
// instructor with its course links, office hours and contact link rows; contacts stay in the store),
// removed office hours, then every item in order with its building (created when named and new), its
// office hours, its contact (exported when wanted, its link row deleted when no longer wanted) and, in
// course mode, one link to the course. New instructors get their RecordID in `edit`.
InstructorSaveResult SaveInstructors(InstructorEdit& edit, pim::CPimApplication* contacts,
                                     const TimeFormat& format);
