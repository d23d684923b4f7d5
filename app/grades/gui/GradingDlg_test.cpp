// The grading policy dialog offscreen: types reordered, added, edited and removed, a cut-off cleared,
// the weighting changed, the drops refusal, the new-type start and cancel.
#include "grades/gui/GradingDlg.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandBar.h"
#include "ControlId.h"
#include "QtTestApp.h"
#include "TermwiseData.h"
#include "UiMessageBox.h"
#include "WriteScope.h"
#include "common/EditedItems.h"
#include "common/ProgramResources.h"
#include "controls/NotifyButton.h"
#include "controls/ValueEditor.h"
#include "controls/ValueList.h"
#include "grades/GradeCalculation.h"
#include "testing/AppTest.h"

namespace {

using termwise_testing::WaitFor;

// Reads the policy back through LoadGradingPolicy, so it shows what was saved rather than what a
// dialog holds. Each type reads as name, weight/drops in stored order, for example "Homework 60/0
// Labs 15.5/2".
std::string TypesText(DWORD course) {
    GradingPolicyEdit edit;
    LoadGradingPolicy(course, edit);
    std::string text;
    for (const CwTypeItem& type : edit.Types) {
        if (!text.empty()) text += ' ';
        text += type.Name.ToUtf8() + " " + CString::FormatText(u"%g/%d", type.Weight, type.Drops).ToUtf8();
    }
    return text;
}

// Gives the stored minimum percentages in order, separated by spaces. A cleared cut-off shows as
// -1.
std::string CutoffsText(DWORD course) {
    GradingPolicyEdit edit;
    LoadGradingPolicy(course, edit);
    std::string text;
    for (const CutoffItem& cutoff : edit.Cutoffs) {
        if (!text.empty()) text += ' ';
        text += CString::FormatText(u"%g", cutoff.MinimumPercent).ToUtf8();
    }
    return text;
}

// Gives 0 when the table cannot be opened or has no such record, which no comparison with a real
// type will match.
DWORD TypeOf(DWORD coursework) {
    CCourseworkTable table;
    return table.Open() && table.MoveToRecord(coursework) ? table.GetCwTypeID() : 0;
}

// The write scope must be alive for the whole update, and the record has to be current before its
// name is set.
void NameType(DWORD type, const char16_t* name) {
    CWriteScope scope;
    CCwTypeTable types;
    ASSERT_TRUE(types.Open() && types.MoveToRecord(type));
    types.SetCwTypeName(name);
    ASSERT_TRUE(types.UpdateRecord());
}

// Every test starts from two types: Tests at row 0 with weight 40 and 1 drop, Homework at row 1
// with weight 60 and none.
class GradingDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The last message is shared state, so one left by an earlier test would spoil the checks
        // that none was shown.
        ui::MessageBox::ClearLastShown();
        course = apptest::AddCourse("Calc");
        tests = apptest::AddCwType(course, 40, 1, 0);
        homework = apptest::AddCwType(course, 60, 0, 1);
        NameType(tests, u"Tests");
        NameType(homework, u"Homework");
    }
    void TearDown() override {
        // The dialog goes first, while the data set up by AppTest still exists.
        dialog.reset();
        AppTest::TearDown();
    }
    // The course and the flag are set before open() because OnInitDialog reads both.
    CGradingDlg& Open(BOOL newType = FALSE) {
        dialog = std::make_unique<CGradingDlg>();
        dialog->resize(240, 320);
        dialog->SetCourseID(course);
        dialog->SetNewType(newType);
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    // Gives the dialog's result, or -1 if it is still visible after two seconds, so a refused OK
    // cannot pass for a successful one.
    int Finish(int button) {
        dialog->GetCommandBar()->FindButton(button)->trigger();
        WaitFor([&] { return !dialog->isVisible(); }, 2000);
        return dialog->isVisible() ? -1 : dialog->result();
    }
    // Opens the context menu with a real right click, which also selects the row; commands chosen
    // afterwards act on that selection. Separators appear as 0 among the identifiers, and the
    // result is empty when no menu comes up.
    std::vector<int> MenuOf(COwnerDrawList* list, int row) {
        const QPoint point = list->GetRowRect(row).center();
        QTest::mousePress(list, Qt::RightButton, {}, point);
        QTest::mouseRelease(list, Qt::RightButton, {}, point);
        std::vector<int> ids;
        if (!WaitFor([&] { return dialog->GetPopupMenu() && dialog->GetPopupMenu()->isVisible(); }, 2000))
            return ids;
        for (QAction* action : dialog->GetPopupMenu()->actions()) ids.push_back(ui::CommandIdOf(action));
        return ids;
    }
    // Needs the menu that MenuOf opened. It is closed by hand because triggering an action from
    // code does not close it.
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
    // Finds an editor field by the object name given in CreateFields.
    QLineEdit* Field(const char* name) const {
        return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // Sends key events instead of setting the text, so the field's own input rules apply. An empty
    // text just leaves the field cleared.
    void Fill(const char* name, const char* text) {
        QLineEdit* edit = Field(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    QTabBar* Tabs() const {
        return qobject_cast<QTabBar*>(ui::FindControl(dialog.get(), CGradingDlg::kIdTabs));
    }
    void EditorOk(QWidget* editor) {
        QTest::mouseClick(editor->findChild<QWidget*>(QStringLiteral("editorOk")), Qt::LeftButton);
    }

    std::unique_ptr<CGradingDlg> dialog;
    DWORD course = 0, tests = 0, homework = 0;
};

TEST_F(GradingDlgTest, TypesReorderedAddedDeletedCutoffClearedAndWeightingChanged) {
    // Belongs to Tests, so removing that type later has to give it another one.
    const DWORD work = apptest::AddCoursework(course, tests, 5, 10);
    CGradingDlg& dlg = Open();
    ASSERT_NE(Tabs(), nullptr);
    EXPECT_EQ(dlg.GetTitle(), LoadResString(kIdsGradingPolicy));
    CCwTypeList* types = dlg.GetTypeList();
    ASSERT_EQ(types->Items().size(), 2u);
    EXPECT_EQ(types->GetDropsText(0), LoadResString(kIdsDropsLabel) + u"1");
    EXPECT_EQ(types->GetWeightText(1), LoadResString(kIdsWeightLabel) + u"60.00%");

    // Homework up, above Tests.
    EXPECT_EQ(MenuOf(types, 1), (std::vector<int>{CGradingDlg::kCmdNewType, CGradingDlg::kCmdEditType,
                                                  CGradingDlg::kCmdRemoveType, 0, CGradingDlg::kCmdTypeUp}));
    // Homework moves from row 1 to row 0 and stays selected.
    Choose(CGradingDlg::kCmdTypeUp);
    EXPECT_EQ(types->GetSelected(), 0);
    // A new type, typed into the editor.
    MenuOf(types, 0);
    Choose(CGradingDlg::kCmdNewType);
    ASSERT_TRUE(WaitFor([&] { return dlg.GetTypeEditor()->isVisible(); }));
    // The tabs are locked while the editor is open.
    EXPECT_FALSE(Tabs()->isEnabled());
    Fill("typeName", "Labs");
    Fill("typeDrops", "2");
    Fill("typeWeight", "15.5");
    EditorOk(dlg.GetTypeEditor());
    ASSERT_EQ(types->Items().size(), 3u);
    // The new type starts with kAllBits as its identifier and holds 0 once it is in the list. It
    // has no stored record until OK.
    EXPECT_EQ(types->Items()[2].CwTypeID, 0u);
    // Tests (now second) removed: its coursework moves to the first stored type left.
    types->SetSelection(1, TRUE);
    // The rows are now Homework, Tests, Labs, so row 1 is Tests.
    dlg.OnCommand(CGradingDlg::kCmdRemoveType);
    ASSERT_EQ(types->Items().size(), 2u);

    Tabs()->setCurrentIndex(1);
    EXPECT_EQ(dlg.GetPage(), 1);
    CValueList* cutoffs = dlg.GetCutoffList();
    ASSERT_EQ(cutoffs->Rows().size(), 12u);
    // A double tap: the press selects the row, the double click opens it.
    QTest::mouseClick(cutoffs, Qt::LeftButton, {}, cutoffs->GetRowRect(0).center());
    QTest::mouseDClick(cutoffs, Qt::LeftButton, {}, cutoffs->GetRowRect(0).center());
    ASSERT_TRUE(WaitFor([&] { return dlg.GetCutoffEditor()->isVisible(); }));
    dlg.GetCutoffEditor()->GetNumberEdit().clear();
    EditorOk(dlg.GetCutoffEditor());
    // An emptied cut-off field means no minimum and is held as -1.
    EXPECT_EQ(cutoffs->Rows()[0].value, -1.0);

    Tabs()->setCurrentIndex(2);
    QTest::mouseClick(dlg.findChild<CNotifyButton*>(QStringLiteral("byCoursework")), Qt::LeftButton);
    EXPECT_EQ(Finish(CBaseDlg::kIdOk), CBaseDlg::kIdOk);

    EXPECT_EQ(TypesText(course), "Homework 60/0 Labs 15.5/2");
    // The coursework was under Tests and now belongs to Homework, the first type in the saved
    // order.
    EXPECT_EQ(TypeOf(work), homework);
    // Only the first value differs from the defaults; the other eleven are written back unchanged.
    EXPECT_EQ(CutoffsText(course), "-1 93 90 86 83 80 76 73 70 66 63 60");
    EXPECT_EQ(CGradingPolicyTable::GetWeightingFromCourseID(course), CGradingPolicyTable::WeightByCoursework);
}

TEST_F(GradingDlgTest, OneTypeOffersNeitherRemoveNorMoves) {
    GradingPolicyEdit edit;
    LoadGradingPolicy(course, edit);
    // Homework is removed and saved before the dialog opens, so the dialog itself starts with one
    // type.
    RemoveEditedItem<&CwTypeItem::CwTypeID>(edit.Types, edit.DeletedTypes, 1);
    ASSERT_TRUE(SaveGradingPolicy(edit));
    CGradingDlg& dlg = Open();
    EXPECT_EQ(MenuOf(dlg.GetTypeList(), 0),
              (std::vector<int>{CGradingDlg::kCmdNewType, CGradingDlg::kCmdEditType}));
    // Sent directly, past the menu that no longer offers it, to show that the command also refuses
    // to empty the list.
    dlg.OnCommand(CGradingDlg::kCmdRemoveType);
    EXPECT_EQ(dlg.GetTypeList()->Items().size(), 1u);
    Finish(CBaseDlg::kIdCancel);
}

// One text typed into the drops field and whether the editor should take it.
struct DropsCase {
    const char* drops;
    bool accepted;
};

class GradingDlgDrops : public GradingDlgTest, public ::testing::WithParamInterface<DropsCase> {};

TEST_P(GradingDlgDrops, EmptyOrNegativeDropsAreRefusedInTheEditor) {
    CGradingDlg& dlg = Open();
    dlg.GetTypeList()->SetSelection(0, TRUE);
    dlg.OnCommand(CGradingDlg::kCmdEditType);
    ASSERT_TRUE(WaitFor([&] { return dlg.GetTypeEditor()->isVisible(); }));
    Fill("typeDrops", GetParam().drops);
    // The weight is emptied in every case, so a refusal can only come from the drops and an
    // accepted case also shows the weight going from 40 to 0.
    Fill("typeWeight", "");
    // The answer is prepared before the click because the message box is shown during it. Accepted
    // cases set none, as no message would use it up.
    if (!GetParam().accepted) ui::MessageBox::SetNextAnswer(kIdOk);
    EditorOk(dlg.GetTypeEditor());
    EXPECT_EQ(dlg.GetTypeEditor()->isVisible(), !GetParam().accepted);
    if (!GetParam().accepted) {
        ASSERT_TRUE(ui::MessageBox::LastShown());
        EXPECT_EQ(ui::MessageBox::LastShown()->text, LoadResString(kIdsDropsInvalid));
        EXPECT_EQ(dlg.GetTypeList()->Items()[0].Drops, 1) << "the item keeps its drops";
        return;
    }
    EXPECT_FALSE(ui::MessageBox::LastShown());
    EXPECT_EQ(dlg.GetTypeList()->Items()[0].Weight, 0.0) << "an empty weight is 0";
    EXPECT_EQ(Finish(CBaseDlg::kIdOk), CBaseDlg::kIdOk);
    // For the drops "3" the saved text is "Tests 0/3 Homework 60/0".
    EXPECT_EQ(TypesText(course), std::string("Tests 0/") + GetParam().drops + " Homework 60/0");
}

// The refused texts are an empty one, a negative number and one that is too large; 0 is the lowest
// accepted value.
INSTANTIATE_TEST_SUITE_P(Cases, GradingDlgDrops,
                         ::testing::Values(DropsCase{"", false}, DropsCase{"-1", false},
                                           DropsCase{"70000", false}, DropsCase{"0", true},
                                           DropsCase{"3", true}));

TEST_F(GradingDlgTest, NewTypeFlagOpensTheEditorOnANewType) {
    CGradingDlg& dlg = Open(TRUE);
    EXPECT_TRUE(dlg.GetTypeEditor()->isVisible());
    // kAllBits marks an item that is being added. An existing type would bring its own identifier.
    EXPECT_EQ(dlg.GetTypeEditor()->GetItem().CwTypeID, kAllBits);
    EXPECT_TRUE(Field("typeName")->text().isEmpty());
    EXPECT_EQ(Field("typeDrops")->text(), QStringLiteral("0"));
}

// Makes one change of each kind, a removal, an addition and a cut-off edit, so that a write made
// before OK would show up in the comparisons below.
TEST_F(GradingDlgTest, CancelAfterEditsChangesNothing) {
    const DWORD work = apptest::AddCoursework(course, tests, 5, 10);
    const std::string typesBefore = TypesText(course);
    CGradingDlg& dlg = Open();
    dlg.GetTypeList()->SetSelection(0, TRUE);
    dlg.OnCommand(CGradingDlg::kCmdRemoveType);
    dlg.OnCommand(CGradingDlg::kCmdNewType);
    EditorOk(dlg.GetTypeEditor());
    // Row 3 holds 86, which is changed to 1 in the dialog and must still read 86 afterwards.
    dlg.GetCutoffList()->SetSelection(3, TRUE);
    dlg.OnCommand(CGradingDlg::kCmdEditCutoff);
    dlg.GetCutoffEditor()->GetNumberEdit().setText(QStringLiteral("1"));
    EditorOk(dlg.GetCutoffEditor());
    EXPECT_EQ(Finish(CBaseDlg::kIdCancel), CBaseDlg::kIdCancel);
    EXPECT_EQ(TypesText(course), typesBefore);
    // The coursework keeps its type, since the removal of Tests was never saved.
    EXPECT_EQ(TypeOf(work), tests);
    EXPECT_EQ(CutoffsText(course), "96 93 90 86 83 80 76 73 70 66 63 60");
}

}  // namespace
