// The database options dialog driven offscreen: the database is let go while it is open and taken back
// on either button; backup and restore through the file chooser; delete all courses.
#include "shell/gui/DatabaseOptionsDlg.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "ControlId.h"
#include "DateTime.h"
#include "FileChooser.h"
#include "MessageBox.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "TermwiseData.h"
#include "UiMessageBox.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ProgramResources.h"
#include "controls/NotifyButton.h"
#include "testing/AppTest.h"

namespace fs = std::filesystem;

namespace {

// The tests watch the Enabled value under this key to see whether the Today item has been let go.
constexpr const char16_t* kTodayKey = u"Software\\Microsoft\\Today\\Items\\Termwise";

// Gives each test a fixed clock, an enabled Today item and empty records of the last message box
// and file chooser. The helpers click real buttons by control id and read results from the
// registry, the message box record and the course table.
class DatabaseOptionsDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ui::MessageBox::ClearLastShown();
        ui::FileChooser::ClearLastAsked();
        double date = 0;
        datetime::FromParts({2004, 3, 7, 10, 0, 0}, &date);
        // Fixes the day at March 7, 2004, so the backup name built from the clock can be compared
        // with a literal.
        SetClockForTesting(date);
        registry::Key key;
        ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine, kTodayKey, &key));
        // Starts at 1 so that the drop to 0 on opening, and the return to 1 on closing, can both
        // be seen.
        ASSERT_TRUE(registry::WriteNumber(key, u"Enabled", 1));
    }
    void TearDown() override {
        SetClockForTesting(std::nullopt);
        AppTest::TearDown();
    }
    static std::uint32_t TodayEnabled() {
        registry::Key key;
        // Neither 0 nor 1, so a failed read cannot pass for a real state.
        std::uint32_t value = 99;
        registry::OpenKey(registry::Hive::kLocalMachine, kTodayKey, &key);
        registry::ReadNumber(key, u"Enabled", &value);
        return value;
    }
    static void Open(CDatabaseOptionsDlg& dialog) {
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    static void Click(CDatabaseOptionsDlg& dialog, int id) {
        auto* button = qobject_cast<CNotifyButton*>(ui::FindControl(&dialog, id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Closes the next message box once it shows (its one OK answers), for a box that follows an
    // answered question.
    static void CloseNextBox() {
        // Polls every 10 ms, because the click that raises the box does not return while the box
        // is open, and the test cannot close it from the next line. The timer deletes itself after
        // closing one box, so later boxes are left alone.
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->close();
                timer->deleteLater();
            }
        });
        timer->start(10);
    }
    static CString LastText() {
        // Gives an empty text when no box has been shown since the record was cleared.
        auto shown = ui::MessageBox::LastShown();
        return shown ? shown->text : CString();
    }
    static int Courses() {
        CCourseTable courses;
        int count = 0;
        // A table that cannot be opened counts as 0 courses.
        if (courses.Open())
            for (BOOL more = courses.MoveFirst(); more; more = courses.MoveNext()) ++count;
        return count;
    }
    fs::path Root() const { return fs::path(GetDatabasePath().ToUtf8()).parent_path(); }
};

TEST_F(DatabaseOptionsDlgTest, OpenReleasesAndEitherButtonTakesBack) {
    // Each pass builds its own dialog, so OK and Cancel are both tested from a freshly released
    // database.
    for (int end : {CBaseDlg::kIdOk, CBaseDlg::kIdCancel}) {
        CDatabaseOptionsDlg dialog;
        Open(dialog);
        EXPECT_FALSE(g_appState.IsOpen());
        EXPECT_EQ(TodayEnabled(), 0u);
        dialog.OnCommand(end);
        QTRY_VERIFY(!dialog.isVisible());
        EXPECT_TRUE(g_appState.IsOpen());
        EXPECT_EQ(TodayEnabled(), 1u);
    }
}

