// The course dialog offscreen: new and existing courses, the name checks, the location, meeting times
// and textbooks edited through their context menus and inline editors, notes, and cancel.
#include "courses/gui/CourseDlg.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandBar.h"
#include "QtTestApp.h"
#include "QtText.h"
#include "TermwiseData.h"
#include "UiMessageBox.h"
#include "WriteScope.h"
#include "common/AppState.h"
#include "common/EditedItems.h"
#include "common/ProgramResources.h"
#include "controls/DayToggle.h"
#include "controls/DialogRoutes.h"
#include "controls/MultiLineEdit.h"
#include "controls/NotifyButton.h"
#include "controls/NotifyComboBox.h"
#include "controls/NumericEdit.h"
#include "courses/BuildingEdit.h"
#include "courses/CourseEdit.h"
#include "courses/gui/CourseNotesDlg.h"
#include "courses/gui/MeetingTimeList.h"
#include "courses/gui/TextbookList.h"
#include "testing/AppTest.h"

namespace {

using termwise_testing::WaitFor;

std::string Text(const QString& text) {
    return text.toStdString();
}

// "semester:position" of the course's course-order record, "none" or "twice".
std::string PlaceOf(DWORD course) {
    // The scan goes on after a match, so a second order record for the same course shows up as
    // "twice" instead of being hidden. A course at position 3 of semester 3 gives "3:3".
    CCourseOrderTable order;
    if (!order.Open()) return "none";
    std::string place = "none";
    for (BOOL more = order.MoveFirst(); more; more = order.MoveNext()) {
        if (order.GetCourseID() != course) continue;
        if (place != "none") return "twice";
        place = std::to_string(order.GetSemesterID()) + ":" + std::to_string(order.GetCoursePosition());
    }
    return place;
}

// Counts the records for which the key getter returns the value; each comparison adds 0 or 1. A
// table that cannot be opened gives -1, so a check for 0 records cannot pass on a failed open.
template <typename Table, typename Getter>
int CountWhere(Getter key, DWORD value) {
    Table table;
    if (!table.Open()) return -1;
    int count = 0;
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) count += (table.*key)() == value;
    return count;
}

// Reads the course back from its stored records, so a check against it sees what was written and
// not what the dialog still holds. A failed load is recorded as a test failure, but the function
// still returns.
CourseEdit Stored(DWORD course) {
    CourseEdit edit;
    EXPECT_TRUE(LoadCourse(course, edit));
    return edit;
}

// Gives one "name/author/cost" entry per textbook in stored order, with a space between entries.
// %g drops trailing zeros, so a book with no author and no cost reads "Topology//0", while a cost
// of 12.5 stays "12.5".
std::string BooksText(DWORD course) {
    std::string text;
    for (const TextbookItem& book : Stored(course).Textbooks) {
        if (!text.empty()) text += ' ';
        text += book.Name.ToUtf8() + "/" + book.Author.ToUtf8() + "/" +
                CString::FormatText(u"%g", book.Cost).ToUtf8();
    }
    return text;
}

// Returns the record id of the stored building, or 0 when the table cannot be opened or gives no
// new record. The write scope is declared before the table and lasts until the function returns.
DWORD AddBuilding(const char16_t* name) {
    CWriteScope scope;
    CBuildingTable buildings;
    if (!buildings.Open() || !buildings.NewRecord()) return 0;
    buildings.SetBuildingName(name);
    buildings.UpdateRecord();
    return buildings.GetRecordID();
}

