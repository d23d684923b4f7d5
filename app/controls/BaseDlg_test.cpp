// The dialog base: its command-bar buttons and how they end the dialog, context help, enabling all but
// one control, layout before and after initialisation, and the title strip in and out of what-if mode.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/BaseDlg.h"
#include "CommandBar.h"
#include "controls/HeaderStrip.h"
#include "HelpLauncher.h"
#include "QtTestApp.h"
#include "QtText.h"
#include "common/ProgramResources.h"
#include "grades/WhatIfState.h"

namespace {

// A concrete dialog with one edit and one button. It counts calls of the layout and what-if hooks,
// and okEnabled lets a test decide the state of the OK item.
class TestDlg : public CBaseDlg {
  public:
    // The flags are set here because the strip and the command bar are built when the dialog is
    // first shown; a later change would come after that.
    TestDlg(BOOL ownButtons = 1, BOOL headerShown = 1) {
        m_ownButtons = ownButtons;
        m_headerShown = headerShown;
    }
    int sizeCalls = 0;
    int whatIfEnded = 0;
    // Null until CreateControls runs at the first show; the dialog owns both controls as their
    // parent.
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    bool okEnabled = true;

    void OnUpdateCommand(ui::CmdUI& cmdUI) override {
        if (cmdUI.GetID() == kIdOk) cmdUI.Enable(okEnabled);
    }

  protected:
    void CreateControls() override {
        edit = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("Keep"), this);
    }
    // The base goes first, as it asks of derived dialogs. The edit must exist by then, which holds
    // because no layout is run before initialisation.
    void OnSize(int cx, int cy) override {
        CBaseDlg::OnSize(cx, cy);
        ++sizeCalls;
        edit->setGeometry(m_margin, GetHeaderHeight() + m_gap, cx - 2 * m_margin, m_rowHeight);
    }
    void OnWhatIfEnded() override { ++whatIfEnded; }
};

// Records what the dialogs would have started instead of starting the help viewer.
class BaseDlgTest : public ::testing::Test, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        // The lambda holds the fixture's address, so TearDown has to replace the launcher before
        // the fixture is destroyed.
        ui::SetHelpLauncher([this](const CString& commandLine) {
            launched.push_back(commandLine.ToUtf8());
            return true;
        });
        // The what-if state is shared by the whole process, so SetUp and TearDown both switch it
        // off to keep the tests independent.
        CWhatIfState::Instance().SetActive(FALSE);
    }
    void TearDown() override {
        ui::SetHelpLauncher({});
        CWhatIfState::Instance().SetActive(FALSE);
        AfxSetMainWnd(nullptr);
    }
    // Uses open, which returns at once, because DoModal comes back only when the dialog has ended.
    // After the wait the dialog has been shown, so its controls and command bar exist when the
    // test goes on.
    static void Open(CBaseDlg& dialog) {
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    static QAction* Button(const CBaseDlg& dialog, int id) {
        return dialog.GetCommandBar() ? dialog.GetCommandBar()->FindButton(id) : nullptr;
    }
    std::vector<std::string> launched;
};

struct ButtonCase {
    BOOL ownButtons;
    const char16_t* topic;
    bool hasOkCancel;
    bool hasHelp;
};

class BaseDlgButtons : public BaseDlgTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(BaseDlgButtons, CommandBarOffersOwnButtonsAndHelpAsConfigured) {
    const ButtonCase& c = GetParam();
    TestDlg dialog(c.ownButtons);
    dialog.SetHelpTopic(c.topic);
    Open(dialog);
    EXPECT_EQ(Button(dialog, CBaseDlg::kIdOk) != nullptr, c.hasOkCancel);
    EXPECT_EQ(Button(dialog, CBaseDlg::kIdCancel) != nullptr, c.hasOkCancel);
    EXPECT_EQ(Button(dialog, CBaseDlg::kIdHelp) != nullptr, c.hasHelp);
}

// Own buttons and topic vary independently: {0, "About"} has Help but neither OK nor Cancel, {1,
// ""} the reverse.
INSTANTIATE_TEST_SUITE_P(Cases, BaseDlgButtons,
                         ::testing::Values(ButtonCase{1, u"CourseDlg", true, true},
                                           ButtonCase{1, u"", true, false}, ButtonCase{0, u"", false, false},
                                           ButtonCase{0, u"About", false, true}));

class BaseDlgEnd : public BaseDlgTest, public ::testing::WithParamInterface<int> {};

