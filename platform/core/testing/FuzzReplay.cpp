// Replays a fuzz target without libFuzzer, for the ordinary sanitizer test build: the target writes its
// seeds into a fresh folder, and every seed then runs as given, cut short at several lengths and with
// bytes changed at pseudo-random places. The run is deterministic, so a failure repeats; the coverage-
// guided search itself is scripts/fuzz.sh.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

constexpr int kChangedCopiesPerSeed = 64;
constexpr int kCutsPerSeed = 16;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Run(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::uint32_t Next(std::uint32_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    return *state;
}

}  // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/termwise-fuzz-replay-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("fuzz replay: temporary folder");
        return 2;
    }
    const std::filesystem::path seeds = folder;
    setenv("TERMWISE_FUZZ_SEED_DIR", folder, 1);
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(seeds))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    for (int i = 1; i < argc; ++i) inputs.emplace_back(argv[i]);

    Run(std::string());
    std::uint32_t state = 2463534242u;
    int runs = 1;
    for (const auto& input : inputs) {
        const std::string seed = ReadAll(input);
        Run(seed);
        ++runs;
        for (int cut = 1; cut <= kCutsPerSeed && !seed.empty(); ++cut, ++runs)
            Run(seed.substr(0, seed.size() * cut / (kCutsPerSeed + 1)));
        for (int copy = 0; copy < kChangedCopiesPerSeed && !seed.empty(); ++copy, ++runs) {
            std::string changed = seed;
            const int changes = 1 + static_cast<int>(Next(&state) % 4);
            for (int c = 0; c < changes; ++c)
                changed[Next(&state) % changed.size()] = static_cast<char>(Next(&state));
            Run(changed);
        }
    }
    std::filesystem::remove_all(seeds);
    std::printf("fuzz replay: %d inputs from %zu seeds, no fault\n", runs, inputs.size());
    return inputs.empty() ? 1 : 0;
}