// Owns one dialog at a time and drives it as a user would: Open shows it, Page and Type fill it,
// MenuOf and then Choose work the context menus, and Finish closes it and reports the result.
class CourseDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    // The dialog routes are reached by reference and outlive a single test, so they are saved here
    // and set to their defaults. A test can then install its own lambdas without affecting the
    // next one.
    void SetUp() override {
        AppTest::SetUp();
        ui::MessageBox::ClearLastShown();
        savedRoutes = GetDialogRoutes();
        GetDialogRoutes() = DialogRoutes();
    }
    // The dialog goes first, while the test's data is still there. Restoring the routes also drops
    // lambdas that captured locals of the finished test body by reference and must not be called
    // any more.
    void TearDown() override {
        dialog.reset();
        GetDialogRoutes() = savedRoutes;
        AppTest::TearDown();
    }

    // Shows the dialog with open(), which returns at once so that the test can drive it. The id
    // and the flag are set beforehand because they decide what the dialog does while opening. A
    // second call destroys the previous dialog, and with it each control pointer taken from it.
    CCourseDlg& Open(DWORD courseID = kAllBits, BOOL newTextbook = FALSE) {
        dialog = std::make_unique<CCourseDlg>();
        dialog->resize(240, 320);
        dialog->SetCourseID(courseID);
        dialog->SetStartWithNewTextbook(newTextbook);
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    // Looks a control up by objectName because the numeric ids repeat across pages. The result is
    // null when the name is unknown or belongs to a control of another type.
    template <typename T>
    T* Child(const char* name) const {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    // Sends real key events after clearing, so the control handles the text as it would a user's
    // typing. An empty text just clears the field. The assertion leaves only this helper; the
    // calling test goes on.
    void Type(const char* name, const char* text) {
        auto* edit = Child<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    void Page(int page) {
        Child<QTabBar>("tabs")->setCurrentIndex(page);
        ASSERT_EQ(dialog->GetPage(), page);
    }
    // Returns the dialog's result, or -1 if it is still visible after two seconds, which is how a
    // refused OK is recognised. The dialog is hidden but not destroyed, so its getters still work
    // afterwards.
    int Finish(int button) {
        dialog->GetCommandBar()->FindButton(button)->trigger();
        WaitFor([&] { return !dialog->isVisible(); }, 2000);
        return dialog->isVisible() ? -1 : dialog->result();
    }
    // Taps and holds row `row` of `list` (-1: below the rows) and returns the command ids offered,
    // 0 for a separator.
    std::vector<int> MenuOf(COwnerDrawList* list, int row) {
        // For row -1 the point lies 3 pixels above the list's bottom edge. That is below the last
        // row only as long as the rows do not fill the list.
        const QPoint point =
            row >= 0 ? list->GetRowRect(row).center() : QPoint(list->width() / 2, list->height() - 3);
        QTest::mousePress(list, Qt::RightButton, {}, point);
        QTest::mouseRelease(list, Qt::RightButton, {}, point);
        std::vector<int> ids;
        // The menu need not be up as soon as the button is released, so it is waited for. If it
        // does not appear, the empty vector makes the caller's comparison fail.
        if (!WaitFor([&] { return dialog->GetPopupMenu() && dialog->GetPopupMenu()->isVisible(); }, 2000))
            return ids;
        for (QAction* action : dialog->GetPopupMenu()->actions()) ids.push_back(ui::CommandIdOf(action));
        return ids;
    }
    // Works on the menu that MenuOf left open, so MenuOf has to be called first. Triggering an
    // action from code does not close its menu, hence the explicit close. A command that is not
    // offered fails the test.
    void Choose(int command) {
        QMenu* menu = dialog->GetPopupMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (ui::CommandIdOf(action) != command) continue;
            action->trigger();
            menu->close();
            return;
        }
        FAIL() << "no entry " << command;
    }
    // Both inline editors name their OK button "editorOk", so this serves meeting times and
    // textbooks alike.
    void EditorOk(QWidget* editor) {
        QTest::mouseClick(editor->findChild<QWidget*>(QStringLiteral("editorOk")), Qt::LeftButton);
    }

    DialogRoutes savedRoutes;
    std::unique_ptr<CCourseDlg> dialog;
};

// The new course is already stored while the dialog is open, so records can be linked to it.
// Cancel has to remove the course together with its types, type order, grading policy, grades,
// order record and instructor links. The instructor is a record of its own and has to survive.
TEST_F(CourseDlgTest, NewCourseCancelledLeavesNothingButAnInstructorMadeMeanwhile) {
    const DWORD other = apptest::AddCourse("Other");
    DWORD instructor = 0;
    // Takes the place of the instructors dialog: it stores an instructor, links it to the course
    // id it receives and reports OK. The captured variable hands the new record's id back to the
    // test.
    GetDialogRoutes().openInstructors = [&](QWidget*, DWORD courseID) {
        CWriteScope scope;
        CInstructorTable instructors;
        instructors.Open();
        instructors.NewRecord();
        instructors.SetInstructorName(u"Dr. Who");
        instructors.UpdateRecord();
        instructor = instructors.GetRecordID();
        CCourseInstructorTable links;
        links.Open();
        links.NewRecord();
        links.SetCourseID(courseID);
        links.SetInstructorID(instructor);
        links.UpdateRecord();
        return CBaseDlg::kIdOk;
    };
    CCourseDlg& dlg = Open();
    const DWORD course = dlg.GetCourseID();
    ASSERT_NE(course, 0u);
    EXPECT_EQ(dlg.GetTitle(), LoadResString(kIdsNewCourse));
    Type("courseName", "Algebra");
    ui::FindCommandAction(dlg.GetCommandBar(), CCourseDlg::kCmdInstructors)->trigger();
    ASSERT_NE(instructor, 0u);

    EXPECT_EQ(Finish(CBaseDlg::kIdCancel), CBaseDlg::kIdCancel);
    CCourseTable courses;
    EXPECT_FALSE(courses.Open() && courses.MoveToRecord(course));
    EXPECT_EQ(CountWhere<CCwTypeTable>(&CCwTypeTable::GetCourseID, course), 0);
    EXPECT_EQ(CountWhere<CCwTypeOrderTable>(&CCwTypeOrderTable::GetCourseID, course), 0);
    EXPECT_EQ(CountWhere<CGradingPolicyTable>(&CGradingPolicyTable::GetCourseID, course), 0);
    EXPECT_EQ(CountWhere<CGradingPolicyGradeTable>(&CGradingPolicyGradeTable::GetCourseID, course), 0);
    EXPECT_EQ(CountWhere<CCourseOrderTable>(&CCourseOrderTable::GetCourseID, course), 0);
    EXPECT_EQ(CountWhere<CCourseInstructorTable>(&CCourseInstructorTable::GetCourseID, course), 0);
    CInstructorTable instructors;
    EXPECT_TRUE(instructors.Open() && instructors.MoveToRecord(instructor))
        << "the instructor stays, unlinked";
    // The course that was there before keeps its place, so removing the cancelled one does not
    // shift its neighbours.
    EXPECT_EQ(PlaceOf(other), "0:0");
}

struct NameCase {
    const char* typed;
    unsigned refusal;  // 0: accepted
};

class CourseDlgName : public CourseDlgTest, public ::testing::WithParamInterface<NameCase> {};

// "Calculus" sits in semester 4 while the edited course is in semester 0, so refusing "cALCULUS"
// shows that the check spans semesters and ignores case. "BIOLOGY" differs from the course's own
// name only in case and is accepted, because a course does not collide with itself.
TEST_P(CourseDlgName, NameEmptyOrOfAnotherCourseInAnySemesterIsRefused) {
    apptest::AddCourse("Calculus", 0, /*semesterID=*/4, 0);
    const DWORD own = apptest::AddCourse("Biology");
    Open(own);
    EXPECT_EQ(dialog->GetTitle(), LoadResString(kIdsEditCourse));
    Type("courseName", GetParam().typed);
    // Moving to another page first makes the later check for page 0 meaningful: a refusal has to
    // bring the general page back and put the focus in the name field.
    Page(2);
    // The answer is set before OK is pressed, because the message comes up while the press is
    // being handled.
    if (GetParam().refusal != 0) ui::MessageBox::SetNextAnswer(kIdOk);
    const int result = Finish(CBaseDlg::kIdOk);
    if (GetParam().refusal == 0) {
        EXPECT_EQ(result, CBaseDlg::kIdOk);
        EXPECT_EQ(Stored(own).Name.ToUtf8(), GetParam().typed);
        return;
    }
    EXPECT_EQ(result, -1) << "the dialog stays open";
    ASSERT_TRUE(ui::MessageBox::LastShown());
    // Only the message for a taken name has the typed name filled in; the one for a missing name
    // is compared as it stands.
    const CString expected =
        GetParam().refusal == kIdsCourseNameTaken
            ? CString::FormatText(LoadResString(kIdsCourseNameTaken), CString(GetParam().typed))
            : LoadResString(GetParam().refusal);
    EXPECT_EQ(ui::MessageBox::LastShown()->text, expected);
    EXPECT_EQ(dialog->GetPage(), 0);
    EXPECT_EQ(dialog->focusWidget(), Child<QWidget>("courseName"));
    EXPECT_EQ(Stored(own).Name, CString(u"Biology"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CourseDlgName,
                         ::testing::Values(NameCase{"", kIdsCourseNameMissing},
                                           NameCase{"cALCULUS", kIdsCourseNameTaken}, NameCase{"BIOLOGY", 0},
                                           NameCase{"Botany", 0}));

// Old, Now and the new course make three order records, and the expected place "3:3" uses that
// count, although semester 3 itself held just one course before. Positions within a semester may
// therefore have gaps.
TEST_F(CourseDlgTest, NewCourseSavedInArchivedSemesterGoesThereLastAndBecomesCurrent) {
    apptest::AddCourse("Old", 0, 3, 0);
    apptest::AddCourse("Now", 0, 0, 0);
    g_appState->SetCurrentSemesterID(3);
    ASSERT_TRUE(g_appState->UpdateRecord());
    CCourseDlg& dlg = Open();
    Type("courseName", "Physics");
    Type("hours", "4");
    QTest::mouseClick(Child<QWidget>("inMajor"), Qt::LeftButton);
    EXPECT_EQ(Finish(CBaseDlg::kIdOk), CBaseDlg::kIdOk);

    const DWORD course = dlg.GetCourseID();
    EXPECT_EQ(PlaceOf(course), "3:3") << "position = course-order records of all semesters";
    // Closing and reopening the app state makes the next check read the stored record instead of
    // values still in memory.
    g_appState.Close();
    ASSERT_TRUE(g_appState.Open());
    EXPECT_EQ(g_appState->GetCurrentCourseID(), course);
    EXPECT_EQ(Stored(course).Hours, 4.0);
    EXPECT_TRUE(Stored(course).InMajor);
    EXPECT_EQ(CountWhere<CCwTypeTable>(&CCwTypeTable::GetCourseID, course), 1) << "keeps its default type";
}

// One course goes through three saves: an unknown name adds a building, a name picked from the
// list reuses its record, and an empty text stores building id 0. The count stays at two after the
// last two saves, so reusing adds no building and clearing deletes none.
TEST_F(CourseDlgTest, BuildingTypedNewReusedByExactNameAndCleared) {
    const DWORD hall = AddBuilding(u"Hall");
    const DWORD course = apptest::AddCourse("Calc");
    Open(course);
    Page(3);
    auto* building = Child<CNotifyComboBox>("building");
    EXPECT_EQ(building->GetCount(), 1);
    EXPECT_TRUE(building->currentText().isEmpty());
    Type("room", "101");
    building->lineEdit()->setFocus();
    QTest::keyClicks(building->lineEdit(), QStringLiteral("Annex"));
    EXPECT_EQ(Finish(CBaseDlg::kIdOk), CBaseDlg::kIdOk);
    const DWORD annex = Stored(course).BuildingID;
    EXPECT_NE(annex, 0u);
    EXPECT_NE(annex, hall);
    EXPECT_EQ(Stored(course).Room, CString(u"101"));

    // Reopened it shows the building; choosing the existing one reuses it.
    Open(course);
    // Open has replaced the dialog, so the combo box has to be looked up again; the earlier
    // pointer belongs to a destroyed one.
    building = Child<CNotifyComboBox>("building");
    EXPECT_EQ(Text(building->currentText()), "Annex");
    building->setCurrentIndex(building->findText(QStringLiteral("Hall")));
    EXPECT_EQ(Finish(CBaseDlg::kIdOk), CBaseDlg::kIdOk);
    EXPECT_EQ(Stored(course).BuildingID, hall);
    EXPECT_EQ(LoadBuildings().size(), 2u);

    Open(course);
    building = Child<CNotifyComboBox>("building");
    building->lineEdit()->clear();
    EXPECT_EQ(Finish(CBaseDlg::kIdOk), CBaseDlg::kIdOk);
    EXPECT_EQ(Stored(course).BuildingID, 0u);
    EXPECT_EQ(LoadBuildings().size(), 2u);
}

TEST_F(CourseDlgTest, MeetingTimesAddedEditedAndRemovedThroughMenusAndEditor) {
    const DWORD course = apptest::AddCourse("Calc");
    CCourseDlg& dlg = Open(course);
    Page(2);
    CMeetingTimeList* list = dlg.GetMeetingTimeList();
    EXPECT_EQ(MenuOf(list, -1), (std::vector<int>{CCourseDlg::kCmdAddTime}));
    Choose(CCourseDlg::kCmdAddTime);
    CMeetingTimeEditor* editor = dlg.GetMeetingTimeEditor();
    ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
    EXPECT_FALSE(Child<QTabBar>("tabs")->isEnabled()) << "everything else waits for the editor";
    EXPECT_FALSE(dlg.GetCommandBar()->isEnabled());
    EXPECT_EQ(editor->GetStartPicker().time(), QTime(10, 0));
    EXPECT_EQ(editor->GetEndPicker().time(), QTime(10, 50));
    for (int day = 0; day < 7; ++day) EXPECT_EQ(editor->GetDayToggle(day).GetPressed(), 0);
    for (int day : {1, 3, 5}) QTest::mouseClick(&editor->GetDayToggle(day), Qt::LeftButton);
    editor->GetEndPicker().setTime(QTime(11, 15));
    EditorOk(editor);
    EXPECT_TRUE(Child<QTabBar>("tabs")->isEnabled());
    ASSERT_EQ(list->Items().size(), 1u);
    EXPECT_EQ(list->GetRowDaysText(0).ToUtf8(), "MWF");
    EXPECT_EQ(list->GetRowTimeText(0), FormatTimeRange(list->Items()[0], UserTimeFormat()));
    // The item lives only in the dialog at this point. Its record id stays 0 until the course is
    // saved, and the last check of this test finds a nonzero one.
    EXPECT_EQ(list->Items()[0].RecordID, 0u);
    EXPECT_EQ(Finish(CBaseDlg::kIdOk), CBaseDlg::kIdOk);
    MeetingTimeItems stored = LoadMeetingTimes(course);
    ASSERT_EQ(stored.size(), 1u);
    // Day n is bit n of the mask, so Monday, Wednesday and Friday give 2 + 8 + 32 = 42.
    EXPECT_EQ(stored[0].Days, 42);

    // Edit by a double tap, then add a second and remove the first.
    CCourseDlg& again = Open(course);
    Page(2);
    list = again.GetMeetingTimeList();
    // A double tap: the first tap selects the row, the second activates it.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->GetRowRect(0).center());
    QTest::mouseDClick(list, Qt::LeftButton, {}, list->GetRowRect(0).center());
    editor = again.GetMeetingTimeEditor();
    ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
    QTest::mouseClick(&editor->GetDayToggle(1), Qt::LeftButton);  // Monday off
    EditorOk(editor);
    EXPECT_EQ(list->GetRowDaysText(0).ToUtf8(), "WF");
    EXPECT_EQ(MenuOf(list, 0), (std::vector<int>{CCourseDlg::kCmdAddTime, CCourseDlg::kCmdEditTime,
                                                 CCourseDlg::kCmdRemoveTime}));
    Choose(CCourseDlg::kCmdAddTime);
    ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
    QTest::mouseClick(&editor->GetDayToggle(2), Qt::LeftButton);
    EditorOk(editor);
    // The command is sent directly, without a menu, and acts on the selected row. Row 0 is the
    // edited "WF" time, so the one added after it remains.
    list->SetSelection(0, TRUE);
    again.OnCommand(CCourseDlg::kCmdRemoveTime);
    ASSERT_EQ(list->Items().size(), 1u);
    EXPECT_EQ(Finish(CBaseDlg::kIdOk), CBaseDlg::kIdOk);
    stored = LoadMeetingTimes(course);
    ASSERT_EQ(stored.size(), 1u);
    // Only day 2 is set in the remaining time: 1 << 2 = 4.
    EXPECT_EQ(stored[0].Days, 4);
    EXPECT_NE(stored[0].RecordID, 0u);
}

TEST_F(CourseDlgTest, TextbooksAddedReorderedAndRemovedWhileCourseworkLosesTheRemovedOne) {
    const DWORD course = apptest::AddCourse("Calc");
    {
        // Index -1 adds the book as a new item instead of replacing one, so the course is stored
        // with Algebra first and Topology second.
        CourseEdit edit = Stored(course);
        for (const char16_t* name : {u"Algebra", u"Topology"}) {
            TextbookItem book = NewTextbookItem();
            book.Name = name;
            ApplyEditedItem<&TextbookItem::RecordID>(edit.Textbooks, -1, book);
        }
        ASSERT_TRUE(SaveCourse(edit));
    }
    // The books get their record ids when the course is saved, so the id is taken from a fresh
    // load and not from the edit above.
    const DWORD algebra = Stored(course).Textbooks[0].RecordID;
    const DWORD work = apptest::AddCoursework(course, 0, -1, -1);
    {
        CWriteScope scope;
        CCourseworkTable coursework;
        ASSERT_TRUE(coursework.Open() && coursework.MoveToRecord(work));
        coursework.SetTextbookID(algebra);
        ASSERT_TRUE(coursework.UpdateRecord());
    }

    CCourseDlg& dlg = Open(course);
    Page(1);
    CTextbookList* list = dlg.GetTextbookList();
    ASSERT_EQ(list->Items().size(), 2u);
    const std::vector<int> first = MenuOf(list, 0);
    // The first of two rows can only go down, so Up is left out rather than shown disabled. The 0
    // is the separator before the move command.
    EXPECT_EQ(first, (std::vector<int>{CCourseDlg::kCmdAddTextbook, CCourseDlg::kCmdEditTextbook,
                                       CCourseDlg::kCmdRemoveTextbook, 0, CCourseDlg::kCmdTextbookDown}));
    Choose(CCourseDlg::kCmdTextbookDown);
    EXPECT_EQ(list->GetSelected(), 1);
    EXPECT_EQ(list->Items()[1].Name, CString(u"Algebra"));
    EXPECT_EQ(MenuOf(list, 1),
              (std::vector<int>{CCourseDlg::kCmdAddTextbook, CCourseDlg::kCmdEditTextbook,
                                CCourseDlg::kCmdRemoveTextbook, 0, CCourseDlg::kCmdTextbookUp}));
    Choose(CCourseDlg::kCmdRemoveTextbook);
    ASSERT_EQ(list->Items().size(), 1u);

    EXPECT_EQ(MenuOf(list, 0), (std::vector<int>{CCourseDlg::kCmdAddTextbook, CCourseDlg::kCmdEditTextbook,
                                                 CCourseDlg::kCmdRemoveTextbook}))
        << "one textbook: no move commands";
    Choose(CCourseDlg::kCmdAddTextbook);
    CTextbookEditor* editor = dlg.GetTextbookEditor();
    ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
    QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("bookName")), QStringLiteral("Geometry"));
    QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("bookAuthor")), QStringLiteral("Euclid"));
    auto* cost = editor->findChild<QLineEdit*>(QStringLiteral("bookCost"));
    // Typing would otherwise add to whatever the cost field already shows.
    cost->clear();
    QTest::keyClicks(cost, QStringLiteral("12.5"));
    EditorOk(editor);
    ASSERT_EQ(list->Items().size(), 2u);
    EXPECT_EQ(list->GetCostText(1).ToUtf8(), "$12.50");
    EXPECT_EQ(Finish(CBaseDlg::kIdOk), CBaseDlg::kIdOk);

    // Algebra was moved below Topology and then removed, and Geometry was added at the end, which
    // leaves these two in this order.
    EXPECT_EQ(BooksText(course), "Topology//0 Geometry/Euclid/12.5");
    CCourseworkTable coursework;
    ASSERT_TRUE(coursework.Open() && coursework.MoveToRecord(work));
    EXPECT_EQ(coursework.GetTextbookID(), kAllBits) << "coursework loses the removed textbook";
}

