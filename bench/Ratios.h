// The benchmarks' report: the console table as usual, then each measured benchmark as a ratio to its
// baseline of the same run. With repetitions (run them interleaved) the median of each counts.
#pragma once

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// One line of the ratio table: `measured` over `baseline`. Wall time where the cost is waiting for the
// disk (durable writes), processor time otherwise, which other work on a busy machine disturbs least.
// A null baseline means `measured` timed both sides in turn itself and reports their quotient as its
// "ratio" counter (see kPairedRatio).
struct Ratio {
    const char* label;
    const char* measured;
    const char* baseline;
    double goal;  // 0: shown for information, no goal
    bool wallTime;
};

// The counter in which a benchmark that times the measured work and its baseline in turn reports the
// first's time over the second's.
inline constexpr const char* kPairedRatio = "ratio";

// Times `measured` and `baseline` in turn within every iteration (which goes first alternates) and
// reports the mean wall time of each ("measured_ms", "baseline_ms") and the quotient of their sums
// (kPairedRatio). A virtual disk's flush time drifts by a third from one second to the next, which two
// benchmarks run one after the other would each see differently; in turn, both see the same drift.
template <class Measured, class Baseline>
void TimeInTurn(benchmark::State& state, Measured&& measured, Baseline&& baseline) {
    using Clock = std::chrono::steady_clock;
    Clock::duration measuredTime{}, baselineTime{};
    bool measuredFirst = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        measuredFirst ? measured() : baseline();
        const auto middle = Clock::now();
        measuredFirst ? baseline() : measured();
        const auto end = Clock::now();
        measuredTime += measuredFirst ? middle - start : end - middle;
        baselineTime += measuredFirst ? end - middle : middle - start;
        measuredFirst = !measuredFirst;
    }
    const double iterations = static_cast<double>(state.iterations());
    using Ms = std::chrono::duration<double, std::milli>;
    state.counters["measured_ms"] = Ms(measuredTime).count() / iterations;
    state.counters["baseline_ms"] = Ms(baselineTime).count() / iterations;
    state.counters[kPairedRatio] = Ms(measuredTime) / Ms(baselineTime);
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(std::vector<Ratio> ratios) : m_ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            const std::string& name = run.run_name.function_name;
            if (!aggregate && m_medians.count(name)) continue;
            if (aggregate) m_medians.insert(name);
            // In seconds: benchmarks of one ratio may report in different units.
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_times[name] = {run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
            if (auto paired = run.counters.find(kPairedRatio); paired != run.counters.end())
                m_paired[name] = paired->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints the table; returns how many ratios are over their goal.
    int PrintRatios(const char* heading) const {
        std::printf("\n%s\n", heading);
        int over = 0;
        for (const Ratio& r : m_ratios) {
            double ratio = 0;
            if (!r.baseline) {
                auto paired = m_paired.find(r.measured);
                if (paired == m_paired.end()) {
                    std::printf("  %-28s    (no result)\n", r.label);
                    continue;
                }
                ratio = paired->second;
            } else {
                auto measured = m_times.find(r.measured);
                auto baseline = m_times.find(r.baseline);
                if (measured == m_times.end() || baseline == m_times.end()) {
                    std::printf("  %-28s    (no result)\n", r.label);
                    continue;
                }
                const double base = r.wallTime ? baseline->second.first : baseline->second.second;
                ratio = (r.wallTime ? measured->second.first : measured->second.second) / base;
            }
            const char* time = r.wallTime ? "wall" : "processor";
            if (r.goal <= 0) {
                // Shown for information, maybe far below 1: enough digits to read it.
                std::printf("  %-28s %6.3gx  (%s)\n", r.label, ratio, time);
                continue;
            }
            const bool ok = ratio <= r.goal;
            over += ok ? 0 : 1;
            std::printf("  %-28s %6.2fx  (goal %.1fx, %s)%s\n", r.label, ratio, r.goal, time,
                        ok ? "" : "  over");
        }
        return over;
    }

  private:
    std::vector<Ratio> m_ratios;
    std::map<std::string, std::pair<double, double>> m_times;  // real, processor, in seconds
    std::set<std::string> m_medians;
    std::map<std::string, double> m_paired;  // benchmarks that timed both sides: their "ratio" counter
};

}  // namespace bench
