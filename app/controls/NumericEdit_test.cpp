/*
 * Drives a real edit in a shown window with simulated keys and mouse presses, and checks its text,
 * clipboard menu and focus reports. The typing and paste rules are tables of cases, each table run
 * through one test body. Menu tests open the popup through HoldMenu or a left press and read it as
 * the active popup widget, so a menu must be closed before the next one is looked for. The last
 * test covers the multi-line edit's length limit.
 */
#include "controls/NumericEdit.h"
#include "controls/ClipboardMenu.h"
#include "controls/MultiLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "QtText.h"
#include "WindowStyles.h"

namespace {

using termwise_testing::WaitFor;

class NumericEditTest : public testing::Test, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        termwise_testing::QtApp();
        window.resize(200, 100);
        edit.Create(WS_VISIBLE | WS_BORDER, QRect(10, 10, 150, 24), &window, 12);
        window.show();
        // Key focus goes only to a widget in the active window.
        QApplication::setActiveWindow(&window);
        edit.setFocus();
    }
    void TearDown() override {
        // A menu left open could still be the active popup when the next test looks for one.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    std::string Text() const { return TextOf(edit).ToUtf8(); }

    // The entries of the menu that a hold on the edit pops up; empty when none appears.
    std::vector<std::string> HoldMenu() {
        QTest::mousePress(&edit, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&edit, Qt::RightButton, {}, QPoint(5, 5));
        QMenu* menu = nullptr;
        WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                300);
        std::vector<std::string> entries;
        if (!menu) return entries;
        for (QAction* action : menu->actions()) entries.push_back(action->text().toStdString());
        // The menu stays open so that the caller can trigger its entries or close it.
        return entries;
    }

    // Declared before the edit so that the edit, its child, is destroyed first.
    QWidget window;
    CNumericEdit edit;
};

struct TypeCase {
    int mode;
    const char* keys;
    const char* result;
};

class NumericEditTypingTest : public NumericEditTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(NumericEditTypingTest, KeepsOnlyWhatTheModeAllows) {
    edit.SetMode(GetParam().mode);
    // Keys arrive one by one, and a refused key leaves the text as it was: in "1.5.2" the second
    // point is dropped and the 2 still lands, giving "1.52".
    QTest::keyClicks(&edit, QString::fromUtf8(GetParam().keys));
    EXPECT_EQ(Text(), GetParam().result) << "mode " << GetParam().mode << " keys " << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(Modes, NumericEditTypingTest,
                         testing::Values(TypeCase{CNumericEdit::kModeText, "ab 1.2.-", "ab 1.2.-"},
                                         TypeCase{CNumericEdit::kModeDecimal, "1.5", "1.5"},
                                         TypeCase{CNumericEdit::kModeDecimal, "1.5.2", "1.52"},
                                         TypeCase{CNumericEdit::kModeDecimal, "-3x.2", "-3.2"},
                                         TypeCase{CNumericEdit::kModeDecimal, "--4", "-4"},
                                         // A minus only at the front: "5-" would read as a different number.
                                         TypeCase{CNumericEdit::kModeDecimal, "5-", "5"},
                                         TypeCase{CNumericEdit::kModeWhole, "-12.5", "-125"},
                                         TypeCase{CNumericEdit::kModeWhole, "7e", "7"}));

TEST_F(NumericEditTest, PointCanBeTypedAgainAfterBackspace) {
    edit.SetMode(CNumericEdit::kModeDecimal);
    QTest::keyClicks(&edit, "1.5");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Both the 5 and the point are gone, leaving "1", so a point is allowed again; the check looks
    // at the text, not at the keys typed before.
    QTest::keyClicks(&edit, ".");
    EXPECT_EQ(Text(), "1.");
    QTest::keyClicks(&edit, "25");
    EXPECT_EQ(Text(), "1.25");
}

struct PasteCase {
    int mode;
    const char* before;
    const char* clip;
    bool offered;
    const char* after;  // after Paste (unchanged when refused)
};

class NumericEditPasteTest : public NumericEditTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(NumericEditPasteTest, PasteOfferedOnlyWhenTheResultIsANumber) {
    const PasteCase& c = GetParam();
    edit.SetMode(c.mode);
    edit.setText(QString::fromUtf8(c.before));
    // With the caret at the end the clip is appended: "1" and "2.5" make "12.5".
    edit.setCursorPosition(static_cast<int>(edit.text().size()));
    QApplication::clipboard()->setText(QString::fromUtf8(c.clip));
    EXPECT_EQ(edit.CanPaste(), c.offered);
    // Keyboard paste follows the same rule as the menu's.
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(Text(), c.after);
}

// "1." with "5." would have two points. "4.0" is refused in whole mode for its point, although its
// value is whole.
INSTANTIATE_TEST_SUITE_P(Clips, NumericEditPasteTest,
                         testing::Values(PasteCase{CNumericEdit::kModeText, "", "12a", true, "12a"},
                                         PasteCase{CNumericEdit::kModeDecimal, "", "12a", false, ""},
                                         PasteCase{CNumericEdit::kModeDecimal, "1", "2.5", true, "12.5"},
                                         PasteCase{CNumericEdit::kModeDecimal, "1.", "5.", false, "1."},
                                         PasteCase{CNumericEdit::kModeWhole, "", "-40", true, "-40"},
                                         PasteCase{CNumericEdit::kModeWhole, "", "4.0", false, ""}));

TEST_F(NumericEditTest, HoldOffersCopyCutPasteAndTheyWork) {
    edit.SetMode(CNumericEdit::kModeDecimal);
    edit.setText("12.75");
    // "x" cannot be part of a number, so Paste is not offered in decimal mode.
    QApplication::clipboard()->setText("x");
    EXPECT_EQ(HoldMenu(), std::vector<std::string>{}) << "no selection and nothing pasteable: no menu";

    edit.setSelection(3, 2);  // "75"
    EXPECT_EQ(HoldMenu(), (std::vector<std::string>{"Copy", "Cut"}));
    // Otherwise the next HoldMenu could find this menu instead of a new one.
    QApplication::activePopupWidget()->close();

    edit.setSelection(3, 2);
    edit.OnCommand(kCmdCut);
    EXPECT_EQ(Text(), "12.");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("75"));
    // The cut put "75" on the clipboard and left "12." with nothing selected, so Copy and Cut go,
    // and Paste appears because "12.75" is a number.
    EXPECT_EQ(HoldMenu(), (std::vector<std::string>{"Paste"}));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    menu->actions().back()->trigger();
    EXPECT_EQ(Text(), "12.75");
    // The caret ends after the pasted text: 3 + 2.
    EXPECT_EQ(edit.cursorPosition(), 5);
}

