/*
 * Checks that the state record starts with its defaults, keeps a stored change across release and
 * reattach, and starts over under a new root.
 */
#include "common/AppState.h"

#include <gtest/gtest.h>

#include "testing/AppTest.h"
#include "TermwiseData.h"
#include "TestRoot.h"

namespace {

class AppStateTest : public AppTest {};

TEST_F(AppStateTest, OpenOnFreshRecord) {
    EXPECT_TRUE(g_appState.IsOpen());
    EXPECT_EQ(g_appState->GetCurrentCourseID(), kAllBits);
    EXPECT_EQ(g_appState->GetCurrentSemesterID(), 0u);
}

TEST_F(AppStateTest, ChangeWrittenSurvivesReleaseAndAttach) {
    g_appState->SetCurrentCourseID(42);
    ASSERT_TRUE(g_appState->UpdateRecord());

    ReleaseDatabase();
    EXPECT_FALSE(g_appState.IsOpen());
    EXPECT_FALSE(g_appState->UpdateRecord());  // closed until reopened

    ASSERT_TRUE(AttachDatabase());
    EXPECT_EQ(g_appState->GetCurrentCourseID(), 42u);
}

TEST_F(AppStateTest, FreshRootGivesFreshDatabase) {
    g_appState->SetCurrentCourseID(42);
    ASSERT_TRUE(g_appState->UpdateRecord());

    // From here on the 42 stored above must no longer be seen.
    termwise_testing::ScopedTestRoot another;
    ASSERT_TRUE(apptest::StartFreshDatabase());
    EXPECT_EQ(g_appState->GetCurrentCourseID(), kAllBits);
    // Runs while `another` still exists, since locals are destroyed only after the last statement.
    apptest::StopDatabase();
}

}  // namespace
