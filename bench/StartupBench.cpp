// Start-up to the first painted main window: the installed Termwise program against a bare Qt program
// that opens one empty window (and, for reference, the same window showing one line of text), both started
// offscreen as child processes in the same run. Each prints "painted" from its first paint event; the time is
// from the start of the process to that line (wall time: the child's work is not the benchmark's processor
// time). Prints the ratio of the medians.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Ratios.h"

namespace {

// A device root with the package installed, shared by every run of the benchmark.
QString DeviceRoot() {
    static std::unique_ptr<QTemporaryDir> root;
    if (!root) {
        root = std::make_unique<QTemporaryDir>();
        qputenv("TERMWISE_ROOT", root->path().toUtf8());
        QProcess install;
        install.start(QStringLiteral(TERMWISE_INSTALLER),
                      {QStringLiteral("install"), QStringLiteral(TERMWISE_PACKAGE_DIR)});
        if (!install.waitForFinished(60000) || install.exitCode() != 0) std::abort();
    }
    return root->path();
}

// Starts `program` and waits for its line that starts with `line`; kills it afterwards (outside the
// timing).
void StartUntilPainted(benchmark::State& state, const QString& program, const QStringList& arguments = {},
                       const char* line = "painted") {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TERMWISE_ROOT"), DeviceRoot());
    environment.insert(QStringLiteral("TERMWISE_REPORT_PAINT"), QStringLiteral("1"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        bool painted = false;
        while (!painted && process.waitForReadyRead(20000)) {
            while (process.canReadLine()) painted = painted || process.readLine().startsWith(line);
        }
        state.PauseTiming();
        if (!painted) state.SkipWithError("the program did not paint");
        process.kill();
        process.waitForFinished(10000);
        state.ResumeTiming();
        if (!painted) break;
    }
}

void BM_BareQtWindow(benchmark::State& state) {
    StartUntilPainted(state, QStringLiteral(BARE_WINDOW_PROGRAM));
}

// For reference: the same bare window showing one line of text.
void BM_BareQtWindowWithText(benchmark::State& state) {
    StartUntilPainted(state, QStringLiteral(BARE_WINDOW_PROGRAM), {QStringLiteral("--text")});
}

// The same window with text, reading the font configuration on a second thread from the first line of
// main, as the program does.
void BM_BareQtWindowWithTextEarly(benchmark::State& state) {
    StartUntilPainted(state, QStringLiteral(BARE_WINDOW_PROGRAM), {QStringLiteral("--text-early")});
}

void BM_Termwise(benchmark::State& state) {
    StartUntilPainted(state, DeviceRoot() + QStringLiteral("/Program Files/Termwise/Termwise"));
}

// For reference: the program's first pixels on screen, the splash, which is shown and painted before the
// main window's view and command bar are made.
void BM_TermwiseSplash(benchmark::State& state) {
    StartUntilPainted(state, DeviceRoot() + QStringLiteral("/Program Files/Termwise/Termwise"), {},
                      "splash painted");
}

// Run with --benchmark_enable_random_interleaving=true so both see the same machine load.
BENCHMARK(BM_BareQtWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_BareQtWindowWithText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->UseRealTime();
BENCHMARK(BM_BareQtWindowWithTextEarly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->UseRealTime();
BENCHMARK(BM_TermwiseSplash)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_Termwise)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(
        {{"Start-up to first paint", "BM_Termwise", "BM_BareQtWindow", 1.5, true},
         {"Bare window with one text", "BM_BareQtWindowWithText", "BM_BareQtWindow", 0, true},
         {"Bare window, text, early fonts", "BM_BareQtWindowWithTextEarly", "BM_BareQtWindow", 0, true},
         {"Start-up / window with text", "BM_Termwise", "BM_BareQtWindowWithText", 0, true},
         {"Start-up / text, early fonts", "BM_Termwise", "BM_BareQtWindowWithTextEarly", 0, true},
         {"Start-up to the splash", "BM_TermwiseSplash", "BM_BareQtWindow", 0, true}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("Termwise / a bare Qt window, same run:");
    benchmark::Shutdown();
    return 0;
}
