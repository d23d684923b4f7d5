/*
 * Checks message boxes in two ways: with an answer given in advance, where nothing is shown, and
 * with a real box operated from a timer. Show blocks until the box closes, so the timer is set
 * before the call and its code runs inside the box's own event loop. There it finds the box as the
 * active modal widget and clicks, types or measures. The parameterised suites run the same steps
 * over tables of styles and expected answers.
 */
#include "UiMessageBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "QtTestApp.h"

namespace {

class MessageBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        termwise_testing::QtApp();
        // The last request is kept for the whole process, so one left by an earlier test must not
        // satisfy this one.
        ui::MessageBox::ClearLastShown();
    }
    // The hook is global too; removing it keeps later tests from being routed here by accident.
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
    // The shorter limit keeps the wait brief; the previous one is put back because it applies
    // beyond this test.
    const int previous = termwise_testing::SetModalLimitMs(1500);
    int answer = -1;
    // Passes only if the statement produces exactly one non-fatal failure whose message contains
    // the given text.
    EXPECT_NONFATAL_FAILURE(answer = ui::MessageBox::Show(nullptr, u"Nobody answers", u"Termwise", kMbYesNo),
                            "Nobody answers");
    termwise_testing::SetModalLimitMs(previous);
    EXPECT_EQ(answer, kIdNo);
}

TEST_F(MessageBoxTest, CoreMessagesGoThroughTheHook) {
    ui::MessageBox::InstallHook();
    ui::MessageBox::setNextAnswer(kIdCancel);
    // The core function knows nothing of Qt, so getting the prepared answer back proves the call
    // went through the hook to Show.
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
    // The case is copied into the lambda. A failed ASSERT in there leaves only the lambda, not the
    // test.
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

// The NoButton rows pin down what Escape means: No when the box has only Yes and No, Cancel where
// there is a Cancel button.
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

struct EnterCase {
    unsigned style;
    int answer;
};

class MessageBoxEnterTest : public MessageBoxTest, public testing::WithParamInterface<EnterCase> {};

// Enter never deletes: a question whose Yes deletes answers No to Enter.
TEST_P(MessageBoxEnterTest, EnterAnswersTheDefaultButton) {
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(ui::MessageBox::Show(nullptr, u"Delete?", u"Termwise", GetParam().style), GetParam().answer);
}

// With the flag, the three-button box answers No, its second button, not Cancel. In the last row
// there is no second button, so Enter still means OK.
INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxEnterTest,
                         testing::Values(EnterCase{kMbYesNo | kMbIconQuestion | kMbDefButton2, kIdNo},
                                         EnterCase{kMbYesNo | kMbDefButton2, kIdNo},
                                         EnterCase{kMbYesNoCancel | kMbDefButton2, kIdNo},
                                         EnterCase{kMbOkCancel | kMbDefButton2, kIdCancel},
                                         EnterCase{kMbYesNo | kMbIconQuestion, kIdYes},
                                         EnterCase{kMbOkCancel, kIdOk},
                                         EnterCase{kMbOk | kMbDefButton2, kIdOk}));

// Over a window as narrow as the handheld's screen the box keeps to its width and wraps the text.
TEST_F(MessageBoxTest, BoxKeepsToTheWidthOfItsWindowAndWraps) {
    QWidget window;
    window.resize(240, 320);
    window.show();
    const CString text(
        u"Deleting the course \"Introduction to Differential Equations\" also deletes all of its "
        u"coursework, meeting times and textbooks. Delete it?");
    // Filled in by the lambda while Show is running, because the box no longer exists once Show
    // returns.
    QSize shown;
    int labelLines = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The box fits itself to the window only once it is visible, so measuring earlier could
        // give Qt's own size.
        termwise_testing::WaitFor([box] { return box->isVisible(); });
        shown = box->size();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // Integer division counts whole lines: a label 50 pixels high with a line spacing of 16
        // gives 3.
        labelLines = label->height() / label->fontMetrics().lineSpacing();
        // Clicking ends the modal loop, so it comes after the measurements.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ui::MessageBox::Show(&window, text, u"Termwise", kMbYesNo | kMbIconQuestion | kMbDefButton2),
              kIdNo);
    EXPECT_LE(shown.width(), 240);
    EXPECT_GE(labelLines, 3) << "the text wraps instead of widening the box";
}

}  // namespace
