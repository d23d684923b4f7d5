// A fixture that gives every test a fresh database volume on the shared mount, holding the
// record-identifier counter, as a freshly created database has it.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "DataTable.h"

namespace termwise_testing {

class TableTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Creates "TWNextRecordID" in the mounted volume holding `last` as the last identifier handed out.
    static void CreateCounter(DWORD last = 0);
    // The last identifier handed out, or -1 when the counter cannot be read.
    static long long ReadCounter();

    std::filesystem::path m_volume;
};

}  // namespace termwise_testing
