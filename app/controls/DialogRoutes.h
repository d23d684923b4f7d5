// How a dialog of one subsystem opens a dialog of another (the coursework dialog opening the course
// dialog or the grading policy, the course dialog opening the grading policy or the instructors): the
// main view sets these routes at start, so the subsystems' dialog folders never include each other.
#pragma once

#include <functional>

#include "Types.h"

class QWidget;

struct DialogRoutes {
    // Each opens its dialog modally over `parent` and returns the dialog's result (IDOK, IDCANCEL);
    // an unset route leaves the command disabled.
    // The course dialog for `courseID`; with `newTextbook` it starts on a new textbook.
    std::function<int(QWidget* parent, DWORD courseID, BOOL newTextbook)> openCourse;
    // The grading policy of `courseID`; with `newType` it starts with a new coursework type.
    std::function<int(QWidget* parent, DWORD courseID, BOOL newType)> openGradingPolicy;
    // The instructors of `courseID` (0: every instructor).
    std::function<int(QWidget* parent, DWORD courseID)> openInstructors;
};

// The program's one set of routes.
inline DialogRoutes& GetDialogRoutes() {
    static DialogRoutes routes;
    return routes;
}
