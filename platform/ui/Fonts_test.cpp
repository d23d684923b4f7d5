#include "Fonts.h"

#include <QApplication>
#include <QFontInfo>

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

}  // namespace
