// Launcher entries and icons: what the installer writes into the user's XDG data folder, that the
// desktop's own checker accepts it, and that removal leaves nothing behind.
#include "DesktopEntries.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceRoot.h"
#include "Package.h"
#include "TestRoot.h"

namespace fs = std::filesystem;

namespace {

using termwise_testing::ReadFile;

// Every regular file below `folder`, relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // A folder that does not exist sets ec, so the loop is skipped and the list stays empty.
    // Folders are not listed, so empty ones left behind do not count.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).string());
    }
    return files;
}

// desktop-file-validate's verdict on `entry`: "" when it passes, else what it said.
std::string Validate(const fs::path& entry) {
    const fs::path said = entry.parent_path() / "validate.txt";
    // The single quotes keep a path with a space, such as the fixture's "xdg data", as one word
    // for the shell.
    const int code =
        std::system(("desktop-file-validate '" + entry.string() + "' >'" + said.string() + "' 2>&1").c_str());
    std::string text = ReadFile(said);
    // The report lies beside the entry, inside the folder the removal test later lists, so it has
    // to go before this returns.
    fs::remove(said);
    // Output without the word "error" passes when the exit code is 0, so mere warnings are
    // accepted.
    if (code == 0 && text.find("error") == std::string::npos) return "";
    return "exit " + std::to_string(code) + ": " + text;
}

// Stages a small valid package in a test root and points XDG_DATA_HOME below that root, so the
// tests install into it and not into the user's own data folder. The package has no setup, selfreg
// or reg lines, which leaves files, icons and the launcher as the only things installed.
class DesktopEntriesTest : public testing::Test {
  protected:
    void SetUp() override {
        // Only named here, not created: RefusedDesktopLine relies on the folder being absent until
        // an installation writes to it.
        m_xdg = m_root.path() / "xdg data";
        setenv("XDG_DATA_HOME", m_xdg.c_str(), 1);
        m_package = m_root.path() / "staged";
        fs::create_directories(m_package);
        std::ofstream(m_package / "Program") << "#!/bin/sh\n";
        // Each picture holds its own size as text, so a test can tell which one reached which
        // theme folder.
        std::ofstream(m_package / "icon-16.png") << "16";
        std::ofstream(m_package / "icon-48.png") << "48";
        std::ofstream(m_package / "icon.svg") << "<svg/>";
        // Fields are separated by tabs, and the last line ends with a line break so that a test
        // can append another line.
        std::ofstream(m_package / "package.txt") << "package\tTest Package\n"
                                                    "file\tProgram\n"
                                                    "icon\ttermwise\t16\ticon-16.png\n"
                                                    "icon\ttermwise\t48\ticon-48.png\n"
                                                    "icon\ttermwise\tscalable\ticon.svg\n"
                                                    "launcher\ttermwise\tProgram\ttermwise\tTermwise\t"
                                                    "Courses, coursework and grades\n";
    }
    // If the variable was unset before, it is left empty, which XdgDataHome() treats the same way.
    void TearDown() override { setenv("XDG_DATA_HOME", m_previousXdg.c_str(), 1); }

    termwise_testing::ScopedTestRoot m_root;
    // Initialized when the fixture is constructed, before SetUp replaces the variable.
    std::string m_previousXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    fs::path m_xdg;
    fs::path m_package;
    std::string m_error;
};

