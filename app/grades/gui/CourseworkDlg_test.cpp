// The coursework dialog driven offscreen: new coursework in a given or picked course, the name check,
// the slider following a score, what recomputes the grade, what-if saving, cancel, and the task and
// appointment kept in step (or not, while the store is unavailable).
#include "grades/gui/CourseworkDlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "CommandBar.h"
#include "ControlId.h"
#include "DeviceRoot.h"
#include "QtTestApp.h"
#include "QtText.h"
#include "TermwiseData.h"
#include "UiMessageBox.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "controls/ColorLabel.h"
#include "controls/DialogRoutes.h"
#include "controls/NotifyComboBox.h"
#include "controls/NumericEdit.h"
#include "controls/PickListDlg.h"
#include "grades/GradeCalculation.h"
#include "testing/AppTest.h"

namespace {

using termwise_testing::WaitFor;
using termwise_testing::WhenModal;

// Tests store it before a save: if it is still there afterwards, the save didn't recompute. The
// midterm's 8 of 10 gives quite another value.
constexpr double kStale = 0.123;  // a stored grade no recomputation gives here

// "name score/possible w<weight> c<completed> course<id>" of the stored record, or "none".
std::string Stored(DWORD courseworkID) {
    // Opens a table of its own, so the text reflects what was saved and not the dialog's m_edit.
    // With %g a missing score prints as -1 and a weight of 0.5 as 0.5.
    CCourseworkTable table;
    if (!table.Open() || !table.MoveToRecord(courseworkID)) return "none";
    char text[200];
    std::snprintf(text, sizeof text, "%s %g/%g w%g c%u course%u", table.GetCourseworkName().ToUtf8().c_str(),
                  table.GetScore(), table.GetPossible(), table.GetWeight(), table.GetCompleted(),
                  table.GetCourseID());
    return text;
}

int CourseworkCount() {
    CCourseworkTable table;
    // -1 keeps a table that won't open apart from an empty one.
    return table.Open() ? table.GetRecordCount() : -1;
}

double StoredGrade(DWORD courseID) {
    CCourseTable courses;
    // -2.0 marks a failed read, because -1.0 is a legitimate stored value meaning no grade.
    if (!courses.Open() || !courses.MoveToRecord(courseID)) return -2.0;
    return courses.GetCurrentGrade();
}

void SetStoredGrade(DWORD courseID, double grade) {
    CCourseTable courses;
    // An ASSERT here leaves only this helper; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(courses.Open() && courses.MoveToRecord(courseID));
    courses.SetCurrentGrade(grade);
    ASSERT_TRUE(courses.UpdateRecord());
}

// Link rows of the coursework as "type:item".
std::vector<std::string> LinkRows(DWORD courseworkID) {
    std::vector<std::string> rows;
    COutlookTable table;
    if (!table.Open()) return rows;
    // The table holds the links of all coursework, so every row is visited and filtered by id. The
    // result follows the table's order.
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) {
        if (table.GetTermwiseItemID() == courseworkID)
            rows.push_back(std::to_string(table.GetItemType()) + ":" +
                           std::to_string(table.GetOutlookItemID()));
    }
    return rows;
}

// The store keeps one file per item, named by its id, such as 7.ics for item 7. That lets a test
// remove an item behind the dialog's back, or see that one still exists.
std::filesystem::path ItemFile(CEOID id) {
    return device::PimFolder() / (std::to_string(id) + ".ics");
}

