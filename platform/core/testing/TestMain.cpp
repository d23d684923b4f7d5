// Test main of every test program: each test process gets a fresh device root in a temporary folder,
// removed at exit, so no test touches the user's data. CTest runs every test in a process of its own.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestRoot.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    termwise_testing::ScopedTestRoot root;
    return RUN_ALL_TESTS();
}