TEST_F(DesktopEntriesTest, InstallWritesAValidEntryAndHicolorIconsAndRemoveTakesThemAway) {
    ASSERT_EQ(installer::Install(m_package, false, &m_error), installer::InstallResult::kInstalled)
        << m_error;
    const fs::path entry = m_xdg / "applications" / "termwise.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry));
    EXPECT_EQ(ReadFile(m_xdg / "icons/hicolor/16x16/apps/termwise.png"), "16");
    EXPECT_EQ(ReadFile(m_xdg / "icons/hicolor/48x48/apps/termwise.png"), "48");
    EXPECT_EQ(ReadFile(m_xdg / "icons/hicolor/scalable/apps/termwise.svg"), "<svg/>");
    const std::string text = ReadFile(entry);
    EXPECT_NE(text.find("Name=Termwise\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Icon=termwise\n"), std::string::npos) << text;
    // TryExec holds the bare path without the quotes that Exec needs.
    EXPECT_NE(text.find("TryExec=" + (device::InstallFolder() / "Program").string() + "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(Validate(entry), "");

    // Removal works from the description copied into the installation folder, which still lists
    // the icons and the launcher.
    ASSERT_TRUE(installer::Remove(&m_error)) << m_error;
    EXPECT_EQ(FilesBelow(m_xdg), std::vector<std::string>{}) << "no entry and no icon left behind";
}

TEST_F(DesktopEntriesTest, ExecQuotesPathsTheShellOrTheEntryWouldRead) {
    const installer::LauncherEntry launcher{"termwise", "Termwise", "termwise", "Termwise", "Grades"};
    const std::string text = installer::DesktopEntryText(launcher, "/home/a b/Program Files/Termwise",
                                                         "/home/a b/$x \"q\" 100%\\");
    EXPECT_NE(text.find("Exec=env \"TERMWISE_ROOT=/home/a b/\\\\$x \\\\\"q\\\\\" 100%%\\\\\\\\\" "
                        "\"/home/a b/Program Files/Termwise\"\n"),
              std::string::npos)
        << text;
    const fs::path entry = m_root.path() / "quoted.desktop";
    std::ofstream(entry) << text;
    EXPECT_EQ(Validate(entry), "");
}

TEST_F(DesktopEntriesTest, NamesAndTextsThatCannotStandInAnEntryAreRefused) {
    for (const char* name : {"termwise", "org.brightmoor.Termwise", "a_b-1"})
        EXPECT_TRUE(installer::IsDesktopName(name)) << name;
    // "é" is refused because its bytes lie outside the ASCII ranges, while such letters are fine
    // in a text.
    for (const char* name : {"", ".hidden", "a/b", "a b", "x;y", "é"})
        EXPECT_FALSE(installer::IsDesktopName(name)) << name;
    EXPECT_TRUE(installer::IsDesktopText("Courses, coursework & grades"));
    EXPECT_FALSE(installer::IsDesktopText(""));
    EXPECT_FALSE(installer::IsDesktopText("line\nbreak"));
}

// One bad line for package.txt: name becomes the test's suffix, and message is a fragment the
// error must contain, not the whole error.
struct BrokenLine {
    const char* name;
    const char* line;
    const char* message;
};

class RefusedDesktopLine : public DesktopEntriesTest, public testing::WithParamInterface<BrokenLine> {};

// Install reads and checks the whole description before it creates a folder or copies a file, so a
// bad line must leave neither the installation folder nor the data folder behind.
TEST_P(RefusedDesktopLine, ChangesNothing) {
    // Appended to a description that is valid by itself, so the refusal can only come from this
    // line.
    std::ofstream(m_package / "package.txt", std::ios::app) << GetParam().line;
    EXPECT_EQ(installer::Install(m_package, false, &m_error), installer::InstallResult::kFailed);
    EXPECT_NE(m_error.find(GetParam().message), std::string::npos) << m_error;
    EXPECT_FALSE(fs::exists(device::InstallFolder()));
    EXPECT_FALSE(fs::exists(m_xdg));
}

// The cases fail at different stages. Size 8 is a number but below the minimum of 16, while "big"
// is no number; both give the same message. MissingIcon parses well and fails only when the files
// are looked up. ProgramNotInFiles and UnknownIcon are well formed too, and fail when launchers
// are matched against the package's files and icon names.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDesktopLine,
    testing::Values(
        BrokenLine{"SizeTooSmall", "icon\ttermwise\t8\ticon-16.png\n", "icon size"},
        BrokenLine{"SizeNotANumber", "icon\ttermwise\tbig\ticon-16.png\n", "icon size"},
        BrokenLine{"PngForScalable", "icon\ttermwise\tscalable\ticon-16.png\n", ".svg file"},
        BrokenLine{"IconOutsideFolder", "icon\ttermwise\t16\t../x.png\n", "plain name"},
        BrokenLine{"IconNameWithSlash", "icon\tt/w\t16\ticon-16.png\n", "plain name"},
        BrokenLine{"MissingIcon", "icon\ttermwise\t64\ticon-64.png\n", "icon-64.png is missing"},
        BrokenLine{"ProgramNotInFiles", "launcher\tother\tOther\ttermwise\tOther\tx\n", "does not have"},
        BrokenLine{"UnknownIcon", "launcher\tother\tProgram\tnone\tOther\tx\n", "does not have"},
        BrokenLine{"EntryIdWithSpace", "launcher\tmy app\tProgram\ttermwise\tOther\tx\n", "cannot have"}),
    [](const testing::TestParamInfo<BrokenLine>& info) { return std::string(info.param.name); });

}  // namespace
