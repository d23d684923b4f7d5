// The registry on a 10 MB registry.reg against a plain read of the same file, in the same run: the first
// lookup after the file changed (read and parse) and a repeated lookup while it is unchanged. Prints the
// ratios (lookup time / plain read time, processor time, the medians when repeated) at the end.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

#include "DeviceRoot.h"
#include "Ratios.h"
#include "Registry.h"

namespace {

constexpr std::size_t kFileBytes = 10u << 20;

// A device root of its own holding a registry.reg of about 10 MB: many keys of a few values each, as
// many installed items would leave, with the program's key in the middle.
struct Fixture {
    std::filesystem::path root;
    std::size_t bytes = 0;
    Fixture() {
        char pattern[] = "/tmp/termwise-regbench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("TERMWISE_ROOT", root.c_str(), 1);
        std::string text = "REGEDIT4\n";
        for (int i = 0; text.size() < kFileBytes; ++i) {
            if (i == 50000)
                text += "\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"DatabasePath\"=\"/x/Termwise.db\"\n";
            text += "\n[HKEY_LOCAL_MACHINE\\Software\\Apps\\Item" + std::to_string(i) +
                    "]\n\"InstallDir\"=\"/opt/apps/item" + std::to_string(i) +
                    "\"\n\"Instl\"=dword:00000001\n";
        }
        std::ofstream(device::RegistryFile(), std::ios::binary) << text;
        bytes = text.size();
        Age(60);
    }
    ~Fixture() { std::filesystem::remove_all(root); }
    // Sets the modification time `seconds` in the past: a registry nobody changed for a while.
    void Age(int seconds) const {
        const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - seconds, 0}};
        utimensat(AT_FDCWD, device::RegistryFile().c_str(), times, 0);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

bool Lookup() {
    registry::Key key;
    CString value;
    return registry::OpenKey(registry::Hive::kCurrentUser, u"Software\\Termwise", &key) &&
           registry::ReadString(key, u"DatabasePath", &value);
}

void PlainRead(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(device::RegistryFile(), std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Data().bytes));
}

// Every iteration sees a changed file (a new modification time), so each lookup reads and parses it.
void FirstLookup(benchmark::State& state) {
    int age = 60;
    for (auto _ : state) {
        state.PauseTiming();
        Data().Age(++age);
        state.ResumeTiming();
        if (!Lookup()) state.SkipWithError("lookup failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Data().bytes));
}

void RepeatedLookup(benchmark::State& state) {
    Data().Age(30);
    Lookup();
    for (auto _ : state)
        if (!Lookup()) state.SkipWithError("lookup failed");
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(RepeatedLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Data();  // the file is written before any timing
    bench::RatioReporter reporter({{"First lookup (read, parse)", "FirstLookup", "PlainRead", 0, false},
                                   {"Repeated lookup", "RepeatedLookup", "PlainRead", 0, false}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%.1f MB registry.reg\n", static_cast<double>(Data().bytes) / (1 << 20));
    reporter.PrintRatios("Registry lookup / plain read of the same file, same run:");
    benchmark::Shutdown();
    return 0;
}
