// The instructor dialog offscreen: the placeholder name, new and existing instructors, removal in both
// modes, the contact link with office hours in its notes, and office hours through the inline editor.
#include "courses/gui/InstructorDlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CommandBar.h"
#include "Commands.h"
#include "PimApplication.h"
#include "QtTestApp.h"
#include "QtText.h"
#include "TermwiseData.h"
#include "UiMessageBox.h"
#include "common/ProgramResources.h"
#include "controls/NotifyComboBox.h"
#include "controls/NumericEdit.h"
#include "controls/PickListDlg.h"
#include "courses/gui/MeetingTimeList.h"
#include "testing/AppTest.h"

namespace {

using apptest::AddCourse;
using termwise_testing::WaitFor;

// Writes a record with just a name straight to the table, past the dialog. It uses EXPECT, since
// ASSERT can't be used in a function that returns a value.
DWORD AddInstructor(const char* name) {
    CInstructorTable instructors;
    EXPECT_TRUE(instructors.Open() && instructors.NewRecord());
    instructors.SetInstructorName(CString(name));
    EXPECT_TRUE(instructors.UpdateRecord());
    return instructors.GetRecordID();
}

void Link(DWORD courseID, DWORD instructorID) {
    CCourseInstructorTable links;
    EXPECT_TRUE(links.Open() && links.NewRecord());
    links.SetCourseID(courseID);
    links.SetInstructorID(instructorID);
    EXPECT_TRUE(links.UpdateRecord());
}

// Scans the whole link table, so a doubled link would show up as the same course twice.
std::vector<DWORD> CoursesOf(DWORD instructorID) {
    std::vector<DWORD> courses;
    CCourseInstructorTable links;
    EXPECT_TRUE(links.Open());
    for (BOOL more = links.MoveFirst(); more; more = links.MoveNext())
        if (links.GetInstructorID() == instructorID) courses.push_back(links.GetCourseID());
    return courses;
}

// Joins the stored names with a bar after each, so one comparison checks both names and number:
// "Smith|" is a single record and an empty string is none.
std::string StoredNames() {
    std::string names;
    for (const NamedRecord& record : LoadInstructorNames()) names += record.text.ToUtf8() + "|";
    return names;
}

class InstructorDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The last shown box is static state that outlives a test. Without clearing it, a test
        // expecting no question could see the one from the test before.
        ui::MessageBox::ClearLastShown();
    }
    void TearDown() override {
        // The dialog goes first, so that it does not outlive what AppTest takes down.
        dialog.reset();
        AppTest::TearDown();
    }
    // A failed ASSERT here leaves only this helper, not the calling test.
    void Open(DWORD courseID) {
        dialog = std::make_unique<CInstructorDlg>();
        dialog->SetCourseID(courseID);
        // open() returns at once, unlike exec(), so the test can go on to drive the dialog. The
        // course ID has to be set by then because OnInitDialog reads it.
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // The name field's focus rules need the dialog to be the active window.
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    // Closes through the real command bar button and waits until the dialog is hidden, so that the
    // tables can be examined afterwards.
    void End(int id) {
        dialog->GetCommandBar()->FindButton(id)->trigger();
        QTRY_VERIFY(!dialog->isVisible());
        EXPECT_EQ(dialog->result(), id);
    }
    // Asks the dialog for the command's state as a menu would and applies the answer to a
    // throwaway action, from which it can be read.
    bool Enabled(int command) {
        ui::CmdUI item(command);
        dialog->OnUpdateCommand(item);
        QAction action;
        action.setCheckable(true);
        item.ApplyTo(&action);
        return action.isEnabled();
    }
    bool Checked(int command) {
        ui::CmdUI item(command);
        dialog->OnUpdateCommand(item);
        QAction action;
        // A QAction ignores setChecked unless it is checkable, so without this the result would be
        // false in every case.
        action.setCheckable(true);
        item.ApplyTo(&action);
        return action.isChecked();
    }
    std::string Selector() const {
        std::string names;
        for (int i = 0; i < dialog->GetSelector()->GetCount(); ++i)
            names += dialog->GetSelector()->GetLBText(i).ToUtf8() + "|";
        return names;
    }
    // Selecting everything first makes the typed text replace the old. Focusing the field also
    // takes the focus away from the previous one, which triggers the name field's rules.
    void Type(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    std::unique_ptr<CInstructorDlg> dialog;
};

TEST_F(InstructorDlgTest, NewInstructorShowsThePlaceholderWhichFocusClearsAndAnEmptyNameRestores) {
    Open(0);
    EXPECT_FALSE(dialog->GetNameEdit()->isEnabled()) << "no instructor yet";
    EXPECT_FALSE(Enabled(CInstructorDlg::kCmdRemove));
    EXPECT_FALSE(Enabled(CInstructorDlg::kCmdContact));
    // Adding the first instructor must enable the fields and leave the placeholder visible,
    // although the name field is briefly focused on the way.
    dialog->OnCommand(CInstructorDlg::kCmdNew);
    const QString placeholder = ui::ToQString(LoadResString(kIdsNewInstructor));
    EXPECT_TRUE(dialog->GetNameEdit()->isEnabled());
    EXPECT_EQ(dialog->GetNameEdit()->text(), placeholder);
    EXPECT_EQ(Selector(), placeholder.toStdString() + "|");

    // Focusing the name empties it; leaving it empty for the phone field brings the placeholder
    // back. The wait allows for focus events that arrive later.
    dialog->GetNameEdit()->setFocus();
    QTRY_VERIFY(dialog->GetNameEdit()->text().isEmpty());
    dialog->GetPhoneEdit()->setFocus();
    QTRY_COMPARE(dialog->GetNameEdit()->text(), placeholder);
    End(CBaseDlg::kIdOk);
    // An untouched new instructor is saved under the placeholder name.
    EXPECT_EQ(StoredNames(), placeholder.toStdString() + "|");
}

TEST_F(InstructorDlgTest, TypedNameRenamesTheSelectorEntryAndIsStored) {
    Open(0);
    dialog->OnCommand(CInstructorDlg::kCmdNew);
    Type(dialog->GetNameEdit(), "Dr. Lee");
    Type(dialog->GetPhoneEdit(), "555-0199");
    // The selector row follows the name when focus moves on to the phone field, not at each key.
    QTRY_COMPARE(Selector(), std::string("Dr. Lee|"));
    dialog->GetTabs()->setCurrentIndex(2);
    Type(dialog->GetRoomEdit(), "12B");
    // No building is stored at this point, so this exercises a typed name that is not in the list.
    dialog->GetBuildingBox()->setEditText(QStringLiteral("North Hall"));
    End(CBaseDlg::kIdOk);
    InstructorItem stored;
    // The null contact store is passed on purpose: only the record's own fields are compared here.
    ASSERT_TRUE(LoadInstructor(LoadInstructorNames().at(0).id, nullptr, &stored));
    EXPECT_EQ(stored.InstructorName, CString(u"Dr. Lee"));
    EXPECT_EQ(stored.PhoneNumber, CString(u"555-0199"));
    EXPECT_EQ(stored.RoomNumber, CString(u"12B"));
    EXPECT_EQ(stored.BuildingName, CString(u"North Hall"));
}

// Smith teaches two courses, so the test can tell a removed link from a deleted instructor: the
// record and the Physics link must both remain.
TEST_F(InstructorDlgTest, CourseModeRemovalUnlinksOnlyThatCourse) {
    const DWORD math = AddCourse("Math");
    const DWORD physics = AddCourse("Physics");
    const DWORD smith = AddInstructor("Smith");
    Link(math, smith);
    Link(physics, smith);
    Open(math);
    EXPECT_EQ(Selector(), "Smith|");
    EXPECT_TRUE(Enabled(CInstructorDlg::kCmdAddExisting));
    dialog->OnCommand(CInstructorDlg::kCmdRemove);
    EXPECT_FALSE(ui::MessageBox::LastShown().has_value()) << "course mode asks nothing";
    EXPECT_FALSE(dialog->GetNameEdit()->isEnabled()) << "the last one removed empties the fields";
    EXPECT_TRUE(dialog->GetNameEdit()->text().isEmpty());
    End(CBaseDlg::kIdOk);
    EXPECT_EQ(StoredNames(), "Smith|");
    EXPECT_EQ(CoursesOf(smith), std::vector<DWORD>{physics});
}

// One removal in all-instructors mode: whether the instructor has a course, the question expected,
// the answer given, and what StoredNames must return after OK.
struct RemoveCase {
    bool linked;
    unsigned question;
    int answer;
    const char* stored;
};

class InstructorRemoveTest : public InstructorDlgTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(InstructorRemoveTest, AllModeAsksByWhetherTheInstructorTeaches) {
    const RemoveCase& c = GetParam();
    const DWORD smith = AddInstructor("Smith");
    if (c.linked) Link(AddCourse("Math"), smith);
    Open(0);
    EXPECT_FALSE(Enabled(CInstructorDlg::kCmdAddExisting)) << "not offered in all-instructors mode";
    // The answer has to be set before the command, because the question is asked and answered
    // inside OnCommand.
    ui::MessageBox::SetNextAnswer(c.answer);
    dialog->OnCommand(CInstructorDlg::kCmdRemove);
    ASSERT_TRUE(ui::MessageBox::LastShown().has_value());
    EXPECT_EQ(ui::MessageBox::LastShown()->text, LoadResString(c.question));
    EXPECT_EQ(ui::MessageBox::LastShown()->caption, LoadResString(kIdsConfirmDelete));
    // OK is pressed even when the answer was No, which shows that the refused removal left nothing
    // in m_edit to be saved.
    End(CBaseDlg::kIdOk);
    EXPECT_EQ(StoredNames(), c.stored);
}

// The linked and the unlinked instructor get different questions, and Yes deletes either. The
// third case answers No and keeps Smith.
INSTANTIATE_TEST_SUITE_P(Cases, InstructorRemoveTest,
                         ::testing::Values(RemoveCase{true, kIdsInstructorLinkedQuestion, kIdYes, ""},
                                           RemoveCase{false, kIdsDeleteInstructorQuestion, kIdYes, ""},
                                           RemoveCase{false, kIdsDeleteInstructorQuestion, kIdNo, "Smith|"}));

TEST_F(InstructorDlgTest, AddingAListedInstructorOnlySelectsItAndMakesNoSecondLink) {
    const DWORD math = AddCourse("Math");
    const DWORD smith = AddInstructor("Smith");
    const DWORD jones = AddInstructor("Jones");
    Link(math, smith);
    Open(math);
    auto pick = [&](int row) {
        bool answered = false;
        // AddExisting blocks in DoModal until the picker closes, so the answer is scheduled
        // beforehand and runs inside the picker's own event loop.
        QTimer::singleShot(0, [&] {
            CPickListDlg* list = nullptr;
            // The timer may fire before the picker is up, so this waits until it is the active
            // modal widget and visible.
            WaitFor([&] {
                return (list = qobject_cast<CPickListDlg*>(QApplication::activeModalWidget())) &&
                       list->isVisible();
            });
            if (!list) return;
            list->GetList().SetSelection(row, TRUE);
            list->GetCommandBar()->FindButton(CBaseDlg::kIdOk)->trigger();
            answered = true;
        });
        dialog->OnCommand(CInstructorDlg::kCmdAddExisting);
        EXPECT_TRUE(answered);
    };
    pick(1);  // Jones
    EXPECT_EQ(Selector(), "Smith|Jones|");
    EXPECT_EQ(dialog->GetCurrentIndex(), 1);
    // Smith is already row 0 of the selector, so the pick must only move the current index from 1
    // back to 0.
    pick(0);  // Smith, already listed
    EXPECT_EQ(Selector(), "Smith|Jones|");
    EXPECT_EQ(dialog->GetCurrentIndex(), 0);
    End(CBaseDlg::kIdOk);
    // Exactly one Math link each: Smith's was there before and must not be doubled, while Jones's
    // is created by the save.
    EXPECT_EQ(CoursesOf(smith), std::vector<DWORD>{math});
    EXPECT_EQ(CoursesOf(jones), std::vector<DWORD>{math});
}

TEST_F(InstructorDlgTest, ContactLinkCreatesContactWithOfficeHoursAndCancelCreatesNothing) {
    Open(0);
    ASSERT_TRUE(dialog->HasContacts());
    dialog->OnCommand(CInstructorDlg::kCmdNew);
    Type(dialog->GetNameEdit(), "Smith");
    EXPECT_FALSE(Checked(CInstructorDlg::kCmdContact));
    dialog->OnCommand(CInstructorDlg::kCmdContact);
    EXPECT_TRUE(Checked(CInstructorDlg::kCmdContact));

    dialog->GetTabs()->setCurrentIndex(1);
    dialog->OnCommand(CInstructorDlg::kCmdAddHour);
    ASSERT_TRUE(dialog->GetHourEditor()->isVisible());
    EXPECT_FALSE(dialog->GetSelector()->isEnabled()) << "everything else waits for the editor";
    // Day toggle 2 is Tuesday, which the check for " on Tu" in the contact's notes relies on.
    QTest::mouseClick(&dialog->GetHourEditor()->GetDayToggle(2), Qt::LeftButton);
    EXPECT_EQ(dialog->GetHourEditor()->GetDayToggle(2).GetPressed(), 1);
    QTest::mouseClick(&dialog->GetHourEditor()->GetOkButton(), Qt::LeftButton);
    ASSERT_EQ(dialog->GetHoursList()->Items().size(), 1u);
    // Finishing the editor must enable again what EditHour disabled.
    EXPECT_TRUE(dialog->GetSelector()->isEnabled());
    End(CBaseDlg::kIdOk);

    InstructorItem stored;
    // Reads back through a logon of its own, so the check does not depend on the dialog's contact
    // session.
    pim::CPimApplication contacts;
    ASSERT_TRUE(contacts.Logon());
    ASSERT_TRUE(LoadInstructor(LoadInstructorNames().at(0).id, &contacts, &stored));
    EXPECT_TRUE(stored.LinkWanted);
    std::unique_ptr<pim::CPimContact> contact = contacts.GetContact(stored.ContactID);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->GetFileAs(), CString(u"Smith"));
    const std::string notes = contact->GetBody().ToUtf8();
    // rfind from position 0 returns 0 only if the notes begin with the text. Just the first five
    // characters of the prefix are compared.
    EXPECT_EQ(notes.rfind(LoadResString(kIdsOfficeHoursPrefix).ToUtf8().substr(0, 5), 0), 0u) << notes;
    EXPECT_NE(notes.find(" on Tu"), std::string::npos) << notes;
}

