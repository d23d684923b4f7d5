// Asking a running program to close before its files or its database change under it: the package
// installer and the installer hooks library close a running copy by its window title (window messages
// of WindowMessages.h) and wait, bounded, until its process has ended.
#pragma once

#include "CString.h"

namespace winmsg {

enum class CloseResult {
    kNotRunning,    // no top-level window has the title: nothing to close
    kClosed,        // every window of that title handled kWmClose and its process has ended
    kStillRunning,  // a window or its process was still there when the time ran out
    kUnsafe,        // the run folder is not private to this user: whether one runs cannot be known
};

// "NOT_RUNNING", "CLOSED", "STILL_RUNNING", "UNSAFE".
const char* CloseResultName(CloseResult result);

// Finds the top-level window titled exactly `title`, sends it kWmClose and waits until the process
// that owns it has ended (its windows and its files are then let go); repeats while another window of
// that title remains. Never waits longer than `timeoutMs` in all; a process that does not answer or
// keeps running counts as kStillRunning, with *pid (when given) set to its process id (0 when not
// known). Touches no file but the stale sockets the window-message client removes on its way.
CloseResult CloseProgramByTitle(const CString& title, int timeoutMs, int* pid = nullptr);

}  // namespace winmsg
