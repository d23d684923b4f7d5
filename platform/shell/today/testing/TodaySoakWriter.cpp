// Saves coursework in a loop, as the program does when coursework is added and edited, for the Today
// host's soak test: TodaySoakWriter <seconds> <course id>. Each round adds a record due today or
// tomorrow and then edits it. Prints "wrote <count>" and ends with 0, or "failed <round> <reason>" and
// ends with 1 at the first failed save.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "DateTime.h"
#include "StoreError.h"
#include "TermwiseData.h"

namespace {

bool SaveOne(DWORD courseID, int round) {
    CCourseworkTable table;
    if (!table.Open() || !table.NewRecord()) return false;
    table.SetCourseID(courseID);
    table.SetCourseworkName(CString("Work " + std::to_string(round)));
    table.SetDueDate(datetime::DatePart(datetime::Now()) + (round % 2) + 0.5);
    if (!table.UpdateRecord()) return false;
    table.SetCompleted(static_cast<WORD>(round % 100));
    return table.UpdateRecord();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    const DWORD courseID = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    int round = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (!SaveOne(courseID, round)) {
            std::printf("failed %d %s %s\n", round, store::ErrorName(store::LastError()),
                        store::LastErrorMessage().c_str());
            return 1;
        }
        ++round;
        // About as fast as a person could save, many times over, and slow enough that the list stays
        // a size the refresh can walk in well under its 2 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("wrote %d\n", round);
    return 0;
}
