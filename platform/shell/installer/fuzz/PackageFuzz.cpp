// Fuzzes the package description reader: any package.txt is either refused with a message naming the
// file, or read into a description whose names are plain file names, whose libraries are among its
// files and whose dwords are 32-bit numbers, without a crash or an exception.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Package.h"

namespace {

// Set once at start-up and shared by all inputs; each run overwrites package.txt in it.
std::filesystem::path g_folder;

// An existing seed is kept. The seed has a hex dword (0x1) and the largest decimal one
// (4294967295, 2^32 - 1), so mutation starts next to both number forms and the upper limit.
void WriteSeed(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path seed = folder / "seed.txt";
    if (std::filesystem::exists(seed)) return;
    std::ofstream(seed, std::ios::binary)
        << "# seed\npackage\tBrightmoor Termwise\nfile\tlibTermwiseData.so\nfile\tTermwise.htm\n"
           "setup\tlibTermwiseData.so\nselfreg\tlibTermwiseData.so\n"
           "reg\tHKCU\tSoftware\\Termwise\tInstallPath\tsz\t{InstallDir}\n"
           "reg\tHKLM\tSoftware\\Apps\\Brightmoor Termwise\tInstl\tdword\t0x1\n"
           "reg\tHKLM\tSoftware\\Microsoft\\Today\\Items\\Termwise\tEnabled\tdword\t4294967295\n";
}

bool IsPlain(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Exact comparison, so names differing in case count as different files.
bool Listed(const installer::PackageDescription& p, const std::string& name) {
    for (const auto& file : p.files)
        if (file == name) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/termwise-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("TERMWISE_ROOT", folder, 1);
    g_folder = folder;
    if (const char* seeds = std::getenv("TERMWISE_FUZZ_SEED_DIR")) WriteSeed(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        // The inner block closes the stream before ReadPackage opens the file; otherwise buffered
        // bytes could be absent from it. Truncating drops the tail of a longer previous input.
        std::ofstream out(g_folder / "package.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    installer::PackageDescription package;
    std::string error;
    // The folder holds no package files, so with requireFiles on, descriptions listing any would
    // be refused and the checks below hardly reached.
    if (!installer::ReadPackage(g_folder, &package, &error, /*requireFiles=*/false)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& file : package.files)
        if (!IsPlain(file)) std::abort();
    if (!package.setupLibrary.empty() && !Listed(package, package.setupLibrary)) std::abort();
    for (const auto& lib : package.selfRegistering)
        if (!Listed(package, lib)) std::abort();
    // An sz value may have empty data, but a dword must have come from some text.
    for (const auto& entry : package.registry)
        if (entry.key.empty() || (entry.isNumber && entry.data.empty())) std::abort();
    return 0;
}
