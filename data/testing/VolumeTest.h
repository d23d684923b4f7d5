// Test support for the data library and its users: a fresh database volume per test and readable
// dumps of records.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TermwiseData.h"

// Readable CString values in test failures.
inline void PrintTo(const CString& text, std::ostream* out) {
    *out << '"' << text.ToUtf8() << '"';
}

namespace termwise_testing {

// Points "DatabasePath" at a new volume file and "InstallPath" at the device root's installation
// folder, emptied, empties the object store, and mounts the shared mount at the volume. CreateDatabase
// unmounts it; Remount mounts it again.
class VolumeTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // False when the data library serves an installation path it cached from an earlier test of this
    // process; tests that install libraries then cannot run (CTest runs each test in its own process).
    bool InstallFolderInUse() const;

    static void Remount();
    // CreateDatabase, then mounts again so the test can go on using tables.
    static void CreateAndRemount();

    std::filesystem::path m_databaseFile;
    std::filesystem::path m_installFolder;
};

// A volume with every table created and seeded, mounted.
class CreatedVolumeTest : public VolumeTest {
  protected:
    void SetUp() override {
        VolumeTest::SetUp();
        CreateAndRemount();
    }
};

// A library the build put beside the running test program.
std::filesystem::path BuiltFile(const char* fileName);

// A table that shows its current record, its declared sort descriptors and its new-record defaults.
template <typename T>
class Probe : public T {
  public:
    using T::CurrentRecord;
    using T::DeclaredSortProps;
    using T::NewRecordProps;
};

// Adds a record to table T, lets `set` fill it and stores it; its record identifier, 0 on failure.
template <typename T, typename Set>
DWORD AddTo(Set set) {
    T table;
    if (!table.Open() || !table.NewRecord()) return 0;
    set(table);
    if (!table.UpdateRecord()) return 0;
    return table.GetRecordID();
}

// "id:value" of one property, the value in its type's natural form (text in quotes).
std::string Describe(const CCeDBProp& prop);
// The record's properties in identifier order, without the timestamp and state, separated by spaces.
std::string Describe(const CCeDBRecord& record, bool withRecordID = true);

// Every record of the table in record-identifier order, described; empty when it does not open.
template <typename T>
std::vector<std::string> Dump(bool withRecordID = true) {
    Probe<T> table;
    std::vector<std::string> rows;
    if (!table.Open()) return rows;
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) {
        rows.push_back(Describe(table.CurrentRecord(), withRecordID));
    }
    return rows;
}

// The stored record of a database, by name, read through a wrapper of its own; the properties it has.
// Empty record when there is none with that record identifier.
CCeDBRecord ReadStored(CCeMount* mount, const CString& database, DWORD recordID);

// Adds a record of exactly these properties to a database of the mount (object store when null),
// creating the database without sort orders when missing. The new record's object identifier.
CEOID AddRaw(CCeMount* mount, const CString& database, const std::vector<CCeDBProp>& props);

// Whether a database of that name exists in the mount (object store when null).
bool Exists(CCeMount* mount, const CString& database);

}  // namespace termwise_testing
