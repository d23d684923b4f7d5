// A course is a small tree of records over many tables; these create its default part and remove it
// (or one textbook) as a whole. Each runs as one write of the store: a crash never leaves half of it.
#pragma once

#include "CString.h"
#include "Types.h"

// Creates a course record named `name` and its course-order record putting it into `semesterID` at
// `position`, as one write of the store. Returns the new course's record identifier; 0, with nothing
// written, when either record cannot be written. The course has no defaults yet (CreateCourseDefaults).
DWORD CreateCourse(const CString& name, DWORD semesterID, WORD position);

// Gives a new course its default coursework type (named by resource string kIdsDefaultCwTypeName, weight 0,
// no drops) at type position 0, a grading policy weighting by points, and one grade cut-off per grade of the
// institution's scale, numbered from 0, falling evenly from just under 100 to 60 %. No cut-off is made
// when the scale is empty.
void CreateCourseDefaults(const DWORD& courseID);

// Deletes the course record and every record of the ten dependent tables that carries the course's
// identifier (meeting times, textbooks and their order, instructor links, coursework, coursework types
// and their order, cut-offs, grading policy, course order), also when the course record itself is
// gone. Instructors and links to Pocket Outlook items stay. When the course is g_appState's current
// course, the current course becomes kAllBits in memory only: callers that keep the change write the
// AppState record.
void DeleteCourse(const DWORD& courseID);

// Deletes one textbook and makes the coursework of its course that referred to it refer to no textbook
// (kAllBits). Does nothing when the textbook does not exist. The textbook's order record stays; readers
// of the order skip textbooks that no longer exist.
void DeleteTextbook(const DWORD& textbookID);
