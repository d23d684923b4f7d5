// Feeds arbitrary bytes to the record byte-form reader. A buffer is either rejected, leaving the record
// untouched, or loaded; a loaded record written out again must read back to the same record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "DataTable.h"
#include "testing/TestTables.h"

namespace {

using termwise_testing::CTestTable;

// The record as comparable bytes: identifier, type and the value of that type of every property.
std::vector<BYTE> Flatten(const CCeDBRecord& record) {
    std::vector<BYTE> out;
    auto put = [&out](const void* p, std::size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        out.insert(out.end(), b, b + n);
    };
    for (const CCeDBProp& prop : record.props) {
        const WORD ident = prop.GetIdent();
        const WORD type = prop.GetType();
        const std::uint64_t raw = prop.GetRawValue();
        put(&ident, 2);
        put(&type, 2);
        // Only the value of the property's own type is stored; a text loaded into a number is not.
        if (type == CCeDBProp::Type_String) {
            put(prop.GetString().c_str(), 2 * static_cast<std::size_t>(prop.GetString().GetLength()));
        } else if (type == CCeDBProp::Type_Blob) {
            put(prop.GetBlob().data(), prop.GetBlob().size());
        } else {
            put(&raw, 8);
        }
    }
    return out;
}

// A record with a value of every type, written in the byte form, as the corpus's first entry.
void WriteSeed(const std::filesystem::path& file) {
    CTestTable table;
    table.SetName(CString(u"Room 101"));
    table.SetCount(7);
    table.SetDelta(-2);
    table.SetRef(0xFFFFFFFFu);
    table.SetFlag(TRUE);
    table.SetScore(0.5);
    table.SetData({1, 0, 2});
    CEBLOB blob = table.ToByteArray();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(blob.lpb), blob.dwCount);
    CDataTable::FreeByteArray(blob);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No table here may mount the user's database volume: the reader needs no store.
    CTestTable::FirstFlag() = 0;
    if (const char* seeds = std::getenv("TERMWISE_FUZZ_SEED_DIR"))
        WriteSeed(std::filesystem::path(seeds) / "seed.bin");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CTestTable table;
    const CEBLOB input{static_cast<DWORD>(size), const_cast<BYTE*>(data)};
    CDataTable::GetRecordIDFromByteArray(input);
    CDataTable::GetTableNameFromByteArray(input);
    if (!table.FromByteArray(input)) {
        if (!table.CurrentRecord().props.empty()) std::abort();  // a rejected buffer changed the record
        return 0;
    }

    CEBLOB again = table.ToByteArray();
    CTestTable copy;
    if (!copy.FromByteArray(again)) std::abort();
    if (Flatten(copy.CurrentRecord()) != Flatten(table.CurrentRecord())) std::abort();
    CDataTable::FreeByteArray(again);
    return 0;
}
