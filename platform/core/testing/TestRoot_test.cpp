/*
 * Checks that a ScopedTestRoot has its folder and variable in place while it lives, leaves no
 * folder behind, and ends the process when none can be made.
 */
#include "TestRoot.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

TEST(TestRootTest, EachRootIsFreshAndGoneAfterwards) {
    std::filesystem::path path;
    {
        termwise_testing::ScopedTestRoot root;
        path = root.path();
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_EQ(std::getenv("TERMWISE_ROOT"), path.string());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A test must never fall back to the user's real device root.
TEST(TestRootDeathTest, NoTemporaryFolderStopsTheTests) {
    // The statement runs in a child process, so the changed TMPDIR reaches no other test.
    EXPECT_DEATH(
        {
            setenv("TMPDIR", "/nonexistent/termwise", 1);
            termwise_testing::ScopedTestRoot root;
        },
        "Cannot make a fresh device root");
}

}  // namespace
