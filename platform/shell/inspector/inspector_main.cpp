// inspector: shows what a volume holds.
//   inspector [volume file]              its databases (default: the device's Termwise.db)
//   inspector <volume file> <database>   that database's records
#include <cstdio>
#include <string>

#include "DeviceRoot.h"
#include "Inspector.h"

int main(int argc, char** argv) {
    if (argc > 3 || (argc > 1 && std::string(argv[1]).rfind("-", 0) == 0)) {
        std::fprintf(stderr, "usage: inspector [volume file] [database name]\n");
        return 2;
    }
    const std::filesystem::path volume = argc > 1 ? std::filesystem::path(argv[1]) : device::DatabaseFile();
    std::string out, error;
    bool ok = argc == 3 ? inspector::ListRecords(volume, argv[2], &out, &error)
                        : inspector::ListDatabases(volume, &out, &error);
    // What could be read is shown also when some records could not.
    std::fputs(out.c_str(), stdout);
    if (!ok) {
        std::fprintf(stderr, "inspector: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
