// Fuzzes mounting arbitrary files as volumes: a mount either fails and leaves the file byte for byte as
// it was, or succeeds and every database, sort order and record can be walked and read without a
// crash (damaged contents fail by result).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sqlite3.h>

#include "CeDBDatabase.h"
#include "DeviceRoot.h"
#include "Store.h"

namespace {

// The using declaration makes OpenIn callable from the functions below, whatever its access in the
// base class.
struct FuzzDb : CCeDBDatabase {
    using CCeDBDatabase::OpenIn;
};

std::filesystem::path g_input;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small volume to start from: two databases, every sort type, a few records; written with small pages.
void WriteSeed(const std::filesystem::path& path) {
    // An existing seed is kept, so later runs against the same seed directory do not rewrite it.
    if (std::filesystem::exists(path)) return;
    CEGUID guid;
    if (!store::MountVolume(path, &guid)) return;
    CCeDBProp sorts[] = {CCeDBProp(1, CCeDBProp::Type_String, CCeDBProp::Sort_IgnoreCase),
                         CCeDBProp(2, CCeDBProp::Type_Double), CCeDBProp(3, CCeDBProp::Type_Short),
                         CCeDBProp(200, CCeDBProp::Type_ULong)};
    CEOID db = store::CreateDatabase(guid, u"TWSeed", 112382, 4, sorts);
    store::CreateDatabase(guid, u"TWNextRecordID", 112383, 0, nullptr);
    FuzzDb t;
    if (t.OpenIn(guid, db, &sorts[0])) {
        for (int i = 0; i < 6; ++i) {
            CCeDBRecord r;
            r.props.emplace_back(1, CCeDBProp::Type_String);
            r.props.back().SetString(i % 2 ? u"Alpha" : u"beta");
            r.props.emplace_back(2, CCeDBProp::Type_Double);
            r.props.back().SetDouble(i * 0.5);
            // Records 0 and 3 get no property 3, so the seed also holds records that lack a sort
            // key; the others store -1, -2, -4 and -5.
            if (i % 3) {
                r.props.emplace_back(3, CCeDBProp::Type_Short);
                r.props.back().SetShort(static_cast<std::int16_t>(-i));
            }
            r.props.emplace_back(200, CCeDBProp::Type_ULong);
            r.props.back().SetULong(static_cast<std::uint32_t>(i + 1));
            t.AddRecord(r);
        }
    }
    // The cursor and the mount go before the raw connection opens, because VACUUM cannot run while
    // another connection holds a lock on the file.
    t.Close();
    store::UnmountVolume(guid);
    sqlite3* raw = nullptr;
    // A new page size takes effect on an existing database only when VACUUM rebuilds it, so the
    // order of the two statements matters.
    if (sqlite3_open(path.c_str(), &raw) == SQLITE_OK)
        sqlite3_exec(raw, "PRAGMA page_size=512; VACUUM;", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

// Walks every sort order of up to 32 databases, at most 200 records each, so that damaged contents
// which never reach an end cannot hang the run. Failed calls are skipped rather than reported.
void Exercise(const CEGUID& guid) {
    std::uint64_t list = store::BeginEnumeration(guid, 0);
    for (int n = 0; n < 32; ++n) {
        CEOID db = store::NextDatabase(list);
        if (!db) break;
        store::DatabaseInfo info;
        if (!store::GetDatabaseInfo(guid, db, &info)) continue;
        // The extra entry stands for the store's own order: with two sort orders, s = 0 and 1 open
        // sorted and s = 2 passes null.
        info.sortOrders.push_back(CCeDBProp());
        for (std::size_t s = 0; s < info.sortOrders.size(); ++s) {
            FuzzDb t;
            bool sorted = s + 1 < info.sortOrders.size();
            if (!t.OpenIn(guid, db, sorted ? &info.sortOrders[s] : nullptr)) continue;
            CCeDBRecord first;
            int walked = 0;
            for (BOOL on = t.SeekToFirst(); on && walked < 200; on = t.SeekToNext(), ++walked) {
                CCeDBRecord r;
                // Stays empty when the first record cannot be read, which skips the seeks and the
                // write below.
                if (t.ReadCurrent(r) && walked == 0) first = r;
            }
            if (sorted && !first.props.empty()) {
                for (const CCeDBProp& p : first.props) {
                    // Only the value in the column this order sorts by can serve as its seek key.
                    if (!p.SameColumn(info.sortOrders[s])) continue;
                    if (t.SeekToFirstEqual(p)) t.SeekToNextEqual(p);
                    t.SeekToAtLeast(p);
                }
            }
            // The walk and the seeks moved the cursor, so it returns to the first record before
            // that record's own properties are written back.
            if (t.SeekToFirst() && !first.props.empty()) t.WriteCurrent(first);
        }
    }
    store::EndEnumeration(list);
}

}  // namespace

// Runs once before any input. The root variable is set before WriteSeed makes the first store
// call, and mkdtemp fills in the folder name in place, hence the writable array.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/termwise-fuzz-XXXXXX";
    if (!mkdtemp(folder)) abort();
    setenv("TERMWISE_ROOT", folder, 1);
    g_input = std::filesystem::path(folder) / "input.vol";
    if (const char* seeds = getenv("TERMWISE_FUZZ_SEED_DIR"))
        WriteSeed(std::filesystem::path(seeds) / "seed.vol");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // SQLite would take a journal left by the previous input as belonging to the new file and
    // could roll it back into it, changing its bytes.
    std::filesystem::remove(g_input.string() + "-journal");
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        // The inner block closes the stream, so all bytes are in the file before it is mounted.
        std::ofstream out(g_input, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    CEGUID guid;
    if (store::MountVolume(g_input, &guid)) {
        Exercise(guid);
        store::UnmountVolume(guid);
    } else if (ReadAll(g_input) != bytes) {
        abort();  // a failed mount must leave the file untouched
    }
    return 0;
}
