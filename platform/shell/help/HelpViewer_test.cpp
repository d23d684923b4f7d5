/*
 * Tests the help viewer at three levels: turning a topic argument into a file and an anchor, a
 * viewer window living in the test's own process, and the built program started as separate
 * processes. The fixture writes a long help page into the installation folder before each test,
 * and scrolling and link tests build on that page. In the forwarding tests a window registry must
 * be listening before the viewer is made, because topics and close requests reach the viewer
 * through it. Results that depend on layout or on another process are polled with a time limit,
 * the others are checked at once.
 */
#include "HelpViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "DeviceRoot.h"
#include "QtTestApp.h"
#include "TestRoot.h"
#include "WindowMessages.h"
#include "WindowRegistry.h"

namespace help {
namespace {

namespace fs = std::filesystem;
using termwise_testing::WaitFor;

// An absolute name comes back unchanged and a relative one is placed under the installation
// folder. The file need not exist, so this also builds the expected path of missing files.
QString Installed(const QString& name) {
    return QDir(QString::fromStdString(device::InstallFolder().string())).absoluteFilePath(name);
}

// A help file whose anchor "deep" lies far below the first screen.
void WriteHelpFile(const QString& path) {
    // QFile creates the file but not its folders, so the folders have to exist before the open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray html = "<html><body><a name=\"top\"></a><h1>Termwise</h1>";
    // The 200 paragraphs make the page much taller than the window, so reaching "deep" must move
    // the scroll bar off zero.
    for (int i = 0; i < 200; ++i) html += "<p>Line " + QByteArray::number(i) + "</p>";
    html += "<a name=\"deep\"></a><h2>Deep topic</h2><p>Here.</p></body></html>";
    QFile file(path);
    // A fatal failure here returns only from this helper. Called from SetUp, it still makes gtest
    // skip the test body.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(html);
}

class HelpViewerTest : public testing::Test {
  protected:
    void SetUp() override {
        // Qt needs the application object before any widget is created, so this comes first.
        termwise_testing::QtApp();
        WriteHelpFile(Installed("Termwise.htm"));
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the root covers
    // the page written in SetUp and the whole test body.
    termwise_testing::ScopedTestRoot m_root;
};

TEST_F(HelpViewerTest, ResolvesFilesAndAnchors) {
    const QString beside = QCoreApplication::applicationDirPath();
    struct Case {
        QString argument;
        HelpTarget expected;
    };
    // The expected pairs fix the splitting rule. The anchor starts at the first '#' after the last
    // '/', so "Other.htm#a#b" gives the anchor "a#b", while the '#' in "sub#dir/x.htm#t" stays in
    // the path. An argument without a file name falls back to Termwise.htm, and ".." is folded, so
    // "/srv/doc#1/../x.htm" becomes "/srv/x.htm".
    const Case cases[] = {
        {"Termwise.htm#CourseDlg", {Installed("Termwise.htm"), "CourseDlg"}},
        {"Termwise.htm#", {Installed("Termwise.htm"), ""}},
        {"Termwise.htm", {Installed("Termwise.htm"), ""}},
        {"", {Installed("Termwise.htm"), ""}},
        {"#main_contents", {Installed("Termwise.htm"), "main_contents"}},
        {"/srv/doc/Other.htm#a#b", {"/srv/doc/Other.htm", "a#b"}},
        {"/srv/doc#1/../x.htm#t", {"/srv/x.htm", "t"}},
        {"sub#dir/x.htm#t", {Installed("sub#dir/x.htm"), "t"}},
        // Missing in the installation folder, missing beside the program: still the installation folder.
        {"Nothing.htm#x", {Installed("Nothing.htm"), "x"}},
    };
    for (const Case& c : cases) {
        HelpTarget target = ResolveTarget(c.argument);
        EXPECT_EQ(target.file, c.expected.file) << c.argument.toStdString();
        EXPECT_EQ(target.anchor, c.expected.anchor) << c.argument.toStdString();
    }
}

TEST_F(HelpViewerTest, OpensTheFileAtTheAnchor) {
    HelpViewer viewer(nullptr);
    EXPECT_EQ(viewer.windowTitle(), "Help");
    viewer.show();
    ASSERT_TRUE(viewer.Open("Termwise.htm#deep"));
    QTextBrowser* browser = viewer.findChild<QTextBrowser*>("helpBrowser");
    ASSERT_EQ(browser, viewer.Browser());
    EXPECT_EQ(browser->source().fragment(), "deep");
    EXPECT_EQ(browser->source().toLocalFile(), Installed("Termwise.htm"));
    // The scroll position can settle after Open has returned, once the page is laid out, so it is
    // polled for up to 3000 ms.
    EXPECT_TRUE(WaitFor([&] { return browser->verticalScrollBar()->value() > 0; }, 3000));
    // Kept only for the failure message of the second jump.
    const int deep = browser->verticalScrollBar()->value();

    ASSERT_TRUE(viewer.Open("Termwise.htm#top"));
    EXPECT_EQ(browser->source().fragment(), "top");
    // The first anchor sits right below the document's margin.
    EXPECT_TRUE(WaitFor(
        [&] { return browser->verticalScrollBar()->value() <= browser->document()->documentMargin(); }, 3000))
        << "from " << deep << " to " << browser->verticalScrollBar()->value();
}

// A file that links to the deep anchor of the help file.
void WriteIndexFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p><a href=\"Termwise.htm#deep\">Deep</a></p></body></html>");
}

TEST_F(HelpViewerTest, BackReturnsToThePageBeforeALink) {
    WriteIndexFile(Installed("Index.htm"));
    HelpViewer viewer(nullptr);
    viewer.show();
    ASSERT_TRUE(viewer.Open("Index.htm"));
    EXPECT_FALSE(viewer.BackButton()->isEnabled()) << "nothing to go back to yet";
    // Setting the source on the browser stands in for following the link. It puts Index.htm into
    // the history, which is what enables the back button.
    viewer.Browser()->setSource(QUrl::fromLocalFile(Installed("Termwise.htm")));
    ASSERT_TRUE(viewer.BackButton()->isEnabled());
    QTest::mouseClick(viewer.BackButton(), Qt::LeftButton);
    EXPECT_EQ(viewer.Browser()->source().toLocalFile(), Installed("Index.htm"));
    // Going back uses up the only earlier entry, so the button must be disabled again.
    EXPECT_FALSE(viewer.BackButton()->isEnabled());
}

TEST_F(HelpViewerTest, CloseButtonEscapeAndCtrlWCloseTheWindow) {
    // Both keys are sent to the browser and not to the window, so they must work while the page
    // has the focus.
    const std::function<void(HelpViewer&)> ways[] = {
        [](HelpViewer& viewer) { QTest::mouseClick(viewer.CloseButton(), Qt::LeftButton); },
        [](HelpViewer& viewer) { QTest::keyClick(viewer.Browser(), Qt::Key_Escape); },
        [](HelpViewer& viewer) { QTest::keyClick(viewer.Browser(), Qt::Key_W, Qt::ControlModifier); },
    };
    for (const auto& close : ways) {
        // Each way closes its viewer, so every round needs a new one.
        HelpViewer viewer(nullptr);
        viewer.show();
        viewer.activateWindow();
        // Qt matches keyboard shortcuts only in the active window, so a key sent earlier could be
        // lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
        viewer.Browser()->setFocus();
        close(viewer);
        EXPECT_TRUE(WaitFor([&] { return !viewer.isVisible(); }, 3000));
    }
}

TEST_F(HelpViewerTest, CarriesTheProgramIconAndFitsBesideTheProgram) {
    HelpViewer viewer(nullptr);
    EXPECT_FALSE(viewer.windowIcon().isNull());
    // The expected height is the available height less 16, at most 640 and at least 200: 560 gives
    // 544, 480 gives 464 and 150 gives 200. The width stops at 480 on the two larger screens, is
    // 352 of 640 on the third and 200 at the least.
    EXPECT_EQ(HelpViewer::FittingSize({1920, 1040}), QSize(480, 640));
    EXPECT_EQ(HelpViewer::FittingSize({1024, 560}), QSize(480, 544));
    EXPECT_EQ(HelpViewer::FittingSize({640, 480}), QSize(352, 464));
    EXPECT_EQ(HelpViewer::FittingSize({300, 150}), QSize(200, 200)) << "never smaller than usable";
    const QSize available = viewer.screen()->availableGeometry().size();
    EXPECT_LE(viewer.width(), available.width());
    EXPECT_LE(viewer.height(), available.height());
}

TEST_F(HelpViewerTest, MissingFileIsSaidInThePage) {
    HelpViewer viewer(nullptr);
    // Open reports the failure to its caller and also puts the file name into the page, so the
    // user sees it too.
    EXPECT_FALSE(viewer.Open("Nothing.htm#x"));
    EXPECT_TRUE(viewer.Browser()->toPlainText().contains("Nothing.htm"));
    EXPECT_EQ(viewer.windowTitle(), "Help");
}

TEST_F(HelpViewerTest, IsClosedByTitleAndTakesForwardedTopics) {
    ui::WindowRegistry registry;
    ASSERT_TRUE(registry.Listen());
    HelpViewer viewer(&registry);
    viewer.show();
    ASSERT_TRUE(viewer.Open("Termwise.htm#top"));

    // The new fragment is checked right after the call without waiting, so the viewer must have
    // taken the topic by the time this returns.
    EXPECT_TRUE(ForwardToRunningViewer("Termwise.htm#deep"));
    EXPECT_EQ(viewer.Browser()->source().fragment(), "deep");

    EXPECT_TRUE(winmsg::CloseWindowByTitle(u"Help"));
    EXPECT_FALSE(viewer.isVisible());
    // The viewer object still exists here and only its window is closed, which must be enough to
    // stop it from taking topics.
    EXPECT_FALSE(ForwardToRunningViewer("Termwise.htm#top")) << "a closed viewer is gone";
}

TEST_F(HelpViewerTest, OtherWindowTitledHelpDoesNotTakeTopics) {
    ui::WindowRegistry registry;
    ASSERT_TRUE(registry.Listen());
    // A plain widget with the same title, registered like a viewer. The title alone must not be
    // enough to receive a topic.
    QWidget impostor;
    impostor.setWindowTitle("Help");
    registry.Register(&impostor);
    EXPECT_FALSE(ForwardToRunningViewer("Termwise.htm#deep"));
}

// The program itself: one viewer, a second start hands over its topic and ends, the installer's close by
// title ends the viewer.
TEST_F(HelpViewerTest, SecondStartForwardsAndCloseByTitleEndsTheProgram) {
    const QString program = QString::fromStdString((termwise_testing::BuildDir() / "PegHelp").string());
    QProcess first;
    first.start(program, {"Termwise.htm#top"});
    // The second start must wait until the first window can be found. Otherwise it would find no
    // viewer and become one itself.
    ASSERT_TRUE(WaitFor([] { return winmsg::FindWindowByTitle(u"Help", 500).has_value(); }));

    QProcess second;
    second.start(program, {"Termwise.htm#deep"});
    // A start that finds no viewer stays in its event loop, so ending by itself with code 0 shows
    // that the topic was handed over.
    EXPECT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    EXPECT_TRUE(winmsg::CloseWindowByTitle(u"Help"));
    // Closing the last window ends the Qt event loop, and main then returns its result, hence the
    // normal exit with code 0.
    EXPECT_TRUE(WaitFor([&] { return first.state() == QProcess::NotRunning; }));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    // The checks above do not stop the test, so a program that is still running is ended here and
    // not left behind.
    if (first.state() != QProcess::NotRunning) first.kill();
    first.waitForFinished(5000);
}

}  // namespace
}  // namespace help
