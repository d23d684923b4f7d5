// Installed as the upgrade library by the lifecycle tests: its upgrade ends the process the way a crash
// or a power loss would, in the middle of creating the database.
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int UpgradeDatabase() {
    _exit(3);
}
