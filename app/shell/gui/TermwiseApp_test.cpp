// Start-up and shut-down of the program: the application object's start and exit steps, the menu bar
// of the current course, which commands are enabled, help and About, the splash, and the real program
// closed by its title from another process.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/gui/AboutDlg.h"
#include "TermwiseData.h"
#include "common/AppState.h"
#include "testing/AppTest.h"
#include "CommandBar.h"
#include "DeviceRoot.h"
#include "HelpLauncher.h"
#include "shell/gui/MainFrame.h"
#include "QtTestApp.h"
#include "QtText.h"
#include "common/ProgramResources.h"
#include "shell/gui/SplashWnd.h"
#include "StateTables.h"
#include "shell/gui/TermwiseApp.h"
#include "TestRoot.h"
#include "WindowMessages.h"

namespace {

constexpr DWORD kNoCourse = 0xFFFFFFFF;

class TermwiseAppTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ui::SetHelpLauncher([this](const CString& commandLine) {
            launched.push_back(commandLine.ToUtf8());
            return true;
        });
    }
    void TearDown() override {
        m_app.ExitInstance();
        ui::SetHelpLauncher({});
        AppTest::TearDown();
    }
    void SelectCourse(DWORD courseID) {
        g_appState->SetCurrentCourseID(courseID);
        ASSERT_TRUE(g_appState->UpdateRecord());
    }
    // Whether the frame's command `id` is offered and enabled, as the menu shows it when it opens.
    bool Enabled(int id) {
        QAction* action = ui::FindCommandAction(m_app.GetMainFrame()->GetCommandBar(), id);
        if (!action) return false;
        for (QAction* top : m_app.GetMainFrame()->GetCommandBar()->GetMenuBar()->actions())
            if (top->menu()) ui::UpdateMenu(top->menu(), m_app.GetMainFrame());
        return action->isEnabled();
    }

    CTermwiseApp m_app;
    std::vector<std::string> launched;
};

struct MenuCase {
    bool courseChosen;
    int onlyInThisMenu;   // a command of this menu bar only
    int onlyInOtherMenu;  // a command of the other menu bar only; 0: it has none (128 is part of 148)
};

class StartMenu : public TermwiseAppTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(StartMenu, StartsWithMenuBarOfCurrentCourseAndExitsCleanly) {
    const MenuCase& c = GetParam();
    SelectCourse(c.courseChosen ? apptest::AddCourse("Biology") : kNoCourse);

    ASSERT_TRUE(m_app.InitInstance());
    CMainFrame* frame = m_app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Termwise"));
    EXPECT_EQ(g_appTitle, CString(u"Termwise"));
    EXPECT_EQ(frame->size(), QSize(CMainFrame::kWidth, CMainFrame::kHeight));
    EXPECT_NE(m_app.GetResourceHandle(), nullptr);
    EXPECT_NE(ui::FindCommandAction(frame->GetCommandBar(), c.onlyInThisMenu), nullptr);
    if (c.onlyInOtherMenu) {
        EXPECT_EQ(ui::FindCommandAction(frame->GetCommandBar()->GetMenuBar(), c.onlyInOtherMenu), nullptr);
    }
    EXPECT_NE(frame->GetCommandBar()->FindButton(32806), nullptr) << "toolbar 128";
    EXPECT_EQ(frame->GetView()->parentWidget()->parentWidget(), frame);

    EXPECT_EQ(m_app.ExitInstance(3), 3);
    EXPECT_EQ(m_app.GetMainFrame(), nullptr);
    EXPECT_EQ(ResourceLibraryHandle(), nullptr) << "the resource library is freed";
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Courses, StartMenu,
                         ::testing::Values(MenuCase{false, 32842, 32807}, MenuCase{true, 32807, 0}),
                         [](const auto& info) { return info.param.courseChosen ? "Menu148" : "Menu128"; });

// Every command of the menu bar the program starts with, submenus included, in menu order.
std::vector<int> CommandsOf(const QMenuBar* bar) {
    std::vector<int> ids;
    std::vector<const QMenu*> menus;
    for (QAction* top : bar->actions())
        if (top->menu()) menus.push_back(top->menu());
    for (std::size_t i = 0; i < menus.size(); ++i) {
        for (QAction* action : menus[i]->actions()) {
            if (action->menu()) menus.push_back(action->menu());
            if (const int id = ui::CommandIdOf(action)) ids.push_back(id);
        }
    }
    return ids;
}

// Each command a menu bar offers has its screen or action, so it is enabled; only grade prediction and
// what-if mode wait while an archived semester is viewed.
class OfferedCommands : public TermwiseAppTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OfferedCommands, AreEnabledButPredictionAndWhatIfInAnArchivedSemester) {
    SelectCourse(GetParam() ? apptest::AddCourse("Biology") : kNoCourse);
    ASSERT_TRUE(m_app.InitInstance());
    ui::CommandBar* bar = m_app.GetMainFrame()->GetCommandBar();
    const std::vector<int> ids = CommandsOf(bar->GetMenuBar());
    ASSERT_EQ(ids.size(), GetParam() ? 20u : 15u);  // Quit included
    for (const int id : ids) EXPECT_TRUE(Enabled(id)) << id;
    bar->UpdateButtons();
    for (const int id : {32806, 32798, 32846}) {
        ASSERT_NE(bar->FindButton(id), nullptr) << id;
        EXPECT_TRUE(bar->FindButton(id)->isEnabled()) << id;
    }

