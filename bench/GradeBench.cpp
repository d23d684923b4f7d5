// CalculateCurrentGrade for a large course against a plain walk of the same coursework through the
// store, in one run: the ratio of the two is the cost of the grade logic over reading its data.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "AppFixture.h"
#include "TermwiseData.h"
#include "Termwise.h"

namespace {

constexpr int kTypes = 20;
constexpr int kPerType = 100;
constexpr int kTypesWithDrops = 3;

DWORD g_course = 0;

void BuildCourse() {
    g_course = apptest::AddCourse("Large", CGradingPolicyTable::WeightByPoints);
    for (int t = 0; t < kTypes; ++t) {
        const DWORD type = apptest::AddCwType(g_course, 5.0, t < kTypesWithDrops ? 2 : 0, static_cast<WORD>(t));
        for (int i = 0; i < kPerType; ++i) {
            const double possible = 10.0 + (i % 7);
            const double score = i % 10 == 9 ? -1.0 : (i * 37 % 11) * possible / 10.0;
            apptest::AddCoursework(g_course, type, score, possible, 1.0 + i % 3, static_cast<WORD>(i % 2 * 100));
        }
    }
}

void BM_CalculateCurrentGrade(benchmark::State& state) {
    for (auto _ : state) {
        CalculateCurrentGrade(g_course);
    }
    state.counters["grade"] = GetCurrentGradeFromCourseID(g_course);
}
BENCHMARK(BM_CalculateCurrentGrade)->Unit(benchmark::kMillisecond);

// Baseline: every coursework of the course read once through the store, the same properties.
void BM_WalkCoursework(benchmark::State& state) {
    for (auto _ : state) {
        CCourseworkTable coursework;
        coursework.Open(CCourseworkTable::kPropCourseID);
        coursework.SetFilter(5, CCourseworkTable::kPropCompleted, CCourseworkTable::kPropScore,
                             CCourseworkTable::kPropPossible, CCourseworkTable::kPropCwTypeID,
                             CCourseworkTable::kPropWeight);
        CCeDBProp seek(CCourseworkTable::kPropCourseID, CCeDBProp::Type_ULong);
        seek.SetULong(g_course);
        coursework.SetSeekValue(&seek, CDataTable::SeekEqual);
        double sum = 0.0;
        int count = 0;
        for (BOOL more = coursework.MoveFirst(); more; more = coursework.MoveNext()) {
            sum += coursework.GetScore() + coursework.GetPossible() + coursework.GetWeight() +
                   coursework.GetCompleted() + coursework.GetCwTypeID();
            ++count;
        }
        benchmark::DoNotOptimize(sum);
        if (count != kTypes * kPerType) state.SkipWithError("walk missed coursework");
    }
}
BENCHMARK(BM_WalkCoursework)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A device root of its own, so the benchmark never touches the user's data.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("termwise-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    ::setenv("TERMWISE_ROOT", root.c_str(), 1);
    if (!apptest::StartFreshDatabase()) return 1;
    BuildCourse();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    apptest::StopDatabase();
    std::filesystem::remove_all(root);
    return 0;
}
