// The main window on a desktop: menus of the bottom command bar open upward, the keyboard reaches
// every menu and the common commands, and the window keeps its size and place across runs.
#include "shell/gui/MainFrame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CommandBar.h"
#include "HelpLauncher.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "StateTables.h"
#include "TermwiseData.h"
#include "common/AppState.h"
#include "grades/WhatIfState.h"
#include "shell/WindowPlacement.h"
#include "shell/gui/SplashWnd.h"
#include "shell/gui/TermwiseApp.h"
#include "testing/AppTest.h"

namespace {

// Runs the application object against AppTest's environment, with help launches recorded in
// `launched` instead of being carried out. Tests call Start for each run of the program and may
// call it again after ExitInstance.
class MainFrameTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The launcher is replaced before a test starts the program, so the F1 test can read the
        // command line it would have run. Returning true reports a successful launch.
        ui::SetHelpLauncher([this](const CString& commandLine) {
            launched.push_back(commandLine.ToUtf8());
            return true;
        });
        // What-if mode lives in a singleton that outlasts a test, so it is switched off before and
        // after each one.
        CWhatIfState::Instance().SetActive(FALSE);
    }
    void TearDown() override {
        // The frame goes first, while the tables and state it reads are still there;
        // AppTest::TearDown comes last.
        m_app.ExitInstance();
        ui::SetHelpLauncher({});
        CWhatIfState::Instance().SetActive(FALSE);
        AppTest::TearDown();
    }
    // Starts one run of the program and returns its active main frame. Key clicks that go through
    // shortcuts need an active window, so the frame is activated and waited for before a test
    // sends keys.
    CMainFrame* Start() {
        EXPECT_TRUE(m_app.InitInstance());
        CMainFrame* frame = m_app.GetMainFrame();
        // The splash period ends now rather than after its 1.3 s.
        if (CSplashWnd* splash = CSplashWnd::GetSplash()) splash->close();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        EXPECT_EQ(QApplication::activeWindow(), frame) << "the splash leaves the keyboard to the window";
        return frame;
    }
    QMenuBar* Menus() const { return m_app.GetMainFrame()->GetCommandBar()->GetMenuBar(); }
    // The menu of the title whose mnemonic is `letter`.
    QMenu* MenuOf(char letter) const {
        // Compares in lower case with the ampersand that marks the mnemonic: 'c' finds a title
        // holding "&C" or "&c". Titles without a menu are passed over, and no match gives null.
        for (QAction* title : Menus()->actions())
            if (title->menu() && title->text().toLower().contains(QStringLiteral("&") + QChar(letter)))
                return title->menu();
        return nullptr;
    }
    // Null when no popup is open, and also when the open popup is not a menu.
    QMenu* OpenMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    // The top edge of the command bar's menu bar, in screen coordinates.
    int BarTop() const { return Menus()->mapToGlobal(QPoint(0, 0)).y(); }

    CTermwiseApp m_app;
    std::vector<std::string> launched;
};