    g_appState->SetCurrentSemesterID(7);
    ASSERT_TRUE(g_appState->UpdateRecord());
    for (const int id : ids) EXPECT_EQ(Enabled(id), id != 40002 && id != 40006) << id;
    g_appState->SetCurrentSemesterID(0);
    ASSERT_TRUE(g_appState->UpdateRecord());
    EXPECT_TRUE(Enabled(40002));
    EXPECT_TRUE(Enabled(40006));
}

INSTANTIATE_TEST_SUITE_P(Courses, OfferedCommands, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Menu148" : "Menu128"; });

TEST_F(TermwiseAppTest, HelpCommandOpensMainContents) {
    ASSERT_TRUE(m_app.InitInstance());
    ui::FindCommandAction(m_app.GetMainFrame()->GetCommandBar(), CMainFrame::kIdHelp)->trigger();
    EXPECT_EQ(launched, std::vector<std::string>{"Termwise.htm#main_contents"});
}

TEST_F(TermwiseAppTest, SplashShowsAtStartAndGoesAfterItsTime) {
    ASSERT_TRUE(m_app.InitInstance());
    CSplashWnd* splash = CSplashWnd::GetSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(240, 320));
    QTRY_VERIFY_WITH_TIMEOUT(CSplashWnd::GetSplash() == nullptr, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!CSplashWnd::IsSplashEnabled(), 5000);
}

TEST_F(TermwiseAppTest, NoSplashWithoutItsPicture) {
    // Without the resource library there is no image 101.
    FreeResourceLibrary();
    CSplashWnd::EnableSplashScreen(TRUE);
    QWidget owner;
    CSplashWnd::ShowSplashScreen(&owner);
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
    CSplashWnd::EnableSplashScreen(FALSE);
}

TEST_F(TermwiseAppTest, AboutCommandShowsVersionAndText) {
    ASSERT_TRUE(m_app.InitInstance());
    QString version, text, title;
    bool hadOk = true;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (!about) return;
        version = about->GetVersionLabel()->text();
        text = about->GetTextLabel()->text();
        title = ui::ToQString(about->GetTitle());
        hadOk = about->GetCommandBar()->FindButton(CBaseDlg::kIdOk) != nullptr;
        about->close();
    });
    ui::FindCommandAction(m_app.GetMainFrame()->GetCommandBar(), CTermwiseApp::kIdAppAbout)->trigger();
    EXPECT_EQ(version, QStringLiteral("Version 1.95"));
    EXPECT_EQ(text, ui::ToQString(LoadResString(65008)));
    EXPECT_EQ(title, QStringLiteral("Termwise"));
    EXPECT_FALSE(hadOk);
}

TEST_F(TermwiseAppTest, AboutLabelsSitBelowTitleStripAtTheirPlaces) {
    ASSERT_TRUE(m_app.InitInstance());
    CAboutDlg about;
    about.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.size(), m_app.GetMainFrame()->size());
    EXPECT_EQ(about.GetVersionLabel()->geometry(), QRect(50, 24 + 15, about.width() - 55, 20));
    EXPECT_EQ(about.GetTextLabel()->geometry(), QRect(50, 24 + 36, about.width() - 55, 20));
    EXPECT_TRUE(about.GetVersionLabel()->font().bold());
    // For looking at it: TERMWISE_SCREENSHOT_DIR=<folder> saves the About box and the main window.
    if (const char* folder = std::getenv("TERMWISE_SCREENSHOT_DIR")) {
        about.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/about.png"));
        m_app.GetMainFrame()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/frame.png"));
        QMenu* tools = m_app.GetMainFrame()->GetCommandBar()->GetMenuBar()->actions().back()->menu();
        tools->popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tools));
        tools->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/tools.png"));
        tools->close();
    }
}

// Without a test's launcher the real viewer comes up beside the program, at the topic, and is found by
// its title.
TEST(HelpViewerLaunch, StartsTheViewerBesideTheProgram) {
    termwise_testing::WithQtApp app;
    const std::filesystem::path viewer = ui::FindHelpViewer();
    ASSERT_EQ(viewer.filename(), "PegHelp");
    ASSERT_TRUE(ui::StartHelpViewer(u"Termwise.htm#main_contents"));
    EXPECT_TRUE(QTest::qWaitFor([] { return winmsg::FindWindowByTitle(u"Help", 1000).has_value(); }, 30000));
    EXPECT_TRUE(winmsg::CloseWindowByTitle(u"Help"));
}

// The installed program, started as a process of its own, closed by its title as the installer does.
TEST(TermwiseProgram, ClosesWhenAnotherProcessAsksByTitle) {
    termwise_testing::ScopedTestRoot root;
    QProcess install;
    install.start(QStringLiteral(TERMWISE_INSTALLER),
                  {QStringLiteral("install"), QStringLiteral(TERMWISE_PACKAGE_DIR)});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const std::filesystem::path program = device::InstallFolder() / "Termwise";
    ASSERT_TRUE(std::filesystem::exists(program));
    ASSERT_TRUE(std::filesystem::exists(device::InstallFolder() / "PegHelp"));

    QProcess termwise;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The exit code is what is checked here, not the leak report of a sanitizer build.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    termwise.setProcessEnvironment(environment);
    termwise.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    termwise.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(termwise.waitForStarted(10000));

    EXPECT_TRUE(
        QTest::qWaitFor([] { return winmsg::FindWindowByTitle(u"Termwise", 1000).has_value(); }, 60000));
    EXPECT_TRUE(winmsg::CloseWindowByTitle(u"Termwise")) << winmsg::StatusName(winmsg::LastStatus());
    ASSERT_TRUE(termwise.waitForFinished(20000));
    EXPECT_EQ(termwise.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(termwise.exitCode(), 0);
    EXPECT_FALSE(winmsg::FindWindowByTitle(u"Termwise", 1000).has_value());
}

}  // namespace
