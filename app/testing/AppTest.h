// The fixture of the program's tests: every test runs in a fresh device root with a fresh database.
#pragma once

#include <optional>

#include <gtest/gtest.h>

#include "testing/AppFixture.h"
#include "TestRoot.h"

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root.emplace();
        ASSERT_TRUE(apptest::StartFreshDatabase());
    }
    void TearDown() override {
        apptest::StopDatabase();
        m_root.reset();
    }

  private:
    std::optional<termwise_testing::ScopedTestRoot> m_root;
};