// The flag alone has to lead to the same state as choosing the add command on page 1. Tabs,
// command bar and the page beneath are disabled, so the open editor has to be finished or
// cancelled first.
TEST_F(CourseDlgTest, StartingWithNewTextbookShowsItsEditorOverTheTextbookPage) {
    const DWORD course = apptest::AddCourse("Calc");
    CCourseDlg& dlg = Open(course, TRUE);
    EXPECT_EQ(dlg.GetPage(), 1);
    EXPECT_TRUE(dlg.GetTextbookEditor()->isVisible());
    EXPECT_FALSE(Child<QTabBar>("tabs")->isEnabled());
    EXPECT_FALSE(dlg.GetCommandBar()->isEnabled());
    EXPECT_FALSE(Child<QWidget>("page1")->isEnabled());
}

TEST_F(CourseDlgTest, NotesAreKeptWithTheCourseOnlyWhenItIsSaved) {
    const DWORD course = apptest::AddCourse("Calc");
    auto writeNotes = [&](const char* text) {
        // The notes dialog is modal, so trigger() below does not return until it closes. The zero
        // timer is queued beforehand and fires inside that dialog's event loop, where it writes
        // the text and presses OK. Without it the test would wait at trigger() forever.
        QTimer::singleShot(0, [text] {
            auto* notes = qobject_cast<CCourseNotesDlg*>(QApplication::activeModalWidget());
            if (!notes) return;
            auto* edit = notes->findChild<CMultiLineEdit*>();
            edit->setPlainText(QString::fromUtf8(text));
            notes->GetCommandBar()->FindButton(CBaseDlg::kIdOk)->trigger();
        });
        ui::FindCommandAction(dialog->GetCommandBar(), CCourseDlg::kCmdNotes)->trigger();
    };
    Open(course);
    writeNotes("Dropped");
    EXPECT_EQ(Finish(CBaseDlg::kIdCancel), CBaseDlg::kIdCancel);
    // The notes dialog itself ended with OK, but its text went only into the course being edited,
    // and cancelling the course dialog dropped it.
    EXPECT_TRUE(Stored(course).Details.IsEmpty());

    Open(course);
    writeNotes("Office in room 4\nBring a calculator");
    EXPECT_EQ(Finish(CBaseDlg::kIdOk), CBaseDlg::kIdOk);
    EXPECT_EQ(Stored(course).Details.ToUtf8(), "Office in room 4\nBring a calculator");
}

