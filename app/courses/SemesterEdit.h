// Semesters: the semester dialog's copy of the archived semesters (renames, deletions and one pending
// archive) and how it is saved, and the archive dialog's proposed names and courses.
//
// Semester 0 is the current semester and has no record; every semester record is an archived one,
// created only when a pending archive is saved.
#pragma once

#include <array>
#include <vector>

#include "common/NamedRecord.h"

struct SemesterEdit {
    NamedRecords items;                  // stored semesters by identifier, then the pending one (id 0)
    std::vector<DWORD> deleted;          // identifiers deleted in the dialog (0: the pending one)
    BOOL archivePending = FALSE;         // an archive was confirmed in this dialog
    std::vector<DWORD> archivedCourses;  // the courses the pending semester takes
};

// Every semester record in record-identifier order, nothing pending.
SemesterEdit LoadSemesters();

// Takes a confirmed archive: it is pending from now on (once per dialog), and when `courses` is not
// empty the new semester is appended as (0, `name`).
void ConfirmArchive(SemesterEdit& edit, const CString& name, const std::vector<DWORD>& courses);

// Removes item `index` and remembers its identifier (0 included); nothing when out of range.
void DeleteSemester(SemesterEdit& edit, int index);

// As one write: the courses of each deleted semester that still exists go back to semester 0 with
// their positions and the semester record is deleted; each stored item gets its name; the pending item
// becomes a new semester ended now that takes the archived courses. Missing records are skipped. When
// g_appState's current semester is deleted, the current semester becomes 0 in memory (callers write the
// AppState record). FALSE, with nothing written, when a table cannot be opened or a record not written.
BOOL SaveSemesters(const SemesterEdit& edit);

// The names the archive dialog offers at automation date `now`: "Fall" of last year, "Spring" of this
// year, "Fall" of this year, "Spring" of last year; `selected` is 0 from October to February, 1 from
// March to September.
struct SemesterNameProposal {
    std::array<CString, 4> names;
    int selected = 0;
};
SemesterNameProposal ProposeSemesterNames(double now);

// The courses of semester 0 in course order, with their names, for the archive dialog.
NamedRecords LoadArchiveCandidates();

// The archive dialog's name check: `typed` trimmed at both ends into *name; the string id of the
// complaint (kIdsSemesterNameMissing) when it is empty, else 0.
unsigned CheckSemesterName(const CString& typed, CString* name);
