// Fuzzes the registry reader: any text either is refused as damaged or reads into a tree whose written
// form reads back into the same written form (nothing read is lost or changed by a rewrite), and every
// key and value of it can be found again by its name in any case.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "RegistryTree.h"

namespace {

using registry::detail::Node;
using registry::detail::Tree;

void WriteSeed(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path seed = folder / "seed.reg";
    if (std::filesystem::exists(seed)) return;
    std::ofstream(seed, std::ios::binary)
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"InstallPath\"=\"/a \\\"b\\\"\\\\c\"\n"
           "\"DatabasePath\"=\"/a/Termwise.db\"\n@=dword:0000000a\n; note\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Termwise]\n\"Enabled\"=dword:00000001\n";
}

void CheckFindable(Node& node) {
    for (const auto& value : node.values)
        if (node.FindValue(value.folded) != &value) std::abort();
    for (const auto& child : node.children) {
        if (node.FindChild(registry::detail::Fold(child->name)) != child.get()) std::abort();
        CheckFindable(*child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("TERMWISE_FUZZ_SEED_DIR")) WriteSeed(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Tree tree;
    if (!registry::detail::Parse(text, &tree)) return 0;
    for (Node& hive : tree.hives) CheckFindable(hive);
    const std::string written = registry::detail::Format(tree);
    Tree again;
    if (!registry::detail::Parse(written, &again)) std::abort();
    if (registry::detail::Format(again) != written) std::abort();
    return 0;
}