TEST_F(CourseDlgTest, CancelOfAnExistingCourseChangesNothing) {
    const DWORD course = apptest::AddCourse("Calc");
    Open(course);
    Type("courseName", "Changed");
    Page(2);
    dialog->OnCommand(CCourseDlg::kCmdAddTime);
    // OK in the inline editor puts the time into the dialog's list only, so the cancel below has
    // to discard it along with the typed name.
    EditorOk(dialog->GetMeetingTimeEditor());
    EXPECT_EQ(Finish(CBaseDlg::kIdCancel), CBaseDlg::kIdCancel);
    EXPECT_EQ(Stored(course).Name, CString(u"Calc"));
    EXPECT_TRUE(LoadMeetingTimes(course).empty());
    EXPECT_EQ(PlaceOf(course), "0:0");
}

// The grading policy dialog receives a course id, so the new course must already have a record
// when the command runs. The table lookup confirms this while the course dialog is still open.
TEST_F(CourseDlgTest, GradingPolicyCommandOpensTheRouteForTheStoredNewCourse) {
    DWORD seen = 0;
    GetDialogRoutes().openGradingPolicy = [&](QWidget*, DWORD courseID, BOOL newType) {
        seen = newType ? 1 : courseID;
        return CBaseDlg::kIdOk;
    };
    CCourseDlg& dlg = Open();
    ui::FindCommandAction(dlg.GetCommandBar(), CCourseDlg::kCmdGradingPolicy)->trigger();
    EXPECT_EQ(seen, dlg.GetCourseID());
    CCourseTable courses;
    EXPECT_TRUE(courses.Open() && courses.MoveToRecord(seen));
    Finish(CBaseDlg::kIdCancel);
}

}  // namespace