TEST_P(BaseDlgEnd, ButtonEndsDialogWithItsId) {
    TestDlg dialog;
    Open(dialog);
    Button(dialog, GetParam())->trigger();
    // The wait allows for an end that arrives through the event loop. The result is the button's
    // own id, so Cancel gives 2, where QDialog's own Rejected would be 0.
    QTRY_VERIFY(!dialog.isVisible());
    EXPECT_EQ(dialog.result(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ids, BaseDlgEnd, ::testing::Values(CBaseDlg::kIdOk, CBaseDlg::kIdCancel));

struct KeyCase {
    BOOL ownButtons;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool okEnabled;
    int result;  // 0: the dialog stays open
};

class BaseDlgKeys : public BaseDlgTest, public ::testing::WithParamInterface<KeyCase> {};

// Enter in a field is the command bar's OK, Escape its Cancel; a disabled OK keeps the dialog open.
TEST_P(BaseDlgKeys, EnterIsOkAndEscapeIsCancel) {
    const KeyCase& c = GetParam();
    TestDlg dialog(c.ownButtons);
    dialog.okEnabled = c.okEnabled;
    Open(dialog);
    dialog.edit->setFocus();
    QTest::keyClick(dialog.edit, c.key, c.modifiers);
    if (c.result == 0) {
        // One pass of the event loop gives a close that the key might have queued the chance to
        // happen, so a dialog still visible really stayed open.
        QTest::qWait(0);
        EXPECT_TRUE(dialog.isVisible());
        return;
    }
    EXPECT_TRUE(termwise_testing::WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), c.result);
}

// With own buttons, Return leaves the dialog open when OK is disabled or Shift is held; without
// them Return ends it with kIdOk and Escape with kIdCancel.
INSTANTIATE_TEST_SUITE_P(
    Keys, BaseDlgKeys,
    ::testing::Values(KeyCase{1, Qt::Key_Return, Qt::NoModifier, true, CBaseDlg::kIdOk},
                      KeyCase{1, Qt::Key_Enter, Qt::KeypadModifier, true, CBaseDlg::kIdOk},
                      KeyCase{1, Qt::Key_Escape, Qt::NoModifier, true, CBaseDlg::kIdCancel},
                      KeyCase{1, Qt::Key_Return, Qt::NoModifier, false, 0},
                      KeyCase{1, Qt::Key_Return, Qt::ShiftModifier, true, 0},
                      KeyCase{0, Qt::Key_Return, Qt::NoModifier, true, CBaseDlg::kIdOk},
                      KeyCase{0, Qt::Key_Escape, Qt::NoModifier, true, CBaseDlg::kIdCancel}));

// The window's close button stands in for OK when the dialog shows no buttons of its own, so
// closing gives 1 there and 2 in a dialog that has its own Cancel.
TEST_F(BaseDlgTest, WindowCloseButtonIsOkWithoutOwnButtonsAndCancelWithThem) {
    TestDlg withoutButtons(0);
    Open(withoutButtons);
    withoutButtons.close();
    QTRY_VERIFY(!withoutButtons.isVisible());
    EXPECT_EQ(withoutButtons.result(), CBaseDlg::kIdOk);

    TestDlg withButtons(1);
    Open(withButtons);
    withButtons.close();
    QTRY_VERIFY(!withButtons.isVisible());
    EXPECT_EQ(withButtons.result(), CBaseDlg::kIdCancel);
}

TEST_F(BaseDlgTest, HelpButtonStartsViewerAtTopic) {
    TestDlg dialog;
    dialog.SetHelpTopic(u"CourseDlg");
    Open(dialog);
    Button(dialog, CBaseDlg::kIdHelp)->trigger();
    EXPECT_EQ(launched, std::vector<std::string>{"Termwise.htm#CourseDlg"});
    EXPECT_TRUE(dialog.isVisible()) << "help leaves the dialog open";
}

// No topic means no Help button, but F1 still works; the topic is appended after the "#" as it is,
// empty or not.
TEST_F(BaseDlgTest, HelpKeyWithoutTopicStartsViewerWithEmptyAnchor) {
    TestDlg dialog;
    Open(dialog);
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(launched, std::vector<std::string>{"Termwise.htm#"});
}

// A dialog that was never shown has no controls, so a layout here would dereference the null edit.
TEST_F(BaseDlgTest, ResizeBeforeInitialisationDoesNothing) {
    TestDlg dialog;
    dialog.resize(300, 400);
    EXPECT_EQ(dialog.sizeCalls, 0);
    EXPECT_EQ(dialog.GetHeaderStrip(), nullptr);
    EXPECT_FALSE(dialog.IsInitialised());
}

TEST_F(BaseDlgTest, OpensOverMainWindowAtItsSizeAndLaysOutOnResize) {
    // Declared before the dialog so that it outlives it, and registered as the main window, whose
    // size of 260 x 330 the dialog must take over.
    QWidget main;
    main.setGeometry(40, 50, 260, 330);
    AfxSetMainWnd(&main);
    TestDlg dialog;
    Open(dialog);
    EXPECT_EQ(dialog.size(), QSize(260, 330));
    EXPECT_EQ(dialog.GetHeaderStrip()->geometry(), QRect(0, 0, 260, 24));
    // QRect::bottom is top + height - 1, so in a dialog 330 high the last row is 329.
    EXPECT_EQ(dialog.GetCommandBar()->geometry().bottom(), 329) << "at the bottom from the first layout";

    dialog.resize(300, 200);
    QTRY_COMPARE(dialog.GetHeaderStrip()->width(), 300);
    // x is the margin 5, y is 24 + 2 = 26, the width is 300 - 2 * 5 = 290 and the height is the
    // row height 20.
    EXPECT_EQ(dialog.edit->geometry(), QRect(5, 26, 290, 20));
    // The command bar sits at the bottom, below the client area the dialog lays out.
    EXPECT_EQ(dialog.GetCommandBar()->geometry().bottom(), 199);
}

TEST_F(BaseDlgTest, WithoutHeaderThereIsNoStripAndNoHeaderHeight) {
    TestDlg dialog(1, 0);
    Open(dialog);
    EXPECT_EQ(dialog.GetHeaderStrip(), nullptr);
    EXPECT_EQ(dialog.GetHeaderHeight(), 0);
    EXPECT_EQ(dialog.edit->y(), 2);
}

// The strip and the command bar have the dialog as their parent as well, so disabling reaches them
// and not just what CreateControls made.
TEST_F(BaseDlgTest, EnableAllButOneLeavesTheOneAlone) {
    TestDlg dialog;
    Open(dialog);
    dialog.EnableAllButOne(FALSE, dialog.button);
    EXPECT_FALSE(dialog.edit->isEnabled());
    EXPECT_FALSE(dialog.GetHeaderStrip()->isEnabled());
    EXPECT_FALSE(dialog.GetCommandBar()->isEnabled());
    EXPECT_TRUE(dialog.button->isEnabled());

    dialog.EnableAllButOne(TRUE, nullptr);
    EXPECT_TRUE(dialog.edit->isEnabled());
    EXPECT_TRUE(dialog.GetCommandBar()->isEnabled());
}

struct StripCase {
    BOOL aware;
    BOOL whatIf;
    bool red;
};

class HeaderStripLook : public BaseDlgTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(HeaderStripLook, RedOnlyWhenAwareInWhatIfMode) {
    const StripCase& c = GetParam();
    // The mode is on before the dialog opens, so the strip has to pick up its colour when it is
    // created, not from a later change.
    CWhatIfState::Instance().SetActive(c.whatIf);
    TestDlg dialog;
    dialog.SetTitle(u"Coursework");
    dialog.SetWhatIfAware(c.aware);
    Open(dialog);
    CHeaderStrip* strip = dialog.GetHeaderStrip();
    EXPECT_EQ(strip->GetText(), CString(u"Coursework"));
    EXPECT_EQ(strip->IsRed() != 0, c.red);
    // A pixel left of the picture, above the bottom line and clear of the text.
    const QColor pixel = strip->grab().toImage().pixelColor(strip->width() / 2, 1);
    EXPECT_EQ(pixel, c.red ? QColor(255, 0, 0) : QColor(Qt::white)) << pixel.name().toStdString();

    // A tap offers to end the mode only on a red strip.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(strip->GetOpenMenu() != nullptr, c.red);
    if (QMenu* menu = strip->GetOpenMenu()) menu->close();
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderStripLook,
                         ::testing::Values(StripCase{1, 1, true}, StripCase{0, 1, false},
                                           StripCase{1, 0, false}, StripCase{0, 0, false}));

TEST_F(BaseDlgTest, EndingWhatIfFromStripTurnsModeOffAndTellsDialog) {
    CWhatIfState::Instance().SetActive(TRUE);
    // A grade of 0.5 stored for course 7 shows later whether ending the mode also drops the
    // values.
    CWhatIfState::Instance().SetCourseGrade(7, 0.5);
    TestDlg dialog;
    dialog.SetWhatIfAware(TRUE);
    Open(dialog);
    CHeaderStrip* strip = dialog.GetHeaderStrip();
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(10, 10));
    QMenu* menu = strip->GetOpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* end = menu->actions().front();
    EXPECT_EQ(ui::CommandIdOf(end), CHeaderStrip::kIdWhatIfEnded);
    EXPECT_EQ(ui::FromQString(end->text()), LoadResString(65218));
    end->trigger();

    // There is no wait here: trigger must have run the whole chain, from the strip through the
    // mode to the dialog's hook, before it returns.
    EXPECT_FALSE(CWhatIfState::Instance().IsActive());
    double grade = 0;
    EXPECT_FALSE(CWhatIfState::Instance().LookupCourseGrade(7, grade)) << "what-if values are discarded";
    EXPECT_EQ(dialog.whatIfEnded, 1);
    EXPECT_FALSE(strip->IsRed());
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