TEST_F(MainFrameTest, F10AndAltLettersOpenTheMenusUpwardOverTheWindow) {
    CMainFrame* frame = Start();
    frame->move(60, 200);
    QTest::keyClick(frame, Qt::Key_F10);
    // Opening is waited for, and asserted rather than expected, because the next lines dereference
    // the menu.
    ASSERT_TRUE(termwise_testing::WaitFor([&] { return OpenMenu() != nullptr; }));
    EXPECT_EQ(OpenMenu(), MenuOf('n')) << "F10 opens the first menu";
    // QRect::bottom() is the last row inside the rectangle: a menu at top 100 with height 50 has
    // bottom 149, so it may end at the bar's top edge at the latest.
    EXPECT_LE(OpenMenu()->geometry().bottom(), BarTop()) << "above the command bar";
    OpenMenu()->close();
    EXPECT_TRUE(termwise_testing::WaitFor([&] { return OpenMenu() == nullptr; }));

    // The first menu, 'n', was covered by F10 above; these letters go through the Alt mnemonics.
    for (char letter : {'c', 'g', 't'}) {
        QTest::keyClick(frame, letter, Qt::AltModifier);
        ASSERT_TRUE(termwise_testing::WaitFor([&] { return OpenMenu() != nullptr; })) << letter;
        QMenu* menu = OpenMenu();
        EXPECT_EQ(menu, MenuOf(letter)) << letter;
        EXPECT_LE(menu->geometry().bottom(), BarTop()) << letter;
        EXPECT_GE(menu->geometry().top(), frame->geometry().top()) << letter << ": over the window";
        // actionGeometry is relative to the menu bar, so the title's corner is mapped to the
        // screen before it is compared with the popup's left edge.
        const QRect title = Menus()->actionGeometry(menu->menuAction());
        EXPECT_EQ(menu->geometry().left(), Menus()->mapToGlobal(title.topLeft()).x()) << letter;
        // For looking at it: TERMWISE_SCREENSHOT_DIR=<folder> saves the screen with each menu open.
        if (const char* folder = std::getenv("TERMWISE_SCREENSHOT_DIR")) {
            QTest::qWait(200);
            // Window id 0 stands for the whole screen, so the picture shows the popup together
            // with the frame beneath it.
            frame->screen()->grabWindow(0).save(
                QStringLiteral("%1/menu-%2.png").arg(folder).arg(QChar(letter)));
        }
        menu->close();
        // The next letter must not find this menu still open, or its wait would end at once with
        // the wrong popup.
        EXPECT_TRUE(termwise_testing::WaitFor([&] { return OpenMenu() == nullptr; }));
    }
}

