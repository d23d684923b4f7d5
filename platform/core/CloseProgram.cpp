/*
 * Asks the windows with a given title to close, one after another, and waits for each owning
 * process to end. The owner's process id comes from the name of the window's socket. After one
 * process has ended the search starts again, until no window has the title. A single deadline
 * covers all searches, messages and waits of a call.
 */
#include "CloseProgram.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "WindowMessages.h"

namespace winmsg {

namespace {

using Clock = std::chrono::steady_clock;

// The process id a socket of the run folder is named after ("<pid>.sock"); 0 when it names none.
int PidOfSocket(const std::filesystem::path& socket) {
    // The whole stem must be a number: "123.sock" gives 123, "12a.sock" gives 0. Zero and
    // negatives are refused because kill would take them as process groups.
    const std::string stem = socket.stem().string();
    char* end = nullptr;
    const long pid = std::strtol(stem.c_str(), &end, 10);
    return !stem.empty() && *end == '\0' && pid > 0 && pid <= 0x7FFFFFFF ? static_cast<int>(pid) : 0;
}

// Ended: no such process, or one that only waits for its parent to collect its exit status.
bool ProcessEnded(int pid) {
    // Signal 0 delivers nothing and only tests for existence. Other errors, such as a lack of
    // permission, mean the process is there.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The program name stands in parentheses and may contain some itself, so the last one is
    // searched for; the state letter follows after one space.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return !stat.is_open();
    const char state = text[close + 2];
    return state == 'Z' || state == 'X';
}

int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

const char* CloseResultName(CloseResult result) {
    switch (result) {
        case CloseResult::kNotRunning:
            return "NOT_RUNNING";
        case CloseResult::kClosed:
            return "CLOSED";
        case CloseResult::kStillRunning:
            return "STILL_RUNNING";
        case CloseResult::kUnsafe:
            return "UNSAFE";
    }
    return "?";
}

// While a process is waited for, pid holds its id, and it goes back to 0 once that process has
// ended. It may be null.
CloseResult CloseProgramByTitle(const CString& title, int timeoutMs, int* pid) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    if (pid) *pid = 0;
    bool closedOne = false;
    while (true) {
        std::optional<Window> window = FindWindowByTitle(title, MsLeft(deadline));
        if (!window) {
            if (LastStatus() == Status::kUnsafeFolder) return CloseResult::kUnsafe;
            return closedOne ? CloseResult::kClosed : CloseResult::kNotRunning;
        }
        const int owner = PidOfSocket(window->socket);
        if (pid) *pid = owner;
        // A window gone before the message arrived is closing anyway; only the process's end counts.
        if (!CloseWindow(*window, MsLeft(deadline)) && LastStatus() != Status::kNotFound)
            return CloseResult::kStillRunning;
        while (owner != 0 && !ProcessEnded(owner)) {
            if (MsLeft(deadline) == 0) return CloseResult::kStillRunning;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Without a process id there is nothing to wait for, so the next search decides whether
        // the window is gone, and this check ends the retries.
        if (owner == 0 && MsLeft(deadline) == 0) return CloseResult::kStillRunning;
        closedOne = true;
        if (pid) *pid = 0;
    }
}

}  // namespace winmsg
