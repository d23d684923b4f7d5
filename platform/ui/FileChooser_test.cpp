/*
 * Checks the chooser along both of its paths: answers stored in advance, and a real Qt dialog
 * driven from a timer. The fixture clears the recorded question before each test and gives it a
 * scratch folder, which is removed afterwards. The stored-answer test also reads the record back,
 * so it covers what was asked as well as what was returned.
 */
#include "FileChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "QtText.h"

namespace {

class FileChooserTest : public testing::Test {
  protected:
    void SetUp() override {
        termwise_testing::QtApp();
        ui::FileChooser::ClearLastAsked();
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        m_dir = std::filesystem::temp_directory_path() / ("chooser-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

TEST_F(FileChooserTest, GivenAnswersAreReturnedOnceWithoutShowing) {
    ui::FileChooser::SetNextAnswer(CString(u"/tmp/Termwise 2026-12-16.db"));
    auto chosen = ui::FileChooser::GetSaveFileName(nullptr, u"Back Up", u"/tmp/x.db", u"*.db");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, CString(u"/tmp/Termwise 2026-12-16.db"));
    ASSERT_TRUE(ui::FileChooser::LastAsked());
    EXPECT_EQ(ui::FileChooser::LastAsked()->mode, ui::FileChooser::Mode::kSave);
    EXPECT_EQ(ui::FileChooser::LastAsked()->proposedPath, CString(u"/tmp/x.db"));

    ui::FileChooser::SetNextAnswer(std::nullopt);
    EXPECT_FALSE(ui::FileChooser::GetOpenFileName(nullptr, u"Restore", u"/tmp", u"*.db"))
        << "a cancelled dialog answers nothing";
    EXPECT_EQ(ui::FileChooser::LastAsked()->mode, ui::FileChooser::Mode::kOpen);
}

// Without a given answer the dialog is really shown; the test picks a file in it as a user would.
TEST_F(FileChooserTest, ShownDialogReturnsThePickedFileOrNothing) {
    const std::filesystem::path file = m_dir / "backup.db";
    std::ofstream(file) << "x";
    for (const bool accept : {true, false}) {
        // Queued before the question is asked, because GetOpenFileName blocks until the dialog
        // closes. The timer fires inside the dialog's own event loop, when the dialog is the
        // active modal widget, and the captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (accept) {
                dialog->selectFile(QString::fromStdString(file.string()));
                QMetaObject::invokeMethod(dialog, "accept");  // protected in QFileDialog
            } else {
                dialog->reject();
            }
        });
        auto chosen = ui::FileChooser::GetOpenFileName(nullptr, u"Restore", CString(m_dir.string()),
                                                       u"Databases (*.db)");
        if (accept) {
            ASSERT_TRUE(chosen);
            EXPECT_EQ(std::filesystem::path(chosen->ToUtf8()), file);
        } else {
            EXPECT_FALSE(chosen);
        }
    }
}

}  // namespace