// Gives each test two courses: Biology, weighted by coursework, with two types and the scored
// midterm, and Chemistry, which isn't weighted that way and starts empty. The midterm is the only
// coursework, so a count of 1 means that nothing was added. The helpers work the dialog through
// its controls and command bar as a user would.
class CourseworkDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The overlay and the last message box outlive a single test, so both are reset before the
        // data is made.
        CWhatIfState::Instance().SetActive(FALSE);
        ui::MessageBox::ClearLastShown();
        biology = apptest::AddCourse("Biology", 2, 0, 0);
        chemistry = apptest::AddCourse("Chemistry", 0, 0, 1);
        exams = apptest::AddCwType(biology, 0.0, 0, 0);
        labs = apptest::AddCwType(biology, 0.0, 0, 1);
        // Due on day 46100 at a quarter of the day, 6:00, 30 percent completed and scored 8 of 10.
        // The time of day matters to the appointment test, which expects midnight.
        midterm = apptest::AddDueCoursework(biology, exams, "Midterm", 46100.25, 30, 8.0, 10.0);
        {
            // The inner scope ends the table's life before the test body opens tables of its own.
            CCourseworkTable table;
            ASSERT_TRUE(table.Open() && table.MoveToRecord(midterm));
            table.SetWeight(0.5);
            ASSERT_TRUE(table.UpdateRecord());
        }
    }
    void TearDown() override {
        // The routes are global and may hold lambdas that refer to a finished test's local
        // variables, so they must not outlast it.
        GetDialogRoutes() = DialogRoutes{};
        CWhatIfState::Instance().SetActive(FALSE);
        AppTest::TearDown();
    }
    static void Open(CCourseworkDlg& dialog) {
        // open() returns at once, unlike DoModal, which leaves the test free to drive the dialog.
        // Waiting for exposure makes sure that it is really on screen.
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Gives null when the control is of another class. A CNumericEdit also passes as a QLineEdit,
    // which is how Type can fill the score.
    template <typename T>
    static T* Control(const CCourseworkDlg& dialog, int id) {
        return qobject_cast<T*>(ui::FindControl(&dialog, id));
    }
    static void Type(const CCourseworkDlg& dialog, int id, const char* text) {
        auto* edit = Control<QLineEdit>(dialog, id);
        // Key clicks insert at the cursor, so the old text has to go first.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void Ok(CCourseworkDlg& dialog) { dialog.GetCommandBar()->FindButton(CBaseDlg::kIdOk)->trigger(); }
    static void OkAndWait(CCourseworkDlg& dialog) {
        Ok(dialog);
        // Polls while events are processed, so a close that happens slightly later is still seen.
        // Tests that expect a refusal use Ok instead, as this would wait for the whole timeout.
        QTRY_VERIFY(!dialog.isVisible());
        EXPECT_EQ(dialog.result(), CBaseDlg::kIdOk);
    }
    static QAction* MenuAction(const CCourseworkDlg& dialog, int id) {
        for (QAction* action : dialog.GetCommandBar()->GetMenuBar()->findChildren<QAction*>())
            if (ui::CommandIdOf(action) == id) return action;
        return nullptr;
    }
    static bool Checked(CCourseworkDlg& dialog, int id) {
        // Asks the dialog the way its menu does. The answer is read by applying it to a throwaway
        // action, which must be checkable to take on the mark.
        ui::CmdUI state(id);
        dialog.OnUpdateCommand(state);
        QAction probe;
        probe.setCheckable(true);
        state.ApplyTo(&probe);
        return probe.isChecked();
    }
    DWORD biology = 0, chemistry = 0, exams = 0, labs = 0, midterm = 0;
};

TEST_F(CourseworkDlgTest, NewCourseworkForTheChosenCourseExistsFromOpeningAndKeepsItsName) {
    CCourseworkDlg dialog(kAllBits, chemistry);
    Open(dialog);
    EXPECT_EQ(dialog.GetTitle(), LoadResString(kIdsNewCoursework));
    const DWORD created = dialog.GetCourseworkID();
    // The text starts with a blank because the name is still empty; score and possible are both
    // -1, not entered.
    EXPECT_EQ(Stored(created), " -1/-1 w0 c0 course" + std::to_string(chemistry)) << "made on opening";
    Type(dialog, CCourseworkDlg::kIdName, "Lab report");
    OkAndWait(dialog);
    EXPECT_EQ(Stored(created), "Lab report -1/-1 w0 c0 course" + std::to_string(chemistry));
}

TEST_F(CourseworkDlgTest, NewCourseworkWithoutCourseAsksForOneInThePickList) {
    std::vector<std::string> offered;
    // Registered before DoModal, which blocks until the dialog ends; the handler runs while the
    // pick list is up.
    WhenModal<CPickListDlg>([&](CPickListDlg& pick) {
        for (const NameItem& item : pick.GetList().Items()) offered.push_back(item.Text.ToUtf8());
        EXPECT_EQ(pick.GetTitle(), LoadResString(kIdsChooseCourse));
        // A double tap: the press selects the second row, the double click opens it.
        const QPoint second = pick.GetList().GetRowRect(1).center();
        QTest::mouseClick(&pick.GetList(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(&pick.GetList(), Qt::LeftButton, {}, second);
        // Registered inside the first handler, so it waits for the dialog that follows the pick
        // list.
        WhenModal<CCourseworkDlg>([](CCourseworkDlg& dialog) {
            Type(dialog, CCourseworkDlg::kIdName, "Titration");
            Ok(dialog);
        });
    });
    CCourseworkDlg dialog(kAllBits, kAllBits);
    EXPECT_EQ(dialog.DoModal(), CBaseDlg::kIdOk);
    // The courses are offered in position order, which makes the second row Chemistry.
    EXPECT_EQ(offered, (std::vector<std::string>{"Biology", "Chemistry"}));
    EXPECT_EQ(Stored(dialog.GetCourseworkID()), "Titration -1/-1 w0 c0 course" + std::to_string(chemistry));
}

TEST_F(CourseworkDlgTest, PickListCancelledOrLeftEmptyCreatesNothing) {
    // The second round presses OK with no row selected, which must end like a cancel.
    for (const int end : {CBaseDlg::kIdCancel, CBaseDlg::kIdOk}) {
        bool dialogShown = false;
        WhenModal<CPickListDlg>(
            [end](CPickListDlg& pick) { pick.GetCommandBar()->FindButton(end)->trigger(); });
        CCourseworkDlg dialog(kAllBits, kAllBits);
        // The timer fires once an event loop runs, which is that of the pick list, and notes
        // whether the coursework dialog is visible at that time.
        QTimer::singleShot(0, [&] { dialogShown = dialog.isVisible(); });
        EXPECT_EQ(dialog.DoModal(), CBaseDlg::kIdCancel);
        EXPECT_FALSE(dialogShown);
        // Just the midterm from SetUp.
        EXPECT_EQ(CourseworkCount(), 1) << "ended with " << end;
    }
}

TEST_F(CourseworkDlgTest, EmptyNameIsRefusedWithItsMessageAndNothingSaved) {
    CCourseworkDlg dialog(midterm, biology);
    Open(dialog);
    EXPECT_EQ(dialog.GetTitle(), LoadResString(kIdsEditCoursework));
    Control<QLineEdit>(dialog, CCourseworkDlg::kIdName)->clear();
    // The score is changed as well, so the unchanged 8/10 below shows that the refused OK wrote
    // none of the fields.
    Type(dialog, CCourseworkDlg::kIdScore, "2");
    // Set before OK, so that the message box is answered without a user.
    ui::MessageBox::SetNextAnswer(kIdOk);
    Ok(dialog);
    // Lets pending events run, so a dialog that was about to close would have done so before the
    // check.
    QTest::qWait(0);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_TRUE(ui::MessageBox::LastShown());
    EXPECT_EQ(ui::MessageBox::LastShown()->text, LoadResString(kIdsCourseworkNameMissing));
    EXPECT_EQ(ui::MessageBox::LastShown()->style & kMbIconExclamation, kMbIconExclamation);
    EXPECT_EQ(Stored(midterm), "Midterm 8/10 w0.5 c30 course" + std::to_string(biology));
    dialog.reject();
}

TEST_F(CourseworkDlgTest, FieldsShowTheRecordAndTheWeightOnlyForWeightByCoursework) {
    const DWORD book = apptest::AddTextbook(biology, "Campbell", 0);
    {
        // The textbook is set directly in the record, so the dialog has to find it when loading.
        CCourseworkTable table;
        ASSERT_TRUE(table.Open() && table.MoveToRecord(midterm));
        table.SetTextbookID(book);
        ASSERT_TRUE(table.UpdateRecord());
    }
    CCourseworkDlg dialog(midterm, biology);
    Open(dialog);
    EXPECT_EQ(Control<QLineEdit>(dialog, CCourseworkDlg::kIdName)->text(), QStringLiteral("Midterm"));
    EXPECT_EQ(Control<QLineEdit>(dialog, CCourseworkDlg::kIdScore)->text(), QStringLiteral("8"));
    EXPECT_EQ(Control<QLineEdit>(dialog, CCourseworkDlg::kIdPossible)->text(), QStringLiteral("10"));
    EXPECT_EQ(Control<QSlider>(dialog, CCourseworkDlg::kIdCompleted)->value(), 30);
    EXPECT_EQ(Control<CColorLabel>(dialog, CCourseworkDlg::kIdPercent)->GetText(), CString(u"30%"));
    auto* textbook = Control<CNotifyComboBox>(dialog, CCourseworkDlg::kIdTextbook);
    // The "none" entry and Campbell.
    ASSERT_EQ(textbook->GetCount(), 2);
    EXPECT_EQ(textbook->GetLBText(0), LoadResString(kIdsNoneItem));
    EXPECT_EQ(textbook->GetItemData(textbook->GetCurSel()), book);
    auto* type = Control<CNotifyComboBox>(dialog, CCourseworkDlg::kIdType);
    EXPECT_EQ(type->GetCount(), 2);
    EXPECT_EQ(type->GetItemData(type->GetCurSel()), exams);
    EXPECT_TRUE(Control<QWidget>(dialog, CCourseworkDlg::kIdWeight)->isVisible());
    EXPECT_EQ(Control<QLineEdit>(dialog, CCourseworkDlg::kIdWeight)->text(), QStringLiteral("0.5"));
    dialog.reject();

    // A weight of 2.5 in a course that isn't weighted by coursework: the field stays hidden, yet
    // ReadFields still reads it, so the value has to come through the save unchanged.
    const DWORD other = apptest::AddCoursework(chemistry, 0, -1.0, -1.0, 2.5);
    CCourseworkDlg points(other, chemistry);
    Open(points);
    EXPECT_FALSE(Control<QWidget>(points, CCourseworkDlg::kIdWeight)->isVisible());
    // This coursework was added without a name, and an empty name would be refused.
    Type(points, CCourseworkDlg::kIdName, "Quiz");
    OkAndWait(points);
    EXPECT_EQ(Stored(other), "Quiz -1/-1 w2.5 c0 course" + std::to_string(chemistry)) << "hidden weight kept";
}

TEST_F(CourseworkDlgTest, TabsSwitchBetweenFieldsAndDetails) {
    CCourseworkDlg dialog(midterm, biology);
    Open(dialog);
    auto* tabs = Control<QTabBar>(dialog, CCourseworkDlg::kIdTabs);
    ASSERT_EQ(tabs->count(), 2);
    // The details page is hidden at first, although its control already exists.
    EXPECT_FALSE(Control<QWidget>(dialog, CCourseworkDlg::kIdDetails)->isVisible());
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(Control<QWidget>(dialog, CCourseworkDlg::kIdDetails)->isVisible());
    EXPECT_FALSE(Control<QWidget>(dialog, CCourseworkDlg::kIdName)->isVisible());
    // Typed on one page and saved from the other: ReadFields reads the controls of both pages,
    // whichever is showing.
    QTest::keyClicks(Control<QWidget>(dialog, CCourseworkDlg::kIdDetails), "Chapters 1-3");
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(Control<QWidget>(dialog, CCourseworkDlg::kIdName)->isVisible());
    OkAndWait(dialog);
    CourseworkEdit saved;
    ASSERT_TRUE(LoadCoursework(midterm, saved));
    EXPECT_EQ(saved.Details, CString(u"Chapters 1-3"));
}

TEST_F(CourseworkDlgTest, LeavingScoreAndPossibleSetsTheSliderTo100) {
    const DWORD lab = apptest::AddCoursework(biology, labs, -1.0, -1.0);
    CCourseworkDlg dialog(lab, biology);
    Open(dialog);
    // Focus changes reach the edits only in an active window, and the test depends on them.
    QApplication::setActiveWindow(&dialog);
    auto* score = Control<CNumericEdit>(dialog, CCourseworkDlg::kIdScore);
    auto* possible = Control<CNumericEdit>(dialog, CCourseworkDlg::kIdPossible);
    auto* slider = Control<QSlider>(dialog, CCourseworkDlg::kIdCompleted);
    score->setFocus();
    QTest::keyClicks(score, "7");
    // Moving on makes the score edit lose the focus while possible is empty, so OnEditKillFocus
    // returns early and the slider stays at 0.
    possible->setFocus();
    QTRY_VERIFY(possible->hasFocus());
    EXPECT_EQ(slider->value(), 0) << "possible still empty";
    QTest::keyClicks(possible, "9");
    // Now possible loses the focus with both numbers present, 7 and 9, and the slider jumps to
    // 100.
    Control<QWidget>(dialog, CCourseworkDlg::kIdName)->setFocus();
    QTRY_COMPARE(slider->value(), 100);
    EXPECT_EQ(Control<CColorLabel>(dialog, CCourseworkDlg::kIdPercent)->GetText(), CString(u"100%"));
    Type(dialog, CCourseworkDlg::kIdName, "Lab 1");  // a coursework without a name is not saved
    OkAndWait(dialog);
    EXPECT_EQ(Stored(lab), "Lab 1 7/9 w0 c100 course" + std::to_string(biology));
}

TEST_F(CourseworkDlgTest, ClearingTheScoreStoresNoneAndRecomputes) {
    SetStoredGrade(biology, kStale);
    CCourseworkDlg dialog(midterm, biology);
    Open(dialog);
    Control<QLineEdit>(dialog, CCourseworkDlg::kIdScore)->clear();
    OkAndWait(dialog);
    // Only the score becomes -1; possible keeps its 10 and the completed value its 30, since
    // clearing a score doesn't touch the slider.
    EXPECT_EQ(Stored(midterm), "Midterm -1/10 w0.5 c30 course" + std::to_string(biology));
    EXPECT_EQ(StoredGrade(biology), -1.0) << "recomputed: nothing scored is left";
}

TEST_F(CourseworkDlgTest, ChangingOnlyTheTypeDoesNotRecompute) {
    SetStoredGrade(biology, kStale);
    CCourseworkDlg dialog(midterm, biology);
    Open(dialog);
    // Row 1 is the labs type, which SetUp added second.
    Control<CNotifyComboBox>(dialog, CCourseworkDlg::kIdType)->SetCurSel(1);
    OkAndWait(dialog);
    CourseworkEdit saved;
    ASSERT_TRUE(LoadCoursework(midterm, saved));
    EXPECT_EQ(saved.CwTypeID, labs);
    // An exact comparison is right here, because the value must come back untouched.
    EXPECT_EQ(StoredGrade(biology), kStale);
}

TEST_F(CourseworkDlgTest, EmptyWeightStoresNoWeight) {
    CCourseworkDlg dialog(midterm, biology);
    Open(dialog);
    // An emptied weight reads as kEmptyNumber, and the save turns that into no weight, shown as w0
    // below.
    Control<QLineEdit>(dialog, CCourseworkDlg::kIdWeight)->clear();
    OkAndWait(dialog);
    EXPECT_EQ(Stored(midterm), "Midterm 8/10 w0 c30 course" + std::to_string(biology));
}

TEST_F(CourseworkDlgTest, WhatIfSaveTouchesOnlyTheOverlay) {
    // Brings the stored grade up to date first, so a difference after the save could come only
    // from the save.
    apptest::Recalculate(biology);
    const double stored = StoredGrade(biology);
    // Switched on before the dialog is made, so loading and saving both happen in what-if mode.
    // TearDown switches it off again, even after a failed check.
    CWhatIfState::Instance().SetActive(TRUE);
    CCourseworkDlg dialog(midterm, biology);
    Open(dialog);
    Type(dialog, CCourseworkDlg::kIdScore, "4");
    OkAndWait(dialog);
    EXPECT_EQ(Stored(midterm), "Midterm 8/10 w0.5 c30 course" + std::to_string(biology));
    EXPECT_EQ(StoredGrade(biology), stored);
    CourseworkScore overlay;
    ASSERT_TRUE(CWhatIfState::Instance().LookupCourseworkScore(midterm, overlay));
    EXPECT_EQ(overlay.Score, 4.0);
    // 4 of 10 from the overlay, while the record still says 8 of 10.
    EXPECT_DOUBLE_EQ(GetCurrentGradeFromCourseID(biology), 0.4);
}

TEST_F(CourseworkDlgTest, CancelOfNewCourseworkLeavesNoRecord) {
    CCourseworkDlg dialog(kAllBits, biology);
    Open(dialog);
    // The midterm and the record made on opening.
    EXPECT_EQ(CourseworkCount(), 2);
    Type(dialog, CCourseworkDlg::kIdName, "Never mind");
    dialog.GetCommandBar()->FindButton(CBaseDlg::kIdCancel)->trigger();
    QTRY_VERIFY(!dialog.isVisible());
    EXPECT_EQ(dialog.result(), CBaseDlg::kIdCancel);
    EXPECT_EQ(CourseworkCount(), 1);
    // The dialog still knows the id after the cancel, which allows a check that this very record
    // is gone.
    EXPECT_EQ(Stored(dialog.GetCourseworkID()), "none");
}

TEST_F(CourseworkDlgTest, MenuOffersLinksAndTheOtherDialogsOnlyWithTheirRoutes) {
    CCourseworkDlg dialog(midterm, biology);
    Open(dialog);
    for (const int id : {CCourseworkDlg::kCmdTaskLink, CCourseworkDlg::kCmdAppointmentLink,
                         CCourseworkDlg::kCmdNewType, CCourseworkDlg::kCmdNewTextbook})
        EXPECT_NE(MenuAction(dialog, id), nullptr) << id;
    // No test route is set yet, so the command must be disabled.
    ui::CmdUI newType(CCourseworkDlg::kCmdNewType);
    dialog.OnUpdateCommand(newType);
    QAction probe;
    newType.ApplyTo(&probe);
    EXPECT_FALSE(probe.isEnabled()) << "no grading policy dialog to open";
    dialog.reject();

    std::vector<std::string> opened;
    // Stands in for the grading policy dialog: it notes its arguments, adds a type and returns OK,
    // which makes the coursework dialog read its types again. The openCourse route does the same
    // with a textbook.
    GetDialogRoutes().openGradingPolicy = [&](QWidget*, DWORD courseID, BOOL newType) {
        opened.push_back("policy " + std::to_string(courseID) + (newType ? " new" : ""));
        apptest::AddCwType(biology, 0.0, 0, 2);
        return CBaseDlg::kIdOk;
    };
    GetDialogRoutes().openCourse = [&](QWidget*, DWORD courseID, BOOL newTextbook) {
        opened.push_back("course " + std::to_string(courseID) + (newTextbook ? " new" : ""));
        apptest::AddTextbook(biology, "Atlas", 0);
        return CBaseDlg::kIdOk;
    };
    CCourseworkDlg routed(midterm, biology);
    Open(routed);
    // Typed before the lists are refilled; the check at the end shows that the refills left it
    // alone.
    Type(routed, CCourseworkDlg::kIdName, "Kept while refilling");
    routed.OnCommand(CCourseworkDlg::kCmdNewType);
    routed.OnCommand(CCourseworkDlg::kCmdNewTextbook);
    const std::string id = std::to_string(biology);
    EXPECT_EQ(opened, (std::vector<std::string>{"policy " + id + " new", "course " + id + " new"}));
    // Exams, labs and the type added by the route; the textbook list below has "none" and Atlas.
    EXPECT_EQ(Control<CNotifyComboBox>(routed, CCourseworkDlg::kIdType)->GetCount(), 3);
    EXPECT_EQ(Control<CNotifyComboBox>(routed, CCourseworkDlg::kIdTextbook)->GetCount(), 2);
    EXPECT_EQ(Control<QLineEdit>(routed, CCourseworkDlg::kIdName)->text(),
              QStringLiteral("Kept while refilling"));
    routed.reject();
}

// Opens the same coursework three times: the first save creates both items, the second updates
// them, and the third drops the task's link.
TEST_F(CourseworkDlgTest, TaskAndAppointmentAreCreatedUpdatedAndUnlinked) {
    CEOID task = 0, appointment = 0;
    {
        CCourseworkDlg dialog(midterm, biology);
        Open(dialog);
        ASSERT_TRUE(dialog.IsLinkingAvailable());
        EXPECT_FALSE(Checked(dialog, CCourseworkDlg::kCmdTaskLink));
        MenuAction(dialog, CCourseworkDlg::kCmdTaskLink)->trigger();
        MenuAction(dialog, CCourseworkDlg::kCmdAppointmentLink)->trigger();
        EXPECT_TRUE(Checked(dialog, CCourseworkDlg::kCmdTaskLink));
        EXPECT_TRUE(Checked(dialog, CCourseworkDlg::kCmdAppointmentLink));
        OkAndWait(dialog);
        // The ids are known only after the save, and are taken from the dialog's m_edit before it
        // goes out of scope.
        task = dialog.GetEdit().Links.Task.ItemID;
        appointment = dialog.GetEdit().Links.Appointment.ItemID;
    }
    ASSERT_NE(task, 0u);
    ASSERT_NE(appointment, 0u);
    EXPECT_EQ(LinkRows(midterm).size(), 2u);
    // A second store object, so the checks read what the dialog has written and not its own
    // objects.
    pim::CPimApplication store;
    ASSERT_TRUE(store.Logon());
    EXPECT_EQ(store.GetTask(task)->GetSubject(), CString(u"Midterm"));
    EXPECT_EQ(store.GetTask(task)->GetCategories(), CString(u"Biology"));
    EXPECT_EQ(store.GetAppointment(appointment)->GetStart(), 46100.0) << "the due day at midnight";
    EXPECT_TRUE(store.GetAppointment(appointment)->GetAllDayEvent());

    {
        CCourseworkDlg dialog(midterm, biology);
        Open(dialog);
        EXPECT_TRUE(Checked(dialog, CCourseworkDlg::kCmdTaskLink)) << "read back from the link rows";
        Type(dialog, CCourseworkDlg::kIdName, "Midterm exam");
        // 100 percent completed must mark the linked task as complete.
        Control<QSlider>(dialog, CCourseworkDlg::kIdCompleted)->setValue(100);
        OkAndWait(dialog);
    }
    EXPECT_EQ(store.GetTask(task)->GetSubject(), CString(u"Midterm exam"));
    EXPECT_TRUE(store.GetTask(task)->GetComplete());
    EXPECT_EQ(store.GetAppointment(appointment)->GetSubject(), CString(u"Midterm exam"));

    {
        CCourseworkDlg dialog(midterm, biology);
        Open(dialog);
        // The link is on when the dialog opens, so one trigger turns it off.
        MenuAction(dialog, CCourseworkDlg::kCmdTaskLink)->trigger();
        OkAndWait(dialog);
    }
    // One row is left, the appointment's, with item type 1. Unlinking removes the row but not the
    // task's file.
    EXPECT_EQ(LinkRows(midterm), std::vector<std::string>{"1:" + std::to_string(appointment)});
    EXPECT_TRUE(std::filesystem::exists(ItemFile(task))) << "the task stays in the store";
}

TEST_F(CourseworkDlgTest, LinkOfARemovedItemIsDroppedOnOpening) {
    OutlookLinks links;
    links.Task.Wanted = TRUE;
    {
        // The link is made without the dialog, in a scope that ends the store's life before the
        // file is removed. SaveOutlookLink fills in links.Task.ItemID, which names that file.
        pim::CPimApplication store;
        ASSERT_TRUE(store.Logon());
        ASSERT_EQ(SaveOutlookLink(&store, midterm, COutlookTable::OlTask, links.Task, [](pim::CPimItem&) {}),
                  LinkResult::kCreated);
    }
    ASSERT_TRUE(std::filesystem::remove(ItemFile(links.Task.ItemID)));
    CCourseworkDlg dialog(midterm, biology);
    Open(dialog);
    // Opening has already dropped the row of the vanished item, so the link counts as not wanted,
    // and the OK that follows has no reason to make a new task.
    EXPECT_FALSE(Checked(dialog, CCourseworkDlg::kCmdTaskLink));
    EXPECT_TRUE(LinkRows(midterm).empty());
    OkAndWait(dialog);
    EXPECT_TRUE(LinkRows(midterm).empty()) << "nothing recreated";
}

TEST_F(CourseworkDlgTest, UnavailableStoreLeavesLinkingOffAndSavesTheCoursework) {
    // A plain file where the store's folder belongs: the store cannot log on.
    std::filesystem::remove_all(device::PimFolder());
    // The temporary stream is closed at the end of this statement, so the file is in place before
    // the dialog's constructor tries to log on.
    std::ofstream(device::PimFolder()) << "not a folder";
    CCourseworkDlg dialog(midterm, biology);
    Open(dialog);
    EXPECT_FALSE(dialog.IsLinkingAvailable());
    // The wish can still be set without a store; the save must then leave no link row and report
    // no failure.
    MenuAction(dialog, CCourseworkDlg::kCmdTaskLink)->trigger();
    Type(dialog, CCourseworkDlg::kIdName, "Saved anyway");
    OkAndWait(dialog);
    EXPECT_EQ(Stored(midterm), "Saved anyway 8/10 w0.5 c30 course" + std::to_string(biology));
    EXPECT_TRUE(LinkRows(midterm).empty());
    EXPECT_FALSE(ui::MessageBox::LastShown()) << "no failure to report";
}

}  // namespace
