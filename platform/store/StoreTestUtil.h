// Helpers shared by the store's tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CeDBDatabase.h"
#include "DeviceRoot.h"
#include "Store.h"

namespace store_testing {

// A database object whose open is reachable from tests (the data library's wrapper does it otherwise).
struct TestDb : CCeDBDatabase {
    using CCeDBDatabase::OpenIn;
    // The object identifiers in walk order from the first record.
    std::vector<CEOID> Walk() {
        std::vector<CEOID> oids;
        for (BOOL on = SeekToFirst(); on; on = SeekToNext()) oids.push_back(GetCurrentOid());
        return oids;
    }
};

// A file name of its own for each test (tests of one program may share a device root).
inline std::string TestFileName(const char* suffix = ".vol") {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + suffix;
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// A fresh volume file in the test's device root, mounted for the test's lifetime.
class MountedVolume {
  public:
    explicit MountedVolume(const std::string& name = TestFileName()) : m_path(device::Root() / name) {
        device::EnsureRoot();
        m_ok = store::MountVolume(m_path, &m_guid);
    }
    ~MountedVolume() {
        if (m_ok) store::UnmountVolume(m_guid);
    }
    bool ok() const { return m_ok; }
    const CEGUID& guid() const { return m_guid; }
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
    CEGUID m_guid;
    bool m_ok = false;
};

inline CCeDBProp ULong(WORD id, std::uint32_t v) {
    CCeDBProp p(id, CCeDBProp::Type_ULong);
    p.SetULong(v);
    return p;
}
inline CCeDBProp Long(WORD id, std::int32_t v) {
    CCeDBProp p(id, CCeDBProp::Type_Long);
    p.SetLong(v);
    return p;
}
inline CCeDBProp Short(WORD id, std::int16_t v) {
    CCeDBProp p(id, CCeDBProp::Type_Short);
    p.SetShort(v);
    return p;
}
inline CCeDBProp UShort(WORD id, std::uint16_t v) {
    CCeDBProp p(id, CCeDBProp::Type_UShort);
    p.SetUShort(v);
    return p;
}
inline CCeDBProp Str(WORD id, const CString& v) {
    CCeDBProp p(id, CCeDBProp::Type_String);
    p.SetString(v);
    return p;
}
inline CCeDBProp Dbl(WORD id, double v) {
    CCeDBProp p(id, CCeDBProp::Type_Double);
    p.SetDouble(v);
    return p;
}
inline CCeDBProp Bool(WORD id, BOOL v) {
    CCeDBProp p(id, CCeDBProp::Type_Bool);
    p.SetBool(v);
    return p;
}
inline CCeDBRecord Rec(std::vector<CCeDBProp> props) {
    CCeDBRecord r;
    r.props = std::move(props);
    return r;
}

// Text of the store's last error, for one-line checks.
inline std::string Err() {
    return store::ErrorName(store::LastError());
}

}  // namespace store_testing
