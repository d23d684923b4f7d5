/*
 * Checks the scale arithmetic on its own, and the stored scale and placement by way of the
 * registry. The bad-value tests write raw values under the same key the code uses, then expect
 * loading to give nothing.
 */
#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

#include "Registry.h"

namespace {

constexpr char16_t kKey[] = u"Software\\Termwise\\Window";

class WindowPlacementTest : public testing::Test {
  protected:
    // Cleared before and after each test: the tests begin by expecting nothing stored, and leave
    // nothing for the next one.
    void SetUp() override { registry::DeleteKey(registry::Hive::kCurrentUser, kKey); }
    void TearDown() override { registry::DeleteKey(registry::Hive::kCurrentUser, kKey); }
    static registry::Key Key() {
        registry::Key key;
        EXPECT_TRUE(registry::CreateKey(registry::Hive::kCurrentUser, kKey, &key));
        return key;
    }
};

// At 768 the room is 536, which takes 1.5 (480) but not 2 (640). At 1200 it is 860, which takes
// 2.5 (800) but not 3 (960). The last case would allow far more and stops at the cap of 8.
TEST(WindowScaleTest, HalfStepsThatLeaveRoomOnTheScreen) {
    const struct {
        int availableHeight;
        double scale;
    } cases[] = {{240, 1.0},  {600, 1.0},  {768, 1.5},  {900, 1.5},
                 {1080, 2.0}, {1200, 2.5}, {1440, 3.0}, {20000, 8.0}};
    for (const auto& c : cases) {
        const double scale = ChooseWindowScale(c.availableHeight);
        EXPECT_EQ(scale, c.scale) << c.availableHeight;
        // Scale 1 is the floor and may break the three-quarters rule: at 240 pixels the limit is
        // 180, yet the window is 320 high.
        if (scale > 1.0) {
            EXPECT_LE(kHandheldHeight * scale, c.availableHeight * 0.75) << c.availableHeight;
        }
    }
}

TEST_F(WindowPlacementTest, ScaleIsRememberedAsText) {
    EXPECT_FALSE(LoadWindowScale());
    ASSERT_TRUE(SaveWindowScale(1.5));
    CString text;
    ASSERT_TRUE(registry::ReadString(Key(), u"Scale", &text));
    EXPECT_EQ(text.ToUtf8(), "1.5");
    EXPECT_EQ(LoadWindowScale(), 1.5);
    ASSERT_TRUE(SaveWindowScale(2.0));
    EXPECT_EQ(LoadWindowScale(), 2.0);
    EXPECT_FALSE(SaveWindowScale(1.25));
    EXPECT_EQ(LoadWindowScale(), 2.0) << "a refused scale leaves the stored one";
}

TEST_F(WindowPlacementTest, HandEditedScalesThatAreNoHalfStepAreIgnored) {
    // Covers values out of range, values between half steps, text that is no number, and valid
    // numbers in another spelling.
    for (const char16_t* text : {u"0.5", u"1.25", u"abc", u"", u"9", u"2.50", u" 2"}) {
        ASSERT_TRUE(registry::WriteString(Key(), u"Scale", text));
        EXPECT_FALSE(LoadWindowScale()) << CString(text).ToUtf8();
    }
}

TEST_F(WindowPlacementTest, PlacementRoundTripsWithNegativePositions) {
    EXPECT_FALSE(LoadWindowPlacement());
    const WindowPlacement placement{-1200, -30, 360, 480};
    ASSERT_TRUE(SaveWindowPlacement(placement));
    EXPECT_EQ(LoadWindowPlacement(), placement);
}

TEST_F(WindowPlacementTest, PlacementOutOfBoundsOrIncompleteIsIgnored) {
    const struct {
        const char16_t* name;
        std::uint32_t value;
    } cases[] = {
        {u"Width", 99}, {u"Height", 20001}, {u"Left", 100001}, {u"Top", static_cast<std::uint32_t>(-100001)}};
    for (const auto& c : cases) {
        // A good placement is stored anew for each case, so the one value overwritten next, just
        // past its bound, is the sole reason for the refusal.
        ASSERT_TRUE(SaveWindowPlacement({10, 20, 300, 400}));
        ASSERT_TRUE(registry::WriteNumber(Key(), c.name, c.value));
        EXPECT_FALSE(LoadWindowPlacement()) << CString(c.name).ToUtf8();
    }
    ASSERT_TRUE(SaveWindowPlacement({10, 20, 300, 400}));
    ASSERT_TRUE(registry::DeleteValue(Key(), u"Height"));
    EXPECT_FALSE(LoadWindowPlacement());
    // The value exists again but has the wrong type.
    ASSERT_TRUE(registry::WriteString(Key(), u"Height", u"400"));
    EXPECT_FALSE(LoadWindowPlacement()) << "a text where a number belongs";
}

}  // namespace