TEST_F(DatabaseOptionsDlgTest, BackupAndRestoreRoundTrip) {
    apptest::AddCourse("Kept");
    const fs::path backup = Root() / "Termwise 3-7-2004.db";
    {
        CDatabaseOptionsDlg dialog;
        Open(dialog);
        // Both answers are set before the click, since the handler asks for them while the click
        // is being processed.
        ui::FileChooser::SetNextAnswer(CString(backup.string()));
        ui::MessageBox::SetNextAnswer(kIdOk);
        Click(dialog, CDatabaseOptionsDlg::kIdBackup);
        QTRY_VERIFY(ui::MessageBox::LastShown().has_value());
        EXPECT_EQ(LastText(), LoadResString(kIdsBackupDone));
        auto asked = ui::FileChooser::LastAsked();
        ASSERT_TRUE(asked.has_value());
        EXPECT_EQ(fs::path(asked->proposedPath.ToUtf8()).filename(), "Termwise 3-7-2004.db");
        // The database has to be attached again before the next course can be added.
        dialog.OnCommand(CBaseDlg::kIdOk);
    }
    apptest::AddCourse("Later");
    // With two courses now, going back to one proves that the backup's contents replaced the
    // current ones.
    ASSERT_EQ(Courses(), 2);
    {
        CDatabaseOptionsDlg dialog;
        Open(dialog);
        // The backup's message is still on record; without this the wait below would be satisfied
        // before the restore had reported anything.
        ui::MessageBox::ClearLastShown();
        ui::FileChooser::SetNextAnswer(CString(backup.string()));
        ui::MessageBox::SetNextAnswer(kIdOk);
        Click(dialog, CDatabaseOptionsDlg::kIdRestore);
        QTRY_VERIFY(ui::MessageBox::LastShown().has_value());
        EXPECT_EQ(LastText(), LoadResString(kIdsRestoreDone));
        // Cancel takes the database back just as OK does, and does not undo the restore.
        dialog.OnCommand(CBaseDlg::kIdCancel);
    }
    EXPECT_TRUE(g_appState.IsOpen());
    EXPECT_EQ(Courses(), 1);
    EXPECT_EQ(TodayEnabled(), 1u);
}

TEST_F(DatabaseOptionsDlgTest, ForeignFileRefusedWithDataIntact) {
    apptest::AddCourse("Mine");
    const fs::path foreign = Root() / "photo.db";
    // The name has the right extension, so the refusal has to come from the contents.
    std::ofstream(foreign) << "JFIF not a database";
    CDatabaseOptionsDlg dialog;
    Open(dialog);
    ui::FileChooser::SetNextAnswer(CString(foreign.string()));
    ui::MessageBox::SetNextAnswer(kIdOk);
    Click(dialog, CDatabaseOptionsDlg::kIdRestore);
    QTRY_VERIFY(ui::MessageBox::LastShown().has_value());
    EXPECT_EQ(LastText(), LoadResString(kIdsRestoreFailed));
    // Closed before counting, so the course table is read from the reattached database.
    dialog.OnCommand(CBaseDlg::kIdOk);
    EXPECT_EQ(Courses(), 1);
}

TEST_F(DatabaseOptionsDlgTest, CancelledChooserDoesNothing) {
    CDatabaseOptionsDlg dialog;
    Open(dialog);
    // An empty answer stands for the user cancelling the chooser. It is set again before the
    // second click.
    ui::FileChooser::SetNextAnswer(std::nullopt);
    Click(dialog, CDatabaseOptionsDlg::kIdBackup);
    ui::FileChooser::SetNextAnswer(std::nullopt);
    Click(dialog, CDatabaseOptionsDlg::kIdRestore);
    // SetUp cleared the record, so an empty one shows that neither handler went on to report a
    // result.
    EXPECT_FALSE(ui::MessageBox::LastShown().has_value());
    dialog.OnCommand(CBaseDlg::kIdOk);
}

TEST_F(DatabaseOptionsDlgTest, DeleteAllCoursesAsksThenEmptiesEverySemester) {
    apptest::AddCourse("Now");
    apptest::AddCourse("Then", 0, 5);
    CDatabaseOptionsDlg dialog;
    Open(dialog);
    // Answers No first: the question stays the last text shown, because the handler returns before
    // the closing message.
    ui::MessageBox::SetNextAnswer(kIdNo);
    Click(dialog, CDatabaseOptionsDlg::kIdDeleteAll);
    EXPECT_EQ(LastText(), LoadResString(kIdsDeleteAllCoursesQuestion));
    ui::MessageBox::SetNextAnswer(kIdYes);
    // The set answer is used up by the question, so the message that follows needs the timer to
    // close it. It must be started before the click, which would otherwise not return.
    CloseNextBox();
    Click(dialog, CDatabaseOptionsDlg::kIdDeleteAll);
    QTRY_COMPARE(LastText(), LoadResString(kIdsAllCoursesDeleted));
    dialog.OnCommand(CBaseDlg::kIdOk);
    EXPECT_EQ(Courses(), 0);
}

}  // namespace
