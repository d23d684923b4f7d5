// The semester and archive dialogs offscreen: archiving (none or some courses), renaming and deleting
// the pending semester, deleting an archived one, select with the three answers, and the proposed names.
#include "courses/gui/SemesterDlg.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CommandBar.h"
#include "TermwiseData.h"
#include "Commands.h"
#include "ControlId.h"
#include "DateTime.h"
#include "QtTestApp.h"
#include "QtText.h"
#include "UiMessageBox.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ProgramResources.h"
#include "controls/CheckList.h"
#include "controls/NameEditor.h"
#include "controls/NameList.h"
#include "controls/NotifyComboBox.h"
#include "courses/OrderQueries.h"
#include "courses/gui/ArchiveSemesterDlg.h"
#include "grades/WhatIfState.h"
#include "TermwiseData.h"
#include "testing/AppTest.h"

namespace {

using apptest::AddCourse;
using termwise_testing::WaitFor;

// Gives the start of the day; the tests add 0.5 to it to set the clock to noon.
double Date(int year, int month, int day) {
    datetime::DateParts parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    double date = 0.0;
    datetime::FromParts(parts, &date);
    return date;
}

// Returns pairs of course id and position. Semester 0 holds the current courses, those not
// archived.
IdPositionList CoursesOf(DWORD semesterID) {
    IdPositionList pairs;
    GetSemesterCourses(pairs, semesterID);
    return pairs;
}

// Loads from storage again on each call, so edits pending in an open dialog do not show. Every
// name ends in a bar: two semesters give "Old|Fall 2012|" and none gives an empty string.
std::string Stored() {
    std::string names;
    for (const NamedRecord& item : LoadSemesters().items) names += item.text.ToUtf8() + "|";
    return names;
}

// Answers the archive dialog that `open` brings up: `act` works on it, then OK (or Cancel) ends it.
void AnswerArchive(const std::function<void()>& open, const std::function<void(CArchiveSemesterDlg&)>& act,
                   int end = CBaseDlg::kIdOk) {
    bool answered = false;
    // The archive dialog is modal and blocks inside open(), so the answer has to be queued first;
    // it then runs in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        CArchiveSemesterDlg* archive = nullptr;
        WaitFor([&] {
            archive = qobject_cast<CArchiveSemesterDlg*>(QApplication::activeModalWidget());
            return archive != nullptr && archive->isVisible();
        });
        // Without a dialog the lambda gives up and `answered` stays false, which the check at the
        // end reports.
        if (!archive) return;
        act(*archive);
        // Triggering the button ends the modal loop, and only then does open() return.
        archive->GetCommandBar()->FindButton(end)->trigger();
        answered = true;
    });
    open();
    EXPECT_TRUE(answered);
}

// Starts each test with three current courses at positions 0, 1 and 2 and a fixed clock. Tests
// that need an archived semester call Archived before Open, because the dialog loads the semesters
// once, when it opens.
class SemesterDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Drops the message box of an earlier test, so that a check for no box at all means
        // something.
        ui::MessageBox::ClearLastShown();
        SetClockForTesting(Date(2012, 11, 15) + 0.5);
        // The third argument is the semester, 0 for current, and the last is the position.
        a = AddCourse("Algebra", 0, 0, 0);
        b = AddCourse("Biology", 0, 0, 1);
        c = AddCourse("Chemistry", 0, 0, 2);
    }
    void TearDown() override {
        // The clock and the what-if state outlive the fixture, so both are put back for the next
        // test.
        SetClockForTesting(std::nullopt);
        CWhatIfState::Instance().SetActive(FALSE);
        AppTest::TearDown();
    }
    void Open() {
        dialog = std::make_unique<CSemesterDlg>();
        // open() does not block, unlike DoModal, so the test can go on working with the dialog.
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // The id is both the button pressed and the result expected. Fits only cases where the dialog
    // really closes, since it waits for that.
    void End(int id) {
        dialog->GetCommandBar()->FindButton(id)->trigger();
        QTRY_VERIFY(!dialog->isVisible());
        EXPECT_EQ(dialog->result(), id);
    }
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(ui::FindControl(dialog.get(), id)); }
    void Tap(int index) {
        QTest::mouseClick(dialog->GetList(), Qt::LeftButton, {},
                          dialog->GetList()->GetRowRect(index).center());
    }
    void Choose(int index, int command) {
        // Selects the row first, because the menu's commands act on the selection and not on the
        // index given to OnContextMenu.
        Tap(index);
        dialog->OnContextMenu(index, 20, 60, CSemesterDlg::kIdList);
        ASSERT_NE(dialog->GetPopupMenu(), nullptr);
        for (QAction* action : dialog->GetPopupMenu()->actions())
            if (ui::CommandIdOf(action) == command) action->trigger();
        // The menu may still be up after its action was triggered from code. It deletes itself on
        // closing, and the dialog's QPointer turns null then, hence the test.
        if (dialog->GetPopupMenu()) dialog->GetPopupMenu()->close();
    }
    // Archives through the archive dialog: `keep` says which of its rows stay checked.
    void ArchiveCourses(const char* name, const std::vector<bool>& keep) {
        AnswerArchive([&] { QTest::mouseClick(Button(CSemesterDlg::kIdArchive), Qt::LeftButton); },
                      [&](CArchiveSemesterDlg& archive) {
                          auto& rows = archive.GetList()->Rows();
                          for (std::size_t i = 0; i < rows.size(); ++i)
                              rows[i].checked = i < keep.size() && keep[i];
                          archive.GetNameBox()->setEditText(QString::fromUtf8(name));
                      });
    }
    std::string Listed() const {
        std::string names;
        for (const NameItem& item : dialog->GetList()->Items()) names += item.Text.ToUtf8() + "|";
        return names;
    }
    // An archived semester holding `courses`, made through the logic.
    static DWORD Archived(const char* name, const std::vector<DWORD>& courses) {
        // Loads, archives and saves as the dialog does, but without any window. The new semester
        // is taken from the end of the list, where saving puts it.
        SemesterEdit edit = LoadSemesters();
        ConfirmArchive(edit, CString(name), courses);
        EXPECT_TRUE(SaveSemesters(edit));
        return LoadSemesters().items.back().id;
    }

    DWORD a = 0, b = 0, c = 0;
    std::unique_ptr<CSemesterDlg> dialog;
};

