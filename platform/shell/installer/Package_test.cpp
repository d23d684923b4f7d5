/*
 * Runs Install and Remove against a throwaway device root and checks what they leave behind:
 * files, registry values and the order of library calls. InstallerTest stages a small package
 * whose library appends each entry point's name to calls.txt, and tests delete that log between
 * steps to see just the next step's calls. RefusedPackage builds on the same fixture, damages the
 * staged package in one way per case and expects no trace of an installation. RealPackageTest
 * instead drives the built installer command on the build's staged package and inspects the
 * resulting database and desktop files.
 */
#include "Package.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "DeviceRoot.h"
#include "Inspector.h"
#include "OpenDatabase.h"
#include "Store.h"
#include "Registry.h"
#include "TestRoot.h"

namespace fs = std::filesystem;

namespace {

using termwise_testing::ReadFile;

// Opening truncates, so an existing file is replaced. The temporary stream is closed at the end of
// the statement, so the text is on disk before the installer or a library looks at it.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The library opens the log for appending, so it grows over installs and removals; a test that
// wants one step's calls removes the file first.
std::string Calls() {
    return ReadFile(device::Root() / "calls.txt");
}

std::string RegString(registry::Hive hive, const char16_t* path, const char16_t* name) {
    registry::Key key;
    CString value;
    if (!registry::OpenKey(hive, path, &key) || !registry::ReadString(key, name, &value)) return "<none>";
    return value.ToUtf8();
}

// Between them the three reg lines cover both hives, both value types and both placeholders. The
// libraries appear as file lines too, because setup and selfreg may name listed files only.
const char* kDescription =
    "# test package\n"
    "package\tTest Package\n"
    "file\tlibsetup.so\n"
    "file\tlibselfreg.so\n"
    "file\thelp.htm\n"
    "setup\tlibsetup.so\n"
    "selfreg\tlibselfreg.so\n"
    "reg\tHKCU\tSoftware\\Termwise\tInstallPath\tsz\t{InstallDir}\n"
    "reg\tHKCU\tSoftware\\Termwise\tDatabasePath\tsz\t{Root}/Termwise.db\n"
    "reg\tHKLM\tSoftware\\Microsoft\\Today\\Items\\Termwise\tEnabled\tdword\t1\n";

class InstallerTest : public testing::Test {
  protected:
    // One library is copied under two names, so both copies export every hook and the log does not
    // tell which copy was called. A single DllRegisterServer entry therefore shows that the setup
    // copy was not registered as well.
    void SetUp() override {
        m_package = device::Root() / "staged";
        fs::create_directories(m_package);
        const fs::path lib = termwise_testing::BuildDir() / "libTermwiseTestPackageLib.so";
        fs::copy_file(lib, m_package / "libsetup.so");
        fs::copy_file(lib, m_package / "libselfreg.so");
        WriteFile(m_package / "help.htm", "<html>help</html>");
        WriteFile(m_package / "package.txt", kDescription);
    }

    // Clears the message first, so the text an assertion prints belongs to this run and not to an
    // earlier one.
    installer::InstallResult Install(bool onlyIfChanged = false) {
        m_error.clear();
        return installer::Install(m_package, onlyIfChanged, &m_error);
    }