TEST_F(MainFrameTest, AltAloneTakesTheKeyboardToTheMenuTitles) {
    CMainFrame* frame = Start();
    frame->GetView()->setFocus();
    // A click is a press and a release with no other key between them, which is what moves the
    // keyboard to the menu bar.
    QTest::keyClick(frame->GetView(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(termwise_testing::WaitFor([&] { return Menus()->activeAction() != nullptr; }));
    EXPECT_EQ(Menus()->activeAction()->menu(), MenuOf('n'));
    // Right moves from the first title to the second, and Down opens that one, hence the 'c' menu
    // below.
    QTest::keyClick(Menus(), Qt::Key_Right);
    QTest::keyClick(Menus(), Qt::Key_Down);
    ASSERT_TRUE(termwise_testing::WaitFor([&] { return OpenMenu() != nullptr; }));
    EXPECT_EQ(OpenMenu(), MenuOf('c'));
    EXPECT_LE(OpenMenu()->geometry().bottom(), BarTop());
    OpenMenu()->close();
}

TEST_F(MainFrameTest, CommonCommandsShowTheirKeysAndTheKeysWork) {
    CMainFrame* frame = Start();
    const struct {
        int id;
        const char* keys;
    } shown[] = {
        {32806, "Ctrl+N"}, {32798, "Ctrl+Shift+N"}, {40006, "Ctrl+I"}, {32849, "F1"}, {57665, "Ctrl+Q"}};
    for (const auto& entry : shown) {
        // Actions are looked up by command id, so the check does not depend on which menu holds
        // the entry.
        QAction* action = ui::FindCommandAction(Menus(), entry.id);
        ASSERT_NE(action, nullptr) << entry.id;
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText).toStdString(), entry.keys)
            << entry.id;
    }

    // F1 travels through the frame's OnCommand to the help launcher set in SetUp, which records
    // the page.
    QTest::keyClick(frame, Qt::Key_F1);
    EXPECT_EQ(launched, std::vector<std::string>{"Termwise.htm#main_contents"});
    // The view toggles what-if mode only while the current semester id is 0, so this step relies
    // on the state the program starts with.
    QTest::keyClick(frame, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(CWhatIfState::Instance().IsActive());
    // The entry follows the mode while its menu is closed.
    EXPECT_TRUE(termwise_testing::WaitFor(
        [&] { return ui::FindCommandAction(Menus(), 40006)->text() == QStringLiteral("End What-If Mode"); }));
    QTest::keyClick(frame, Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(CWhatIfState::Instance().IsActive());

    QTest::keyClick(frame, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(termwise_testing::WaitFor([&] { return !frame->isVisible(); }));
}

TEST_F(MainFrameTest, QuitInTheToolsMenuClosesTheWindow) {
    CMainFrame* frame = Start();
    // The search is limited to the 't' menu, so the test fails if the entry moves to another one.
    QAction* quit = ui::FindCommandAction(MenuOf('t'), CMainFrame::kIdAppExit);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text().toStdString(), "&Quit");
    quit->trigger();
    EXPECT_TRUE(termwise_testing::WaitFor([&] { return !frame->isVisible(); }));
}

TEST_F(MainFrameTest, SizeAndPlaceAreRememberedAcrossRuns) {
    CMainFrame* frame = Start();
    EXPECT_EQ(frame->size(), QSize(CMainFrame::kWidth, CMainFrame::kHeight)) << "the first start";
    frame->resize(300, 420);
    frame->move(40, 50);
    // closeEvent stores the placement, so the window has to be closed before the stored value is
    // read.
    frame->close();
    EXPECT_EQ(LoadWindowPlacement(), (WindowPlacement{40, 50, 300, 420}));
    m_app.ExitInstance();

    frame = Start();
    EXPECT_EQ(frame->size(), QSize(300, 420));
    EXPECT_EQ(frame->pos(), QPoint(40, 50));
    m_app.ExitInstance();

    // A place no screen shows any more: the size is kept, the window stays where it can be seen.
    ASSERT_TRUE(SaveWindowPlacement({50000, 50000, 310, 430}));
    frame = Start();
    EXPECT_EQ(frame->size(), QSize(310, 430));
    EXPECT_TRUE(frame->screen()->availableGeometry().intersects(frame->geometry()));
}

TEST_F(MainFrameTest, MinimumSizeKeepsEveryMenuTitleBesideTheButtons) {
    // Both values are worked out before the first pass, so the course already exists while
    // kAllBits is tested. The two passes cover the two menu bars, which differ in width.
    for (DWORD course : {kAllBits, apptest::AddCourse("Biology")}) {
        // The course has to be set before Start, because the view picks its menu bar from it while
        // the frame is being created.
        g_appState->SetCurrentCourseID(course);
        ASSERT_TRUE(g_appState->UpdateRecord());
        CMainFrame* frame = Start();
        // Asks for less than the minimum in both directions, so the size that results is the
        // minimum set by UpdateMinimumSize.
        frame->resize(150, 120);
        EXPECT_TRUE(termwise_testing::WaitFor([&] { return frame->width() >= frame->minimumWidth(); }));
        EXPECT_GT(frame->width(), 150);
        EXPECT_GT(frame->height(), 120);
        EXPECT_LE(frame->minimumWidth(), CMainFrame::kWidth) << "the handheld's size stays possible";
        auto* buttons = frame->GetCommandBar()->findChild<QToolBar*>();
        ASSERT_NE(buttons, nullptr);
        for (QAction* title : Menus()->actions()) {
            const QRect shown = Menus()->actionGeometry(title);
            EXPECT_TRUE(Menus()->rect().contains(shown)) << title->text().toStdString();
            // The title's right edge is converted from menu bar to command bar coordinates before
            // it is compared with the toolbar's left edge.
            const int right = Menus()->mapTo(frame->GetCommandBar(), shown.topRight()).x();
            EXPECT_LE(right, buttons->geometry().left())
                << title->text().toStdString() << " under the buttons";
        }
        // Ends this run so that the next pass builds a new frame with the other menu bar.
        m_app.ExitInstance();
    }
}

}  // namespace
