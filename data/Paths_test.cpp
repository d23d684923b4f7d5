/*
 * Tests the path lookups, the version number and the exported device entry points against a
 * registry file that is deleted before each test. Values are written through SetAppValue, and
 * successful device calls go through CallDevice, which copies the bytes and releases the buffer.
 * The last test loads the shared library at run time and finds the functions by name.
 */
#include <bit>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceRoot.h"
#include "Module.h"
#include "Registry.h"
#include "TermwiseData.h"

namespace {

using registry::Hive;

// A failed ASSERT leaves only this helper, not the test that called it, and needs a function
// returning void.
void SetAppValue(const char16_t* name, const CString& value) {
    registry::Key key;
    ASSERT_TRUE(registry::CreateKey(Hive::kCurrentUser, u"Software\\Termwise", &key));
    ASSERT_TRUE(registry::WriteString(key, name, value));
}

using DeviceFunction = std::int32_t (*)(std::uint32_t, const std::uint8_t*, std::uint32_t*, std::uint8_t**,
                                        void*);

// The output of a device entry point; the buffer is released through FreeDeviceBuffer.
std::vector<std::uint8_t> CallDevice(DeviceFunction function) {
    // Starts with a meaningless size, so an entry point that never sets it would not pass
    // unnoticed.
    std::uint32_t size = 12345;
    std::uint8_t* buffer = nullptr;
    const std::uint8_t input[] = {1, 2, 3};
    EXPECT_EQ(function(sizeof input, input, &size, &buffer, nullptr), 0);
    if (!buffer) return {};
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    FreeDeviceBuffer(buffer);
    return bytes;
}

class PathsTest : public testing::Test {
  protected:
    // Removing a file that does not exist is no error, so this also works before the first write.
    void SetUp() override { std::filesystem::remove(device::RegistryFile()); }
};

// The only test that calls GetInstallationPath: its cache lives as long as the process.
TEST_F(PathsTest, InstallationPathIsLookedUpUntilFoundThenCached) {
    EXPECT_EQ(GetInstallationPath(), CString());
    SetAppValue(u"DatabasePath", u"/db");  // the key without the value
    EXPECT_EQ(GetInstallationPath(), CString());
    SetAppValue(u"InstallPath", u"/opt/Program Files/Termwise");
    EXPECT_EQ(GetInstallationPath(), CString(u"/opt/Program Files/Termwise"));
    // From here on the cached path must win, first over a changed value and then over a deleted
    // key.
    SetAppValue(u"InstallPath", u"/elsewhere");
    EXPECT_EQ(GetInstallationPath(), CString(u"/opt/Program Files/Termwise"));
    ASSERT_TRUE(registry::DeleteKey(Hive::kCurrentUser, u"Software\\Termwise"));
    EXPECT_EQ(GetInstallationPath(), CString(u"/opt/Program Files/Termwise"));
}

TEST_F(PathsTest, DatabasePathIsReadOnEveryCall) {
    EXPECT_EQ(GetDatabasePath(), CString());
    SetAppValue(u"InstallPath", u"/opt/tw");
    EXPECT_EQ(GetDatabasePath(), CString());
    SetAppValue(u"DatabasePath", u"/home/ann/Termwise.db");
    EXPECT_EQ(GetDatabasePath(), CString(u"/home/ann/Termwise.db"));
    // Value names ignore case, so this overwrites the value set above instead of adding a second
    // one.
    SetAppValue(u"DATABASEPATH", u"/media/card/Termwise.db");
    EXPECT_EQ(GetDatabasePath(), CString(u"/media/card/Termwise.db"));
    SetAppValue(u"DatabasePath", u"sub/Termwise.db");
    EXPECT_EQ(GetDatabasePath(), CString((device::Root() / "sub/Termwise.db").string()));
    registry::Key key{Hive::kCurrentUser, u"Software\\Termwise"};
    ASSERT_TRUE(registry::DeleteValue(key, u"DatabasePath"));
    EXPECT_EQ(GetDatabasePath(), CString());
}

TEST_F(PathsTest, ProgramVersionIsOnePointNineFive) {
    // Comparing the bits pins down the exact double, and the bytes expected below are these same
    // digits from the lowest byte up.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(GetProgramVersion()), 0x3FFF333333333333u);
    const std::vector<std::uint8_t> bytes = CallDevice(GetDeviceProgramVersion);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xFF, 0x3F}));
    double version = 0;
    ASSERT_EQ(bytes.size(), sizeof version);
    // Copying the bytes straight into a double gives 1.95 only on a little-endian machine.
    std::memcpy(&version, bytes.data(), sizeof version);
    EXPECT_EQ(version, 1.95);
}

TEST_F(PathsTest, DeviceDatabasePathIsNarrowedAndZeroTerminated) {
    // With no path configured the output is still one byte long, just the terminator.
    EXPECT_EQ(CallDevice(GetDeviceDatabasePath), std::vector<std::uint8_t>{0});
    SetAppValue(u"DatabasePath", u"/a b/T.db");
    EXPECT_EQ(CallDevice(GetDeviceDatabasePath),
              (std::vector<std::uint8_t>{'/', 'a', ' ', 'b', '/', 'T', '.', 'd', 'b', 0}));
    SetAppValue(u"DatabasePath", u"/Ü\u0141");  // U+00DC keeps its byte, U+0141 keeps its low 8 bits
    EXPECT_EQ(CallDevice(GetDeviceDatabasePath), (std::vector<std::uint8_t>{'/', 0xDC, 0x41, 0}));
}

TEST_F(PathsTest, DeviceEntryPointsRefuseMissingOutputPointers) {
    for (DeviceFunction function : {&GetDeviceDatabasePath, &GetDeviceProgramVersion}) {
        std::uint32_t size = 7;
        // Any non-null address will do; it makes the reset to null visible. The size starts at 7
        // for the same reason.
        std::uint8_t* buffer = reinterpret_cast<std::uint8_t*>(&size);
        EXPECT_EQ(function(0, nullptr, nullptr, &buffer, nullptr), static_cast<std::int32_t>(0x80070057u));
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(function(0, nullptr, &size, nullptr, nullptr), static_cast<std::int32_t>(0x80070057u));
        EXPECT_EQ(size, 0u);
    }
    FreeDeviceBuffer(nullptr);
}

TEST_F(PathsTest, ExportsAreFoundByTheirPlainNames) {
    module::Handle library = module::Load("libTermwiseData.so");
    ASSERT_NE(library, nullptr) << module::LastError();
    // The addresses agree only if loading by name yields the same copy of the library that this
    // test is linked with.
    EXPECT_EQ(module::Symbol(library, "GetInstallationPath"), reinterpret_cast<void*>(&GetInstallationPath));
    auto version = reinterpret_cast<DeviceFunction>(module::Symbol(library, "GetDeviceProgramVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(CallDevice(version).size(), 8u);
    EXPECT_NE(module::Symbol(library, "GetDeviceDatabasePath"), nullptr);
    EXPECT_NE(module::Symbol(library, "FreeDeviceBuffer"), nullptr);
    // Comes last because version points into the library and must not be called once it is
    // unloaded.
    module::Free(library);
}

}  // namespace