TEST_F(SemesterDlgTest, ArchivingWithNoCourseCheckedCreatesNothing) {
    Open();
    ArchiveCourses("Fall 2012", {false, false, false});
    // The archive counts as pending even though it holds no course, so the button stays off while
    // no row appears.
    EXPECT_FALSE(Button(CSemesterDlg::kIdArchive)->isEnabled()) << "the archive is done for this dialog";
    EXPECT_EQ(Listed(), "");
    End(CBaseDlg::kIdOk);
    EXPECT_EQ(Stored(), "");
    EXPECT_EQ(CoursesOf(0).size(), 3u);
}

TEST_F(SemesterDlgTest, ArchiveIsCreatedOnSaveWithThePickedCourses) {
    Open();
    // The blanks around the name must be gone in the list and in storage.
    ArchiveCourses("  Fall 2012 ", {true, false, true});
    EXPECT_EQ(Listed(), "Fall 2012|");
    EXPECT_EQ(Stored(), "") << "created only when saving";
    Tap(0);
    // The new semester has id 0 until it is saved, which keeps the select button disabled even
    // with its row selected.
    EXPECT_FALSE(Button(CSemesterDlg::kIdSelect)->isEnabled()) << "the pending semester cannot be shown";
    End(CBaseDlg::kIdOk);
    ASSERT_EQ(Stored(), "Fall 2012|");
    // Courses keep their positions on both sides: Chemistry stays at 2 in the archive and Biology
    // at 1 among the current ones, with no renumbering.
    EXPECT_EQ(CoursesOf(LoadSemesters().items[0].id), (IdPositionList{{a, 0}, {c, 2}}));
    EXPECT_EQ(CoursesOf(0), (IdPositionList{{b, 1}}));
}

TEST_F(SemesterDlgTest, RenamingThePendingSemesterBeforeSavingUsesTheNewName) {
    Open();
    ArchiveCourses("Fall 2012", {true, true, true});
    Tap(0);
    // The double click takes the activation path, which opens the editor without disabling the
    // other controls.
    QTest::mouseDClick(dialog->GetList(), Qt::LeftButton, {}, dialog->GetList()->GetRowRect(0).center());
    ASSERT_TRUE(dialog->GetEditor()->isVisible());
    EXPECT_TRUE(Button(CSemesterDlg::kIdSelect)->isVisible());
    CNumericEdit& edit = dialog->GetEditor()->GetTextEdit();
    // Selects the old name so that the typed text replaces it rather than being added to it.
    edit.selectAll();
    QTest::keyClicks(&edit, "Autumn");
    QTest::mouseClick(&dialog->GetEditor()->GetOkButton(), Qt::LeftButton);
    // Finishing the edit enables all controls and then updates the buttons; this fails if that
    // order is turned round.
    EXPECT_FALSE(Button(CSemesterDlg::kIdArchive)->isEnabled()) << "stays disabled after the edit";
    End(CBaseDlg::kIdOk);
    EXPECT_EQ(Stored(), "Autumn|");
    EXPECT_TRUE(CoursesOf(0).empty());
}