    // As a member it is constructed before SetUp runs, so device::Root() already names the test's
    // own root when the package is staged there.
    termwise_testing::ScopedTestRoot m_root;  // fresh per test, also when all tests share a process
    fs::path m_package;
    std::string m_error;
};

TEST_F(InstallerTest, InstallCopiesFilesWritesRegistryAndCallsHooksInOrder) {
    ASSERT_EQ(Install(), installer::InstallResult::kInstalled) << m_error;
    const fs::path target = device::InstallFolder();
    EXPECT_EQ(ReadFile(target / "help.htm"), "<html>help</html>");
    EXPECT_TRUE(fs::exists(target / "package.txt"));
    // One comparison of the whole log checks order and count together: an extra, missing or
    // swapped call changes the text.
    EXPECT_EQ(Calls(), "Install_Init\nDllRegisterServer\nInstall_Exit\n");
    EXPECT_EQ(RegString(registry::Hive::kCurrentUser, u"Software\\Termwise", u"InstallPath"),
              target.string());
    // The key is spelled in lower case here but "Software\Termwise" in the description, so this
    // also checks that key lookup ignores case.
    EXPECT_EQ(RegString(registry::Hive::kCurrentUser, u"software\\termwise", u"DatabasePath"),
              (device::Root() / "Termwise.db").string());
    registry::Key today;
    std::uint32_t enabled = 0;
    ASSERT_TRUE(registry::OpenKey(registry::Hive::kLocalMachine,
                                  u"Software\\Microsoft\\Today\\Items\\Termwise", &today));
    ASSERT_TRUE(registry::ReadNumber(today, u"Enabled", &enabled));
    EXPECT_EQ(enabled, 1u);
}

TEST_F(InstallerTest, ReinstallKeepsOtherFilesAndSkipsWhenUnchanged) {
    ASSERT_EQ(Install(), installer::InstallResult::kInstalled) << m_error;
    // Plain text is enough because the test library never opens the database; finding it unchanged
    // at the end shows that neither reinstallation replaced the file.
    WriteFile(device::DatabaseFile(), "the student's data");
    fs::remove(device::Root() / "calls.txt");

    EXPECT_EQ(Install(true), installer::InstallResult::kUpToDate);
    EXPECT_FALSE(fs::exists(device::Root() / "calls.txt"));  // nothing was run

    // A file lost since the installation ended makes the same package install again.
    fs::remove(device::InstallFolder() / "libsetup.so");
    ASSERT_EQ(Install(true), installer::InstallResult::kInstalled) << m_error;
    EXPECT_TRUE(fs::exists(device::InstallFolder() / "libsetup.so"));
    EXPECT_EQ(Install(true), installer::InstallResult::kUpToDate);
    fs::remove(device::Root() / "calls.txt");

    // Only the content of a listed file changes while package.txt stays the same, so the
    // up-to-date check has to look beyond the description.
    WriteFile(m_package / "help.htm", "<html>new help</html>");
    ASSERT_EQ(Install(true), installer::InstallResult::kInstalled) << m_error;
    // "again" is logged when previouslyInstalled is not 0, so this also checks what the installer
    // passes to Install_Init over an existing installation.
    EXPECT_EQ(Calls(), "Install_Init again\nDllRegisterServer\nInstall_Exit\n");
    EXPECT_EQ(ReadFile(device::InstallFolder() / "help.htm"), "<html>new help</html>");
    EXPECT_EQ(ReadFile(device::DatabaseFile()), "the student's data");
}

TEST_F(InstallerTest, RemoveIsTheReverse) {
    ASSERT_EQ(Install(), installer::InstallResult::kInstalled) << m_error;
    fs::remove(device::Root() / "calls.txt");
    fs::remove(device::InstallFolder() / "help.htm");  // a file that removed itself after installation
    ASSERT_TRUE(installer::Remove(&m_error)) << m_error;
    // The question to the self-registering library comes before Uninstall_Init, so a refusal can
    // still stop the removal with no hook run.
    EXPECT_EQ(Calls(), "DllCanUnregisterServer\nUninstall_Init\nDllUnregisterServer\nUninstall_Exit\n");
    EXPECT_FALSE(fs::exists(device::InstallFolder()));
    EXPECT_EQ(RegString(registry::Hive::kCurrentUser, u"Software\\Termwise", u"InstallPath"), "<none>");
    EXPECT_FALSE(registry::KeyExists(registry::Hive::kCurrentUser, u"Software\\Termwise"));

    EXPECT_FALSE(installer::Remove(&m_error));  // nothing left to remove
    EXPECT_NE(m_error.find("no installed package"), std::string::npos);
}

// A library that refuses beforehand stops the removal before anything changes; one whose
// unregistration fails stops it before the files and registry values go, so the program still works.
TEST_F(InstallerTest, RemoveStopsWhenALibraryRefusesOrFailsToUnregister) {
    ASSERT_EQ(Install(), installer::InstallResult::kInstalled) << m_error;
    // Keeps the registry file's full text, so the comparisons below notice a change to any key,
    // not just the package's own.
    const std::string registryBefore = ReadFile(device::RegistryFile());
    WriteFile(device::Root() / "refuse.txt", "");
    fs::remove(device::Root() / "calls.txt");
    EXPECT_FALSE(installer::Remove(&m_error));
    EXPECT_NE(m_error.find("libselfreg.so refused"), std::string::npos) << m_error;
    EXPECT_EQ(Calls(), "DllCanUnregisterServer\n");
    EXPECT_EQ(ReadFile(device::RegistryFile()), registryBefore);

    // The rename switches the library's behaviour in one step: without refuse.txt
    // DllCanUnregisterServer returns 0, and with fail.txt DllUnregisterServer returns 1.
    fs::rename(device::Root() / "refuse.txt", device::Root() / "fail.txt");
    fs::remove(device::Root() / "calls.txt");
    EXPECT_FALSE(installer::Remove(&m_error));
    EXPECT_NE(m_error.find("libselfreg.so could not unregister"), std::string::npos) << m_error;
    // The log ends at the failed call: Uninstall_Exit must not run for a removal that stopped.
    EXPECT_EQ(Calls(), "DllCanUnregisterServer\nUninstall_Init\nDllUnregisterServer\n");
    EXPECT_TRUE(fs::exists(device::InstallFolder() / "help.htm"));
    EXPECT_EQ(ReadFile(device::RegistryFile()), registryBefore);

    // With neither marker file left, the removal that stopped halfway runs to its end, which works
    // only because the installed description was kept.
    fs::remove(device::Root() / "fail.txt");
    EXPECT_TRUE(installer::Remove(&m_error)) << m_error;
    EXPECT_FALSE(fs::exists(device::InstallFolder()));
}

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores. breakIt is a plain function pointer, so a lambda given here cannot capture
// anything. The message needs to be only a part of the reported error.
struct BrokenPackage {
    const char* name;
    void (*breakIt)(const fs::path& folder);
    const char* message;
};

class RefusedPackage : public InstallerTest, public testing::WithParamInterface<BrokenPackage> {};

TEST_P(RefusedPackage, ChangesNothing) {
    GetParam().breakIt(m_package);
    EXPECT_EQ(Install(), installer::InstallResult::kFailed);
    EXPECT_NE(m_error.find(GetParam().message), std::string::npos) << m_error;
    EXPECT_FALSE(fs::exists(device::InstallFolder()));
    // Not even an empty registry file may appear, so the package has to be checked before the
    // registry is first written.
    EXPECT_FALSE(fs::exists(device::RegistryFile()));
    EXPECT_FALSE(fs::exists(device::Root() / "calls.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPackage,
    testing::Values(BrokenPackage{"NoDescription", [](const fs::path& f) { fs::remove(f / "package.txt"); },
                                  "no package description"},
                    BrokenPackage{"MissingFile", [](const fs::path& f) { fs::remove(f / "help.htm"); },
                                  "help.htm is missing"},
                    BrokenPackage{"PathOutsideFolder",
                                  [](const fs::path& f) {
                                      // Appending keeps the valid description in front, so the
                                      // added line is the only reason for the refusal; the same
                                      // holds for the cases below.
                                      std::ofstream(f / "package.txt", std::ios::app) << "file\t../evil\n";
                                  },
                                  "unreadable line"},
                    BrokenPackage{"SetupNotInFiles",
                                  [](const fs::path& f) {
                                      std::ofstream(f / "package.txt", std::ios::app) << "setup\tother.so\n";
                                  },
                                  "setup library is not among"},
                    BrokenPackage{"BadRegistryLine",
                                  [](const fs::path& f) {
                                      // All five fields are present and only the hive name is
                                      // unknown, so the line is not refused for its shape.
                                      std::ofstream(f / "package.txt", std::ios::app)
                                          << "reg\tHKXX\tK\tV\tsz\tx\n";
                                  },
                                  "unreadable line"}),
    [](const testing::TestParamInfo<BrokenPackage>& info) { return std::string(info.param.name); });

TEST_F(InstallerTest, CommandLineInstallsAndRemoves) {
    const std::string installer = (termwise_testing::BuildDir() / "installer").string();
    // Only standard output is discarded; the installer's error text still reaches the test log
    // when this fails unexpectedly.
    EXPECT_EQ(std::system((installer + " install '" + m_package.string() + "' >/dev/null").c_str()), 0);
    EXPECT_TRUE(fs::exists(device::InstallFolder() / "help.htm"));
    EXPECT_EQ(std::system((installer + " remove >/dev/null").c_str()), 0);
    EXPECT_FALSE(fs::exists(device::InstallFolder()));
    EXPECT_NE(std::system((installer + " install /nonexistent 2>/dev/null").c_str()), 0);
}

}  // namespace

namespace {

// The package the build stages: the real data library creates the database when it is registered.
class RealPackageTest : public testing::Test {
  protected:
    termwise_testing::ScopedTestRoot m_root;
    const std::string m_installer = (termwise_testing::BuildDir() / "installer").string();
    const std::string m_stage = TERMWISE_STAGE_DIR;

    // Returns the status of std::system, not the plain exit code: on Linux an exit code of 1
    // arrives as 256. Compare it with 0 only.
    int Run(const std::string& args) {
        return std::system((m_installer + " " + args + " >/dev/null").c_str());
    }
    // A failed listing marks the test as failed but does not stop it; the caller then searches
    // whatever text was produced.
    std::string Databases() {
        std::string out, error;
        EXPECT_TRUE(inspector::ListDatabases(device::DatabaseFile(), &out, &error)) << error;
        return out;
    }
};

TEST_F(RealPackageTest, InstallReinstallAndRemoveRoundTrip) {
    ASSERT_EQ(Run("install '" + m_stage + "'"), 0);
    ASSERT_TRUE(fs::exists(device::DatabaseFile()));
    std::string first = Databases();
    EXPECT_NE(first.find("TWInstitution  oid="), std::string::npos) << first;
    // The trailing space belongs to the pattern: without it, a count such as 120 would match too.
    EXPECT_NE(first.find("records=12 "), std::string::npos) << first;
    EXPECT_NE(first.find("TWNextRecordID  oid="), std::string::npos) << first;

    // The student's own record, written straight into the volume.
    CEGUID guid;
    ASSERT_TRUE(store::MountVolume(device::DatabaseFile(), &guid));
    CEOID courses = store::FindDatabase(guid, u"TWCourse");
    ASSERT_NE(courses, 0u);
    CCeDBRecord course;
    course.props.emplace_back(0, CCeDBProp::Type_String);
    course.props.back().SetString(u"Linear Algebra");
    ASSERT_NE(store::OpenDatabase::Open(guid, courses, nullptr)->Add(course), 0u);
    // The volume is released before the next step, where the installer works on the same file from
    // another process.
    store::UnmountVolume(guid);

    // Without --if-changed every step runs again, including the registration that creates the
    // database, which is the step that could lose or duplicate records.
    ASSERT_EQ(Run("install '" + m_stage + "'"), 0);  // over the installed package
    std::string records, error;
    ASSERT_TRUE(inspector::ListRecords(device::DatabaseFile(), "TWCourse", &records, &error)) << error;
    EXPECT_NE(records.find("\"Linear Algebra\""), std::string::npos) << records;
    std::string again = Databases();
    EXPECT_NE(again.find("records=12 "), std::string::npos) << again;  // no second grade scale

    // The program's launcher entry and its icons in every size the theme has.
    const fs::path xdg = installer::XdgDataHome();
    EXPECT_TRUE(fs::is_regular_file(xdg / "applications" / "termwise.desktop"));
    for (const char* icon :
         {"16x16/apps/termwise.png", "256x256/apps/termwise.png", "scalable/apps/termwise.svg"})
        EXPECT_TRUE(fs::is_regular_file(xdg / "icons" / "hicolor" / icon)) << icon;
    // Needs desktop-file-validate on the PATH; when the tool is absent the shell returns a
    // non-zero status and the test fails.
    EXPECT_EQ(
        std::system(
            ("desktop-file-validate '" + (xdg / "applications" / "termwise.desktop").string() + "'").c_str()),
        0);

    ASSERT_EQ(Run("remove"), 0);
    // Unlike a reinstallation, removal takes the database with it, including the record added
    // above.
    EXPECT_FALSE(fs::exists(device::DatabaseFile()));
    EXPECT_FALSE(fs::exists(device::InstallFolder()));
    EXPECT_FALSE(registry::KeyExists(registry::Hive::kCurrentUser, u"Software\\Termwise"));
    EXPECT_FALSE(fs::exists(xdg / "applications" / "termwise.desktop"));
    EXPECT_FALSE(fs::exists(xdg / "icons" / "hicolor" / "scalable" / "apps" / "termwise.svg"));
}

}  // namespace
