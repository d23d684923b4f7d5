// Test main of every test program: each test process gets a fresh device root in a temporary folder,
// removed at exit, and an XDG data folder inside it, so no test touches the user's data or desktop. CTest
// runs every test in a process of its own.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestRoot.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    termwise_testing::ScopedTestRoot root;
    // The installer writes launcher entries and icons into the user's XDG data folder: in a test, the
    // fresh root's.
    setenv("XDG_DATA_HOME", (root.path() / "xdg-data").c_str(), 1);
    return RUN_ALL_TESTS();
}
