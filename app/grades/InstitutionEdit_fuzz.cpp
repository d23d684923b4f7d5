// Feeds arbitrary bytes to the grade-scale file reader. It either refuses the whole file or reads scales
// that the file's fields really hold: never more grades than fields, never a hang or an overread.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "grades/InstitutionEdit.h"

// A small file in the shipped form to start from: a count, then per scale its name, grade count and
// grade, point pairs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("TERMWISE_FUZZ_SEED_DIR")) {
        const auto path = std::filesystem::path(seeds) / "seed.txt";
        if (!std::filesystem::exists(path))
            std::ofstream(path, std::ios::binary) << "2,\nLetter A to F,5,A,4.0,B,3.0,C,2.0,D,1.0,F,0.0,\n"
                                                     "Pass or fail,2,P,1.0,F,0.0\n";
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    BOOL ok = FALSE;
    const std::vector<GradeScale> scales = ParseGradeScales(bytes, &ok);
    if (!ok && !scales.empty()) std::abort();
    std::size_t fields = 1;
    for (char c : bytes) fields += c == ',' ? 1 : 0;
    std::size_t used = 1;
    std::size_t text = 0;
    for (const GradeScale& scale : scales) {
        used += 2 + 2 * scale.items.size();
        text += static_cast<std::size_t>(scale.name.GetLength());
        for (std::size_t i = 0; i < scale.items.size(); ++i) {
            if (scale.items[i].id != i) std::abort();
            text += static_cast<std::size_t>(scale.items[i].name.GetLength());
        }
    }
    if (used > fields || text > size) std::abort();
    return 0;
}