TEST_F(SemesterDlgTest, DeletingThePendingSemesterBeforeSavingCreatesNothing) {
    Open();
    ArchiveCourses("Fall 2012", {true, false, false});
    Choose(0, CSemesterDlg::kCmdDelete);
    EXPECT_EQ(Listed(), "");
    End(CBaseDlg::kIdOk);
    EXPECT_EQ(Stored(), "");
    // Algebra was only marked for the archive in the working copy, so it never left the current
    // courses.
    EXPECT_EQ(CoursesOf(0), (IdPositionList{{a, 0}, {b, 1}, {c, 2}}));
}

TEST_F(SemesterDlgTest, DeletingAnArchivedSemesterBringsItsCoursesBackInTheirPositions) {
    // Leaves only Biology current, at position 1, so the deletion has to bring courses back on
    // both sides of it.
    Archived("Old", {a, c});
    Open();
    EXPECT_EQ(Listed(), "Old|");
    Choose(0, CSemesterDlg::kCmdDelete);
    EXPECT_EQ(Stored(), "Old|") << "nothing is deleted before saving";
    End(CBaseDlg::kIdOk);
    EXPECT_EQ(Stored(), "");
    EXPECT_EQ(CoursesOf(0), (IdPositionList{{a, 0}, {b, 1}, {c, 2}}));
}

TEST_F(SemesterDlgTest, ContextMenuRenameDisablesTheRestAndCancelRestores) {
    Archived("Old", {a});
    Open();
    // The menu's rename disables everything but the editor, while the double click in the earlier
    // test does not.
    Choose(0, CSemesterDlg::kCmdRename);
    ASSERT_TRUE(dialog->GetEditor()->isVisible());
    EXPECT_FALSE(dialog->GetList()->isEnabled());
    EXPECT_FALSE(Button(CSemesterDlg::kIdArchive)->isEnabled());
    QTest::mouseClick(&dialog->GetEditor()->GetCancelButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->GetList()->isEnabled());
    // No archive was made here, so cancelling must bring the button back, unlike after a used
    // archive.
    EXPECT_TRUE(Button(CSemesterDlg::kIdArchive)->isEnabled());
    EXPECT_TRUE(Button(CSemesterDlg::kIdSelect)->isEnabled()) << "the stored row is still selected";
}

TEST_F(SemesterDlgTest, SelectWithoutPendingArchiveShowsTheSemesterAndEndsWhatIf) {
    const DWORD old = Archived("Old", {a});
    // Switched on beforehand, so that finding it off at the end proves that selecting ended it.
    CWhatIfState::Instance().SetActive(TRUE);
    Open();
    EXPECT_FALSE(Button(CSemesterDlg::kIdSelect)->isEnabled());
    Tap(0);
    ASSERT_TRUE(Button(CSemesterDlg::kIdSelect)->isEnabled());
    QTest::mouseClick(Button(CSemesterDlg::kIdSelect), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    // Selecting closes the dialog with the same result as OK, although nothing was saved.
    EXPECT_EQ(dialog->result(), CBaseDlg::kIdOk);
    EXPECT_EQ(g_appState->GetCurrentSemesterID(), old);
    EXPECT_FALSE(CWhatIfState::Instance().IsActive());
    EXPECT_FALSE(ui::MessageBox::LastShown().has_value()) << "nothing to ask";
}

// One answer to the save question and what must hold afterwards.
struct SelectCase {
    int answer;
    bool closes;
    const char* stored;  // semesters after the dialog
    bool showsSelected;  // g_appState shows the selected semester
};

class SemesterSelectTest : public SemesterDlgTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SemesterSelectTest, SelectWithArchivePendingAsks) {
    const SelectCase& s = GetParam();
    const DWORD old = Archived("Old", {a});
    Open();
    // Algebra is already archived, so the archive dialog lists two courses and two flags cover
    // them.
    ArchiveCourses("Fall 2012", {true, true});
    // Row 0 is the stored semester; the pending one comes after it and could not be selected for
    // viewing.
    Tap(0);
    // Set before the click, because the question is asked and answered while the click is handled.
    ui::MessageBox::SetNextAnswer(s.answer);
    QTest::mouseClick(Button(CSemesterDlg::kIdSelect), Qt::LeftButton);
    ASSERT_TRUE(ui::MessageBox::LastShown().has_value());
    EXPECT_EQ(ui::MessageBox::LastShown()->text, LoadResString(kIdsSaveArchiveQuestion));
    // The mask keeps the button set and removes the icon bits, which share the same value.
    EXPECT_EQ(ui::MessageBox::LastShown()->style & 0xF, kMbYesNoCancel);
    if (s.closes) {
        QTRY_VERIFY(!dialog->isVisible());
        EXPECT_EQ(dialog->result(), CBaseDlg::kIdOk);
    } else {
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_EQ(Stored(), s.stored);
    // Comparing with the flag checks both directions: after Cancel the shown semester must not be
    // the selected one.
    EXPECT_EQ(g_appState->GetCurrentSemesterID() == old, s.showsSelected);
}

// Yes stores the archive and shows the old semester, No shows it but loses the archive, and Cancel
// keeps the dialog open with nothing changed.
INSTANTIATE_TEST_SUITE_P(Answers, SemesterSelectTest,
                         ::testing::Values(SelectCase{kIdYes, true, "Old|Fall 2012|", true},
                                           SelectCase{kIdNo, true, "Old|", true},
                                           SelectCase{kIdCancel, false, "Old|", false}));

// Opens the archive dialog on its own, with the courses and the clock of the base fixture.
class ArchiveSemesterDlgTest : public SemesterDlgTest {
  protected:
    std::unique_ptr<CArchiveSemesterDlg> archive;
    void OpenArchive() {
        archive = std::make_unique<CArchiveSemesterDlg>();
        archive->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(archive.get()));
    }
    std::string Names() const {
        std::string names;
        for (int i = 0; i < archive->GetNameBox()->GetCount(); ++i)
            names += archive->GetNameBox()->GetLBText(i).ToUtf8() + "|";
        return names;
    }
};

