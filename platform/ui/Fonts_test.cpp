#include "Fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QTemporaryDir>

#include <fontconfig/fontconfig.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "StartupPreload.h"

namespace {

struct FontCase {
    const char16_t* face;
    int points;
    const char* family;
    bool bold;
};

class FontsTest : public testing::TestWithParam<FontCase> {
  protected:
    void SetUp() override { termwise_testing::QtApp(); }
};

TEST_P(FontsTest, HandheldFacesResolveToInstalledSubstitutes) {
    const FontCase& c = GetParam();
    QFont font = ui::MakeFont(c.face, c.points);
    EXPECT_EQ(font.family(), QString::fromUtf8(c.family));
    EXPECT_EQ(font.pointSize(), c.points);
    EXPECT_EQ(font.bold(), c.bold);
    // What is drawn is one of the free substitutes, not some arbitrary default.
    const QString used = QFontInfo(font).family();
    EXPECT_TRUE(used == "Liberation Sans" || used == "DejaVu Sans") << used.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faces, FontsTest,
                         testing::Values(FontCase{u"Tahoma", 8, "Tahoma", false},
                                         FontCase{u"Tahoma Bold", 9, "Tahoma", true},
                                         FontCase{u"Arial", 12, "Arial", false}));

// Rows (Tahoma), headers (Arial) and menus (the application's font) come out in one typeface.
TEST(FontsFaceTest, OneTypefaceForBothFacesAndTheApplication) {
    termwise_testing::QtApp();
    const QString tahoma = QFontInfo(ui::MakeFont(u"Tahoma", 8)).family();
    const QString arial = QFontInfo(ui::MakeFont(u"Arial", 12)).family();
    EXPECT_EQ(tahoma, arial);
    EXPECT_EQ(tahoma, QStringLiteral("Liberation Sans")) << "the narrow face, installed by scripts/deps.sh";
    const QFont before = QApplication::font();
    ui::UseHandheldFaceForApplication();
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), tahoma);
    EXPECT_EQ(QApplication::font().pointSizeF(), before.pointSizeF()) << "the desktop's size stays";
    QApplication::setFont(before);
}

// The start-up preload: waiting before it starts returns at once, every step may come twice, it may run
// again once over, and the faces resolve as before once it has run beside the application.
TEST(StartupPreloadTest, RunsBesideTheApplicationAndLeavesTheFacesAsTheyWere) {
    termwise_testing::QtApp();
    ui::WaitForFontConfiguration();
    for (int start = 0; start < 2; ++start) {
        ui::StartPreload();
        ui::StartPreload();
        const ui::ApplicationPreload preload;
        ui::WaitForFontConfiguration();
        ui::WaitForFontConfiguration();
    }
    EXPECT_EQ(QFontInfo(ui::MakeFont(u"Tahoma", 8)).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(ui::MakeFont(u"Arial", 12)).family(), QStringLiteral("Liberation Sans"));
}

// The font configuration the preload makes at the start of a process, against the one fontconfig makes
// itself: every match comes out the same, the rules that set hinting and antialiasing included, and a
// user's own configuration file is followed. Run in a child process (below), since only the first
// preload of a process, before the application object, makes it.
std::string Matched(FcConfig* config, const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* text = match ? FcNameUnparse(match) : nullptr;
    std::string out = text ? reinterpret_cast<const char*>(text) : "no match";
    FcStrFree(text);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return out;
}

TEST(StartupFontConfigurationChild, DISABLED_MatchesWhatFontconfigMakesItself) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ui::StartPreload();
    ui::WaitForFontConfiguration();
    FcConfig* own = FcInitLoadConfigAndFonts();
    ASSERT_NE(own, nullptr);
    for (const char* name :
         {"sans-serif", "serif", "monospace", "Tahoma", "Arial:bold", "Helvetica:italic", "Times New Roman",
          "Courier New:pixelsize=11", "DejaVu Sans:pixelsize=9", "Termwise Test Family"})
        EXPECT_EQ(Matched(nullptr, name), Matched(own, name)) << name;
    FcConfigDestroy(own);
    // A match is written family first.
    if (const char* family = std::getenv("TW_EXPECT_FAMILY")) {
        EXPECT_EQ(Matched(nullptr, "Termwise Test Family").rfind(family, 0), 0u);
    }
    // fontconfig holds some of what its configuration read until FcFini, which leak checking at exit
    // would report; nothing else uses fontconfig in this child.
    FcFini();
}

struct ConfigurationCase {
    const char* name;
    const char* file;            // FONTCONFIG_FILE's text; none: the desktop's own configuration
    const char* expectedFamily;  // what the user's alias must give, if it has one
};

void PrintTo(const ConfigurationCase& c, std::ostream* out) {
    *out << c.name;
}

class StartupFontConfigurationTest : public testing::TestWithParam<ConfigurationCase> {};

TEST_P(StartupFontConfigurationTest, MatchesWhatFontconfigMakesItself) {
    const ConfigurationCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("FONTCONFIG_", 0) != 0) env.emplace_back(*e);
    if (c.file) {
        const std::string path = dir.filePath(QStringLiteral("fonts.conf")).toStdString();
        std::ofstream(path) << c.file;
        env.push_back("FONTCONFIG_FILE=" + path);
    }
    if (c.expectedFamily) env.push_back(std::string("TW_EXPECT_FAMILY=") + c.expectedFamily);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter =
        "--gtest_filter=StartupFontConfigurationChild.DISABLED_MatchesWhatFontconfigMakesItself";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
}

// The user's file takes in the desktop's and adds one alias; the last has no cache folder, where
// fontconfig adds its own (and warns).
constexpr const char* kUserAlias = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <alias binding="same"><family>Termwise Test Family</family><prefer><family>DejaVu Serif</family></prefer></alias>
</fontconfig>
)";
constexpr const char* kNoCacheFolder = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
</fontconfig>
)";

INSTANTIATE_TEST_SUITE_P(Configurations, StartupFontConfigurationTest,
                         testing::Values(ConfigurationCase{"desktop", nullptr, nullptr},
                                         ConfigurationCase{"user_file", kUserAlias, "DejaVu Serif"},
                                         ConfigurationCase{"no_cache_folder", kNoCacheFolder, nullptr}),
                         [](const testing::TestParamInfo<ConfigurationCase>& info) {
                             return info.param.name;
                         });

}  // namespace