TEST_F(NumericEditTest, LeftHoldKeepsTheSelectionForTheMenu) {
    edit.setText("123");
    edit.selectAll();
    // With an empty clipboard Paste cannot appear, so the menu holds just Copy and Cut.
    QApplication::clipboard()->clear();
    QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    // The button stays down until the menu shows, as the hold has to run its time.
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    // The press alone would have dropped the selection; OnHeld has restored it.
    EXPECT_EQ(edit.selectedText(), QStringLiteral("123"));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_EQ(menu->actions().size(), 2);
}

TEST_F(NumericEditTest, ReadsAndShowsNumbers) {
    EXPECT_EQ(ReadNumber(edit), -999.0);
    EXPECT_EQ(ReadWholeNumber(edit), -999);
    edit.setText("-0.5");
    EXPECT_EQ(ReadNumber(edit), -0.5);
    edit.setText("3.");
    EXPECT_EQ(ReadNumber(edit), 3.0);
    edit.setText("99999999999");
    EXPECT_EQ(ReadWholeNumber(edit), 2147483647) << "too large for an int: held at the limit";
    edit.setText("-42");
    EXPECT_EQ(ReadWholeNumber(edit), -42);

    ShowNumber(edit, 2.5, TRUE);
    EXPECT_EQ(Text(), "2.5");
    ShowNumber(edit, 2.5, FALSE);
    EXPECT_EQ(Text(), "2.500000");
    ShowWholeNumber(edit, -7);
    EXPECT_EQ(Text(), "-7");
}

class FocusRecorder : public IEditListener {
  public:
    void OnEditSetFocus(int id) override { events.push_back("in " + std::to_string(id)); }
    void OnEditKillFocus(int id) override { events.push_back("out " + std::to_string(id)); }
    std::vector<std::string> events;
};

TEST_F(NumericEditTest, TellsTheListenerOfFocus) {
    FocusRecorder recorder;
    CNumericEdit other;
    other.Create(WS_VISIBLE, QRect(10, 50, 100, 24), &window, 13);
    edit.SetListener(&recorder);
    other.SetListener(&recorder);
    other.setFocus();
    edit.setFocus();
    ASSERT_TRUE(WaitFor([&] { return recorder.events.size() >= 2; }));
    // Earlier events may depend on when the window became active, so only the last two are
    // compared.
    const std::vector<std::string> last(recorder.events.end() - 2, recorder.events.end());
    EXPECT_EQ(last, (std::vector<std::string>{"out 13", "in 12"}));
    EXPECT_EQ(edit.objectName(), QStringLiteral("edit12"));
}

TEST_F(NumericEditTest, MultiLineEditKeepsLinesAndItsLimit) {
    CMultiLineEdit notes;
    notes.Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL, QRect(0, 0, 150, 80), &window, 10);
    notes.SetLimitText(10);
    notes.setFocus();
    QTest::keyClicks(&notes, "abc");
    QTest::keyClick(&notes, Qt::Key_Return);
    QTest::keyClicks(&notes, "defghijkl");
    // The line break counts toward the limit: "abc", the break and "defghi" make 3 + 1 + 6 = 10,
    // so "jkl" is dropped.
    EXPECT_EQ(TextOf(notes).ToUtf8(), "abc\ndefghi");
    notes.SetText(u"0123456789ABC");
    // Text set by code is cut to the limit too: 13 characters become 10.
    EXPECT_EQ(TextOf(notes).ToUtf8(), "0123456789");
}

}  // namespace
