// CalculateCurrentGrade for a large course against the least work that gives the same result, in one
// run: a plain walk of the same coursework through the store plus one durable write of the course record
// (the calculation writes the course's grade each time). The ratio of the two is the cost of the grade
// logic and its per-type seeks over reading its data and storing its result.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Ratios.h"
#include "TermwiseLogic.h"
#include "testing/AppFixture.h"
#include "TermwiseData.h"

namespace {

constexpr int kTypes = 20;
constexpr int kPerType = 100;
constexpr int kTypesWithDrops = 3;

DWORD g_course = 0;

void BuildCourse() {
    g_course = apptest::AddCourse("Large", CGradingPolicyTable::WeightByPoints);
    for (int t = 0; t < kTypes; ++t) {
        const DWORD type =
            apptest::AddCwType(g_course, 5.0, t < kTypesWithDrops ? 2 : 0, static_cast<WORD>(t));
        for (int i = 0; i < kPerType; ++i) {
            const double possible = 10.0 + (i % 7);
            const double score = i % 10 == 9 ? -1.0 : (i * 37 % 11) * possible / 10.0;
            apptest::AddCoursework(g_course, type, score, possible, 1.0 + i % 3,
                                   static_cast<WORD>(i % 2 * 100));
        }
    }
}

void BM_CalculateCurrentGrade(benchmark::State& state) {
    for (auto _ : state) {
        CalculateCurrentGrade(g_course);
    }
    state.counters["grade"] = GetCurrentGradeFromCourseID(g_course);
}
BENCHMARK(BM_CalculateCurrentGrade)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same after the stored grade was changed, so that every calculation writes the course record.
void BM_CalculateCurrentGradeWithWrite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            CCourseTable course;
            course.Open();
            course.MoveToRecord(g_course);
            course.SetCurrentGrade(-1.0);
            course.UpdateRecord();
        }
        state.ResumeTiming();
        CalculateCurrentGrade(g_course);
    }
}
BENCHMARK(BM_CalculateCurrentGradeWithWrite)->Unit(benchmark::kMillisecond);

// What-if mode: the calculation without any write.
void BM_CalculateCurrentGradeWhatIf(benchmark::State& state) {
    CWhatIfState::Instance().SetActive(TRUE);
    for (auto _ : state) {
        CalculateCurrentGrade(g_course);
    }
    CWhatIfState::Instance().SetActive(FALSE);
}
BENCHMARK(BM_CalculateCurrentGradeWhatIf)->Unit(benchmark::kMillisecond);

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

// The baseline: the plain walk, then the course record's grade written durably, as the calculation does.
void BM_WalkAndWrite(benchmark::State& state) {
    double grade = 0.0;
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
        for (BOOL more = coursework.MoveFirst(); more; more = coursework.MoveNext())
            sum += coursework.GetScore() + coursework.GetPossible() + coursework.GetWeight() +
                   coursework.GetCompleted() + coursework.GetCwTypeID();
        grade += sum > 0.0 ? 0.001 : 0.0;
        CCourseTable course;
        course.Open();
        course.SetFilter(1, CCourseTable::kPropCurrentGrade);
        if (!course.MoveToRecord(g_course)) state.SkipWithError("no course");
        course.SetCurrentGrade(grade);
        if (!course.UpdateRecord()) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WalkAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Second baseline: the same coursework read the way the grade reads it, one seek per coursework type.
// Its distance to the plain walk is the store's cost of the per-type seeks; the grade's distance to it
// is the cost of the grade logic itself.
void BM_WalkByType(benchmark::State& state) {
    IdPositionList types;
    GetCwTypesInOrder(g_course, types);
    for (auto _ : state) {
        CCourseworkTable coursework;
        coursework.Open(CCourseworkTable::kPropCwTypeID);
        coursework.SetFilter(5, CCourseworkTable::kPropCompleted, CCourseworkTable::kPropScore,
                             CCourseworkTable::kPropPossible, CCourseworkTable::kPropCwTypeID,
                             CCourseworkTable::kPropWeight);
        double sum = 0.0;
        for (const IdPosition& t : types) {
            CCeDBProp seek(CCourseworkTable::kPropCwTypeID, CCeDBProp::Type_ULong);
            seek.SetULong(t.id);
            coursework.SetSeekValue(&seek, CDataTable::SeekEqual);
            for (BOOL more = coursework.MoveFirst(); more; more = coursework.MoveNext())
                sum += coursework.GetScore() + coursework.GetPossible();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WalkByType)->Unit(benchmark::kMillisecond);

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
    bench::RatioReporter reporter(
        {{"Recalculation (durable)", "BM_CalculateCurrentGrade", "BM_WalkAndWrite", 1.5, true},
         {"Recalculation, processor", "BM_CalculateCurrentGrade", "BM_WalkAndWrite", 0, false},
         {"What-if (no write) / walk", "BM_CalculateCurrentGradeWhatIf", "BM_WalkCoursework", 0, false},
         {"Walk by type / walk", "BM_WalkByType", "BM_WalkCoursework", 0, false}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("Grade calculation / its baseline, same course, same run:");
    benchmark::Shutdown();

    apptest::StopDatabase();
    std::filesystem::remove_all(root);
    return 0;
}
