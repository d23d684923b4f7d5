#include "UiMessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "QtTestApp.h"

namespace {

class MessageBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        termwise_testing::QtApp();
        ui::MessageBox::ClearLastShown();
    }
    void TearDown() override { SetMessageBoxHook(nullptr); }
};

TEST_F(MessageBoxTest, GivenAnswerIsReturnedWithoutShowing) {
    ui::MessageBox::setNextAnswer(kIdNo);
    EXPECT_EQ(ui::MessageBox::Show(nullptr, u"Delete?", u"Termwise", kMbYesNo | kMbIconQuestion), kIdNo);
    ASSERT_TRUE(ui::MessageBox::LastShown());
    EXPECT_EQ(ui::MessageBox::LastShown()->text, CString(u"Delete?"));
    EXPECT_EQ(ui::MessageBox::LastShown()->style, kMbYesNo | kMbIconQuestion);
}

// A box a test did not answer would wait for ever offscreen: it fails the test and is closed instead.
TEST_F(MessageBoxTest, ABoxNobodyAnswersFailsTheTestAndIsClosed) {
    const int previous = termwise_testing::SetModalLimitMs(1500);
    int answer = -1;
    EXPECT_NONFATAL_FAILURE(answer = ui::MessageBox::Show(nullptr, u"Nobody answers", u"Termwise", kMbYesNo),
                            "Nobody answers");
    termwise_testing::SetModalLimitMs(previous);
    EXPECT_EQ(answer, kIdNo);
}

TEST_F(MessageBoxTest, CoreMessagesGoThroughTheHook) {
    ui::MessageBox::InstallHook();
    ui::MessageBox::setNextAnswer(kIdCancel);
    EXPECT_EQ(ShowMessageBox(u"Cannot open", u"Data", kMbOkCancel), kIdCancel);
    EXPECT_EQ(ui::MessageBox::LastShown()->caption, CString(u"Data"));
}

struct ButtonCase {
    unsigned style;
    QMessageBox::StandardButton click;  // NoButton: close with Escape
    int answer;
};

class MessageBoxButtonsTest : public MessageBoxTest, public testing::WithParamInterface<ButtonCase> {};

// With no answer given the box is really shown; the test presses a button as a user would.
TEST_P(MessageBoxButtonsTest, ButtonsMapToHandheldAnswers) {
    const ButtonCase& c = GetParam();
    QTimer::singleShot(0, [c] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (c.click == QMessageBox::NoButton) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            ASSERT_NE(box->button(c.click), nullptr);
            box->button(c.click)->click();
        }
    });
    EXPECT_EQ(ui::MessageBox::Show(nullptr, u"Text", u"Caption", c.style), c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxButtonsTest,
    testing::Values(ButtonCase{kMbOk, QMessageBox::Ok, kIdOk},
                    ButtonCase{kMbOkCancel | kMbIconExclamation, QMessageBox::Cancel, kIdCancel},
                    ButtonCase{kMbOkCancel, QMessageBox::Ok, kIdOk},
                    ButtonCase{kMbYesNo | kMbIconQuestion, QMessageBox::Yes, kIdYes},
                    ButtonCase{kMbYesNo, QMessageBox::NoButton, kIdNo},
                    ButtonCase{kMbOkCancel, QMessageBox::NoButton, kIdCancel},
                    ButtonCase{kMbYesNoCancel | kMbIconQuestion, QMessageBox::Yes, kIdYes},
                    ButtonCase{kMbYesNoCancel, QMessageBox::No, kIdNo},
                    ButtonCase{kMbYesNoCancel, QMessageBox::Cancel, kIdCancel},
                    ButtonCase{kMbYesNoCancel, QMessageBox::NoButton, kIdCancel}));

}  // namespace
