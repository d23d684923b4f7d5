// Filling the home screen's list for all courses (5,000 coursework in 40 courses) against a plain walk
// of the same records through the store, in one run: the ratio of the two is the cost of the list's
// filtering, scoring, grouping and ordering over reading its data.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "testing/AppFixture.h"
#include "TermwiseData.h"
#include "TermwiseLogic.h"
#include "WriteScope.h"

namespace {

constexpr int kCourses = 40;
constexpr int kPerCourse = 125;

void BuildSemester() {
    CWriteScope scope;  // one commit for the whole build
    for (int c = 0; c < kCourses; ++c) {
        const DWORD course =
            apptest::AddCourse(("Course " + std::to_string(c)).c_str(), 0, 0, static_cast<WORD>(c));
        const DWORD type = apptest::AddCwType(course);
        CCourseworkTable coursework;
        coursework.Open();
        for (int i = 0; i < kPerCourse; ++i) {
            coursework.NewRecord();
            coursework.SetCourseID(course);
            coursework.SetCwTypeID(type);
            coursework.SetCourseworkName(CString("Coursework " + std::to_string(i)));
            // Due dates out of table order, with ties, so the ordering has work to do.
            coursework.SetDueDate(46000.0 + (i * 37 % 61) + (i % 3) * 0.25);
            coursework.SetCompleted(static_cast<WORD>(i % 2 * 100));
            coursework.SetScore(i % 4 == 0 ? -1.0 : i % 10);
            coursework.SetPossible(10.0);
            coursework.UpdateRecord();
        }
    }
}

MainListFilter AllCourses() {
    MainListFilter filter;
    filter.CourseID = kAllBits;
    filter.ShowDone = TRUE;
    filter.Days = GetTabDayRange(0, 46000.0, 0.0);
    return filter;
}

void BM_FillMainList(benchmark::State& state) {
    const MainListFilter filter = AllCourses();
    CCourseworkTable coursework;
    MainListRows rows;
    for (auto _ : state) {
        FillMainListRows(rows, filter, coursework);
        benchmark::DoNotOptimize(rows.data());
    }
    if (rows.size() != kCourses * (kPerCourse + 1)) state.SkipWithError("list missed rows");
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_FillMainList)->Unit(benchmark::kMillisecond);

// Baseline: the semester's course order, each course's name and each course's coursework read once
// through the store, the same properties, kept in a vector.
void BM_WalkCourseworkOfAllCourses(benchmark::State& state) {
    struct Plain {
        CString name;
        double due, score, possible;
        WORD completed;
        DWORD type, id;
    };
    std::vector<Plain> plain;
    std::vector<CString> names;
    for (auto _ : state) {
        plain.clear();
        names.clear();
        IdPositionList courses;
        GetSemesterCourses(courses, 0);
        CCourseTable courseTable;
        courseTable.SetFilter(1, CCourseTable::kPropCourseName);
        courseTable.Open();
        CCourseworkTable coursework;
        coursework.Open(CCourseworkTable::kPropCourseID);
        coursework.SetFilter(7, CCourseworkTable::kPropCourseID, CCourseworkTable::kPropCourseworkName,
                             CCourseworkTable::kPropCompleted, CCourseworkTable::kPropDueDate,
                             CCourseworkTable::kPropScore, CCourseworkTable::kPropPossible,
                             CCourseworkTable::kPropCwTypeID);
        for (const IdPosition& course : courses) {
            if (courseTable.MoveToRecord(course.id)) names.push_back(courseTable.GetCourseName());
            CCeDBProp seek(CCourseworkTable::kPropCourseID, CCeDBProp::Type_ULong);
            seek.SetULong(course.id);
            coursework.SetSeekValue(&seek, CDataTable::SeekEqual);
            for (BOOL more = coursework.MoveFirst(); more; more = coursework.MoveNext()) {
                plain.push_back({coursework.GetCourseworkName(), coursework.GetDueDate(),
                                 coursework.GetScore(), coursework.GetPossible(), coursework.GetCompleted(),
                                 coursework.GetCwTypeID(), coursework.GetRecordID()});
            }
        }
        benchmark::DoNotOptimize(plain.data());
    }
    if (plain.size() != kCourses * kPerCourse) state.SkipWithError("walk missed coursework");
}
BENCHMARK(BM_WalkCourseworkOfAllCourses)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A device root of its own, so the benchmark never touches the user's data.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("termwise-mainlist-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    ::setenv("TERMWISE_ROOT", root.c_str(), 1);
    if (!apptest::StartFreshDatabase()) return 1;
    BuildSemester();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    apptest::StopDatabase();
    std::filesystem::remove_all(root);
    return 0;
}
