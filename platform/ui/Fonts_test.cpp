#include "Fonts.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include "QtTestApp.h"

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

}  // namespace
