// The About box on a desktop: an OK button, Enter and Escape end it.
#include "shell/gui/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

#include "QtTestApp.h"
#include "shell/gui/MainFrame.h"
#include "shell/gui/TermwiseApp.h"
#include "testing/AppTest.h"

namespace {

// The application starts after the base fixture is set up and exits before that is torn down, so
// it runs wholly within the base fixture's lifetime.
class AboutDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(m_app.InitInstance());
    }
    void TearDown() override {
        m_app.ExitInstance();
        AppTest::TearDown();
    }
    CTermwiseApp m_app;
};

TEST_F(AboutDlgTest, OkButtonEnterAndEscapeEndTheBox) {
    // Each way of ending gets a fresh box in the loop below, so one that fails to close cannot
    // affect the next.
    const std::function<void(CAboutDlg&)> ways[] = {
        [](CAboutDlg& about) { QTest::mouseClick(about.GetOkButton(), Qt::LeftButton); },
        [](CAboutDlg& about) { QTest::keyClick(&about, Qt::Key_Return); },
        [](CAboutDlg& about) { QTest::keyClick(&about, Qt::Key_Escape); },
    };
    for (const auto& end : ways) {
        CAboutDlg about;
        about.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        // Fetched once the box is showing, because the pointer stays null until CreateControls has
        // run.
        QPushButton* ok = about.GetOkButton();
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(about.rect().contains(ok->geometry())) << "inside the box";
        EXPECT_GT(ok->geometry().top(), about.GetTextLabel()->geometry().bottom()) << "below the text";
        end(about);
        // Waits for the box to disappear instead of checking at once, as closing may need events
        // to be processed.
        EXPECT_TRUE(termwise_testing::WaitFor([&] { return !about.isVisible(); }));
    }
}

}  // namespace