TEST_F(ArchiveSemesterDlgTest, NovemberProposesLastFallFirstAndListsCurrentCoursesChecked) {
    // Belongs to semester 4, not to the current courses, so it must be missing from the three rows
    // below.
    AddCourse("Old", 0, 4, 0);
    OpenArchive();
    EXPECT_EQ(Names(), "Fall 2011|Spring 2012|Fall 2012|Spring 2011|");
    EXPECT_EQ(archive->GetNameBox()->GetCurSel(), 0);
    EXPECT_TRUE(archive->GetNameBox()->isEditable());
    ASSERT_EQ(archive->GetList()->Rows().size(), 3u);
    // Rows follow the course positions, so Biology, at position 1, is the second.
    EXPECT_EQ(archive->GetList()->Rows()[1].text, CString(u"Biology"));
    EXPECT_EQ(archive->GetCheckedCourses(), (std::vector<DWORD>{a, b, c}));
}

TEST_F(ArchiveSemesterDlgTest, MayProposesTheSameNamesWithSpringSelected) {
    // Replaces the November date from SetUp and must come before the dialog opens. The year is the
    // same, so the names stay and only the selection moves, to Spring 2012 at index 1.
    SetClockForTesting(Date(2012, 5, 15) + 0.5);
    OpenArchive();
    EXPECT_EQ(Names(), "Fall 2011|Spring 2012|Fall 2012|Spring 2011|");
    EXPECT_EQ(archive->GetNameBox()->GetCurSel(), 1);
}

TEST_F(ArchiveSemesterDlgTest, EmptyNameIsRefusedAndTheDialogStaysOpen) {
    OpenArchive();
    // Blanks alone count as no name, since the name is trimmed.
    archive->GetNameBox()->setEditText(QStringLiteral("   "));
    // Queued before OK is triggered, so that the message box has its answer ready.
    ui::MessageBox::SetNextAnswer(kIdOk);
    archive->GetCommandBar()->FindButton(CBaseDlg::kIdOk)->trigger();
    ASSERT_TRUE(ui::MessageBox::LastShown().has_value());
    EXPECT_EQ(ui::MessageBox::LastShown()->text, LoadResString(kIdsSemesterNameMissing));
    EXPECT_TRUE(archive->isVisible());
    // Goes on with the same dialog to prove that it still works after the refusal.
    archive->GetNameBox()->setEditText(QStringLiteral(" Summer 2012 "));
    archive->GetCommandBar()->FindButton(CBaseDlg::kIdOk)->trigger();
    QTRY_VERIFY(!archive->isVisible());
    EXPECT_EQ(archive->GetSemesterName(), CString(u"Summer 2012"));
}

}  // namespace
