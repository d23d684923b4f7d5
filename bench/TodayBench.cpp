// A Today item refresh over 10,000 coursework (all listed) against a plain seek-and-walk of the same
// records through the store, in one run: the ratio is the cost of the item's filtering, course names and
// cache comparison over reading its data. The item is the real plug-in, loaded as the Today host loads
// it; each refresh after the first finds its rows unchanged.
#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "DateTime.h"
#include "DeviceRoot.h"
#include "Module.h"
#include "Registry.h"
#include "TermwiseData.h"
#include "TodayItem.h"
#include "WindowProc.h"
#include "WriteScope.h"

namespace {

constexpr int kCourses = 40;
constexpr int kCoursework = 10000;
constexpr int kDays = 30;

double Today() {
    return datetime::DatePart(datetime::Now());
}

bool PointRegistry(const std::filesystem::path& root) {
    registry::Key user, item;
    return registry::CreateKey(registry::Hive::kCurrentUser, u"Software\\Termwise", &user) &&
           registry::WriteString(user, u"DatabasePath", CString((root / "Termwise.db").string())) &&
           registry::WriteString(user, u"InstallPath", CString(device::InstallFolder().string())) &&
           registry::CreateKey(registry::Hive::kLocalMachine, u"Software\\Microsoft\\Today\\Items\\Termwise",
                               &item) &&
           registry::WriteNumber(item, u"ShowPastDue", 0) &&
           registry::WriteNumber(item, u"DaysToShow", kDays + 1);
}

bool BuildCoursework() {
    CDataTable::GetMount()->MountPath(GetDatabasePath());
    CreateDatabase();
    CDataTable::GetMount()->MountPath(GetDatabasePath());
    CWriteScope scope;  // one commit for the whole build
    std::vector<DWORD> courses;
    CCourseTable courseTable;
    if (!courseTable.Open()) return false;
    for (int c = 0; c < kCourses; ++c) {
        courseTable.NewRecord();
        courseTable.SetCourseName(CString("Course " + std::to_string(c)));
        courseTable.UpdateRecord();
        courses.push_back(courseTable.GetRecordID());
    }
    CCourseworkTable coursework;
    if (!coursework.Open()) return false;
    const double today = Today();
    for (int i = 0; i < kCoursework; ++i) {
        coursework.NewRecord();
        coursework.SetCourseID(courses[i % kCourses]);
        coursework.SetCourseworkName(CString("Coursework " + std::to_string(i)));
        // Out of table order, so the due-date order has work to do.
        coursework.SetDueDate(today + (i * 7 % kDays) + (i % 4) * 0.2);
        if (!coursework.UpdateRecord()) return false;
    }
    return true;
}

std::intptr_t HostProc(QWidget*, std::uint32_t, std::uintptr_t, std::intptr_t) {
    return 0;
}

void BM_TodayRefresh(benchmark::State& state) {
    QWidget host;
    ui::SetWindowProc(&host, &HostProc);
    module::Handle library = module::Load("libTermwiseToday.so");
    auto initialize = reinterpret_cast<today::InitializeCustomItemFn>(
        module::Symbol(library, today::kInitializeCustomItemExport));
    if (!initialize) {
        state.SkipWithError("the Today item library does not load");
        return;
    }
    today::TodayListItem item;
    item.enabled = TRUE;
    QWidget* window = initialize(&item, &host);
    const auto query = [&] {
        return ui::SendWindowMessage(window, today::kWmQueryRefreshCache,
                                     reinterpret_cast<std::uintptr_t>(&item));
    };
    query();  // fills the cache
    std::intptr_t changed = 0;
    for (auto _ : state) changed += query();
    if (item.height != 15u * kCoursework) state.SkipWithError("the item missed rows");
    if (changed != 0) state.SkipWithError("unchanged rows reported as changed");
    delete window;
    module::Free(library);
}
BENCHMARK(BM_TodayRefresh)->Unit(benchmark::kMillisecond);

// Baseline: the same seek and walk in due-date order, reading what a row needs, kept in a vector.
void BM_PlainSeekAndWalk(benchmark::State& state) {
    struct Plain {
        CString name;
        DWORD course;
        double due;
        WORD completed;
    };
    std::vector<Plain> plain;
    for (auto _ : state) {
        plain.clear();
        CCourseworkTable coursework;
        coursework.Open(CCourseworkTable::kPropDueDate);
        coursework.SetFilter(4, CCourseworkTable::kPropCourseID, CCourseworkTable::kPropCourseworkName,
                             CCourseworkTable::kPropCompleted, CCourseworkTable::kPropDueDate);
        CCeDBProp seek(CCourseworkTable::kPropDueDate, CCeDBProp::Type_Double);
        seek.SetDouble(Today());
        coursework.SetSeekValue(&seek, CDataTable::SeekGreaterOrEqual);
        for (BOOL more = coursework.MoveFirst(); more; more = coursework.MoveNext()) {
            plain.push_back({coursework.GetCourseworkName(), coursework.GetCourseID(),
                             coursework.GetDueDate(), coursework.GetCompleted()});
        }
        benchmark::DoNotOptimize(plain.data());
    }
    if (plain.size() != kCoursework) state.SkipWithError("walk missed coursework");
}
BENCHMARK(BM_PlainSeekAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A device root of its own, so the benchmark never touches the user's data.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("termwise-today-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    ::setenv("TERMWISE_ROOT", root.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (!device::EnsureRoot() || !PointRegistry(root) || !BuildCoursework()) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    CDataTable::GetMount()->Unmount();
    std::filesystem::remove_all(root);
    return 0;
}