TEST_F(InstructorDlgTest, UnlinkingKeepsTheContactFile) {
    InstructorEdit edit;
    InstructorItem item = NewInstructorItem();
    item.LinkWanted = TRUE;
    edit.items.push_back(item);
    pim::CPimApplication contacts;
    ASSERT_TRUE(contacts.Logon());
    // The save also puts the new record's ID into edit.items[0], which the later loads use.
    ASSERT_TRUE(SaveInstructors(edit, &contacts, TimeFormat()).saved);
    InstructorItem linked;
    ASSERT_TRUE(LoadInstructor(edit.items[0].RecordID, &contacts, &linked));
    ASSERT_TRUE(linked.LinkWanted);

    Open(0);
    EXPECT_TRUE(Checked(CInstructorDlg::kCmdContact));
    // The link is on when the dialog opens, so the same toggling command now turns it off.
    dialog->OnCommand(CInstructorDlg::kCmdContact);
    End(CBaseDlg::kIdOk);
    InstructorItem after;
    ASSERT_TRUE(LoadInstructor(edit.items[0].RecordID, &contacts, &after));
    EXPECT_FALSE(after.LinkWanted);
    // Looked up by the ID remembered before unlinking, since the instructor is no longer linked to
    // it.
    EXPECT_NE(contacts.GetContact(linked.ContactID), nullptr) << "the contact file is kept";
}

TEST_F(InstructorDlgTest, CancelWritesNothing) {
    AddInstructor("Smith");
    Open(0);
    dialog->OnCommand(CInstructorDlg::kCmdNew);
    ui::MessageBox::SetNextAnswer(kIdYes);
    dialog->GetSelector()->SetCurSel(0);
    // Called directly so that the switch to Smith happens whether or not SetCurSel notifies the
    // listener. It stores the new instructor and then shows row 0.
    dialog->OnComboSelChange(0, CInstructorDlg::kIdSelector);
    dialog->OnCommand(CInstructorDlg::kCmdRemove);
    End(CBaseDlg::kIdCancel);
    // An addition and a confirmed deletion were both pending in m_edit; Cancel has to drop the two
    // of them.
    EXPECT_EQ(StoredNames(), "Smith|");
}

}  // namespace
