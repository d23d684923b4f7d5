// The building dialog offscreen: the context menu's entries, adding, renaming and removing through the
// inline editor, and what OK and Cancel store.
#include "courses/gui/BuildingDlg.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include "CommandBar.h"
#include "Commands.h"
#include "QtTestApp.h"
#include "TermwiseData.h"
#include "controls/NameEditor.h"
#include "controls/NameList.h"
#include "testing/AppTest.h"

namespace {

// Writes straight to the table, past the dialog, and returns the new record's ID. Call it before
// Open, because the dialog loads its copy of the buildings while it initialises. The checks are
// EXPECT_TRUE since gtest's ASSERT macros cannot be used in a function that returns a value.
DWORD AddBuilding(const char* name) {
    CBuildingTable buildings;
    EXPECT_TRUE(buildings.Open() && buildings.NewRecord());
    buildings.SetBuildingName(CString(name));
    EXPECT_TRUE(buildings.UpdateRecord());
    return buildings.GetRecordID();
}

// Joins the saved names in the order LoadBuildings gives them, each followed by a bar, so two
// buildings read "Hall|Library|" and an empty table gives an empty string. Comparing it checks
// both content and order.
std::string Stored() {
    std::string names;
    for (const NamedRecord& item : LoadBuildings()) names += item.text.ToUtf8() + "|";
    return names;
}

class BuildingDlgTest : public AppTest, public termwise_testing::WithQtApp {
  protected:
    void Open() {
        dialog.resize(240, 294);
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Leaves the dialog through a command bar button and waits for it to close, so saving is over
    // when the test looks at the table.
    void End(int id) {
        dialog.GetCommandBar()->FindButton(id)->trigger();
        QTRY_VERIFY(!dialog.isVisible());
        EXPECT_EQ(dialog.result(), id);
    }
    void Tap(int index) {
        QTest::mouseClick(dialog.GetList(), Qt::LeftButton, {}, dialog.GetList()->GetRowRect(index).center());
    }
    // The context menu's commands for `index`.
    std::vector<int> MenuAt(int index) {
        // Calls the handler directly instead of clicking. The index only decides which entries
        // appear; rename and remove act on the list's selection, so a test has to Tap the row
        // before choosing either.
        dialog.OnContextMenu(index, 20, 60, CBuildingDlg::kIdList);
        std::vector<int> ids;
        if (QMenu* menu = dialog.GetPopupMenu())
            for (QAction* action : menu->actions()) ids.push_back(ui::CommandIdOf(action));
        return ids;
    }
    void Choose(int index, int command) {
        // Called for its effect of opening the menu; the returned IDs are not needed here.
        MenuAt(index);
        ASSERT_NE(dialog.GetPopupMenu(), nullptr);
        for (QAction* action : dialog.GetPopupMenu()->actions())
            if (ui::CommandIdOf(action) == command) action->trigger();
        // Asked again because GetPopupMenu reads a QPointer, which turns null if the menu was
        // destroyed after the action ran.
        if (dialog.GetPopupMenu()) dialog.GetPopupMenu()->close();
    }
    // Types `text` into the shown editor and confirms it.
    void TypeAndConfirm(const char* text) {
        ASSERT_TRUE(dialog.GetEditor()->isVisible());
        CNumericEdit& edit = dialog.GetEditor()->GetTextEdit();
        // Selecting the old text first makes the typing replace it; otherwise confirming "Hall"
        // over "Hal" would give a longer name.
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        QTest::mouseClick(&dialog.GetEditor()->GetOkButton(), Qt::LeftButton);
    }
    std::string Listed() const {
        std::string names;
        for (const NameItem& item : dialog.GetList()->Items()) names += item.Text.ToUtf8() + "|";
        return names;
    }
    CBuildingDlg dialog;
};

TEST_F(BuildingDlgTest, MenuOffersAddAnywhereAndRenameRemoveOnARow) {
    AddBuilding("Hall");
    Open();
    EXPECT_EQ(MenuAt(-1), (std::vector<int>{CBuildingDlg::kCmdAdd}));
    Tap(0);
    EXPECT_EQ(MenuAt(0),
              (std::vector<int>{CBuildingDlg::kCmdAdd, CBuildingDlg::kCmdRename, CBuildingDlg::kCmdRemove}));
}

TEST_F(BuildingDlgTest, AddDisablesTheRestUntilTheEditorIsDone) {
    AddBuilding("Hall");
    Open();
    Choose(-1, CBuildingDlg::kCmdAdd);
    EXPECT_TRUE(dialog.GetEditor()->isVisible());
    EXPECT_EQ(dialog.GetEditor()->GetTextEdit().text(), QString());
    EXPECT_FALSE(dialog.GetList()->isEnabled());
    TypeAndConfirm("Library");
    EXPECT_TRUE(dialog.GetList()->isEnabled());
    EXPECT_EQ(Listed(), "Hall|Library|");
    EXPECT_EQ(Stored(), "Hall|") << "nothing is stored before OK";
    End(CBaseDlg::kIdOk);
    EXPECT_EQ(Stored(), "Hall|Library|");
}

TEST_F(BuildingDlgTest, AddedAndRemovedBeforeSavingIsNeverStored) {
    AddBuilding("Hall");
    Open();
    Choose(-1, CBuildingDlg::kCmdAdd);
    TypeAndConfirm("Annex");
    // Hall is row 0 and the unsaved Annex is row 1; the tap makes Annex the one that gets removed.
    Tap(1);
    Choose(1, CBuildingDlg::kCmdRemove);
    EXPECT_EQ(Listed(), "Hall|");
    End(CBaseDlg::kIdOk);
    EXPECT_EQ(Stored(), "Hall|");
    // Counts the records in the table itself, not just the names that LoadBuildings returns.
    CBuildingTable buildings;
    ASSERT_TRUE(buildings.Open());
    EXPECT_EQ(buildings.GetRecordCount(), 1);
}

TEST_F(BuildingDlgTest, DoubleTapRenamesAndRemoveDeletesOnOk) {
    const DWORD hall = AddBuilding("Hal");
    AddBuilding("Gym");
    Open();
    Tap(0);
    QTest::mouseDClick(dialog.GetList(), Qt::LeftButton, {}, dialog.GetList()->GetRowRect(0).center());
    EXPECT_EQ(dialog.GetEditor()->GetTextEdit().text(), QStringLiteral("Hal"));
    TypeAndConfirm("Hall");
    Tap(1);
    Choose(1, CBuildingDlg::kCmdRemove);
    End(CBaseDlg::kIdOk);
    EXPECT_EQ(Stored(), "Hall|");
    // The rename must change the existing record: the ID noted when "Hal" was added still belongs
    // to the building now called "Hall".
    EXPECT_EQ(LoadBuildings()[0].id, hall);
}

TEST_F(BuildingDlgTest, EditorCancelAndDialogCancelStoreNothing) {
    AddBuilding("Hall");
    Open();
    Tap(0);
    Choose(0, CBuildingDlg::kCmdRename);
    QTest::keyClicks(&dialog.GetEditor()->GetTextEdit(), "x");
    QTest::mouseClick(&dialog.GetEditor()->GetCancelButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.GetList()->isEnabled());
    EXPECT_EQ(Listed(), "Hall|");
    // Row 0 is still selected from the earlier tap. The removal changes the dialog's copy, and the
    // cancel that follows must drop it.
    Choose(0, CBuildingDlg::kCmdRemove);
    End(CBaseDlg::kIdCancel);
    EXPECT_EQ(Stored(), "Hall|");
}

}  // namespace
