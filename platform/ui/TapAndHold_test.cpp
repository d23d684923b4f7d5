/*
 * Sends simulated mouse events to a small shown widget and collects each held signal's position in
 * a vector. Since the reports come from a timer or the event queue, the tests wait for them
 * instead of looking right after the press.
 */
#include "TapAndHold.h"

#include <QWidget>

#include <gtest/gtest.h>

#include "QtTestApp.h"

namespace {

using termwise_testing::WaitFor;

class TapAndHoldTest : public testing::Test, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        termwise_testing::QtApp();
        widget.resize(100, 100);
        widget.show();
        QObject::connect(ui::TapAndHold::Watch(&widget), &ui::TapAndHold::held, &widget,
                         [this](const QPoint& pos) { held.push_back(pos); });
    }
    QWidget widget;
    std::vector<QPoint> held;
};

TEST_F(TapAndHoldTest, HoldingStillReportsOnceAtThePressPoint) {
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(30, 40));
    ASSERT_TRUE(WaitFor([&] { return !held.empty(); }));
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(30, 40));
    // Comparing the whole vector also catches a second report made by then.
    EXPECT_EQ(held, (std::vector<QPoint>{QPoint(30, 40)}));
    EXPECT_EQ(ui::TapAndHold::Watch(&widget), ui::TapAndHold::Watch(&widget));
}

TEST_F(TapAndHoldTest, RightPressReportsAtOnce) {
    QTest::mousePress(&widget, Qt::RightButton, {}, QPoint(5, 6));
    QTest::mouseRelease(&widget, Qt::RightButton, {}, QPoint(5, 6));
    // The 200 ms limit is below the 500 ms hold time, so the hold timer cannot be what reports
    // here.
    ASSERT_TRUE(WaitFor([&] { return !held.empty(); }, 200));
    EXPECT_EQ(held.front(), QPoint(5, 6));
}

TEST_F(TapAndHoldTest, QuickTapOrMovingAwayIsNoHold) {
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(10, 10));
    // The move is 50 + 50 = 100 pixels by Manhattan length, meant to be well past the drag
    // distance.
    QTest::mouseMove(&widget, QPoint(60, 60));
    // Longer than the hold time: nothing may arrive.
    EXPECT_FALSE(WaitFor([&] { return !held.empty(); }, ui::TapAndHold::kHoldMs + 300));
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(60, 60));
}

}  // namespace
