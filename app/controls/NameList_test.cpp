// The name list, its inline editor and the pick list dialog.
#include "controls/NameList.h"
#include "controls/NameEditor.h"
#include "controls/PickListDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandBar.h"
#include "ControlId.h"
#include "QtTestApp.h"
#include "WindowStyles.h"
#include "controls/HeaderStrip.h"

namespace {

using Calls = std::vector<std::string>;

// Turns each callback into one line of text, so a test can compare the whole sequence of calls at
// once: a finished edit of record 7 with empty text in editor 20 becomes "done 7 '' #20".
class EditorRecorder : public IEditorListener {
  public:
    void OnEditDone(void* item, int id) override {
        // The listener gets an untyped pointer; the cast holds because CNameEditor::Commit returns
        // the address of a NameItem.
        const auto* name = static_cast<NameItem*>(item);
        calls.push_back("done " + std::to_string(name->RecordID) + " '" + name->Text.ToUtf8() + "' #" +
                        std::to_string(id));
    }
    void OnEditCancel(int id) override { calls.push_back("cancel #" + std::to_string(id)); }
    Calls calls;
};

class NameListTest : public testing::Test, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        window.resize(200, 300);
        list.Create(WS_VISIBLE, QRect(0, 0, 150, 100), &window, 10);
        window.show();
    }
    // Declared before the list: members are destroyed in reverse order, so the list leaves its
    // parent before the window goes. The other way round the window would delete a child that is
    // not on the heap.
    QWidget window;
    CNameList list;
};

TEST_F(NameListTest, OneRowPerItemInItsShadeOrTheHighlight) {
    // Three rows of 20 take 60 of the list's 100 pixels, so all show and no scroll bar is needed.
    list.Items() = {{4, u"Fall"}, {9, u"Spring & Summer"}, {0, u"New"}};
    list.Recompute();
    EXPECT_EQ(list.GetVisibleRows(), 3);
    EXPECT_FALSE(list.IsScrollShown());
    // y = 30 lies in row 1, which covers 20 to 39.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_EQ(list.GetSelected(), 1);
    const QImage image = list.grab().toImage();
    // The right end of each row is clear of its text.
    EXPECT_EQ(image.pixelColor(148, 10), COwnerDrawList::RowShade(0));
    EXPECT_EQ(image.pixelColor(148, 30), list.palette().color(QPalette::Highlight));
    EXPECT_EQ(image.pixelColor(148, 50), COwnerDrawList::RowShade(2));
    // The rows end at 60, so y = 70 is plain background.
    EXPECT_EQ(image.pixelColor(148, 70), QColor(Qt::white)) << "below the last row";
}

class NameEditorTest : public NameListTest {
  protected:
    void SetUp() override {
        NameListTest::SetUp();
        editor.Create(&window, QRect(), 20, u"Name:");
        editor.SetListener(&recorder);
    }
    CNameEditor editor;
    EditorRecorder recorder;
};

TEST_F(NameEditorTest, BeginShowsTextAndOkHandsBackTheEditedItem) {
    editor.SetItem({kAllBits, u"Room 4"});
    editor.Show();
    CNumericEdit& text = editor.GetTextEdit();
    EXPECT_EQ(ui::GetControlId(&text), CNameEditor::kTextId);
    EXPECT_EQ(text.text(), QStringLiteral("Room 4"));
    EXPECT_EQ(window.findChild<CColorLabel*>("nameLabel")->GetText(), CString(u"Name:"));
    // Text mode: letters get in.
    text.selectAll();
    // The selection makes the first key replace "Room 4" instead of adding to it.
    QTest::keyClicks(&text, "Hall B");
    QTest::mouseClick(&editor.GetOkButton(), Qt::LeftButton);
    // kAllBits prints as 4294967295; editing changes only Text, so the identifier comes back as it
    // went in.
    EXPECT_EQ(recorder.calls, (Calls{"done 4294967295 'Hall B' #20"}));
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(NameEditorTest, EmptyTextIsAcceptedAndCancelKeepsTheItem) {
    editor.SetItem({7, u"Fall"});
    editor.Show();
    editor.GetTextEdit().clear();
    QTest::keyClick(&editor.GetTextEdit(), Qt::Key_Return);
    EXPECT_EQ(recorder.calls, (Calls{"done 7 '' #20"}));

    // Drops the first round's entry so that the next comparison sees only the cancel.
    recorder.calls.clear();
    editor.SetItem({8, u"Spring"});
    editor.Show();
    // Begin selected the whole text, so the edit now reads "x". Only Commit writes the edit's text
    // to the item, so Cancel leaves "Spring" in place.
    QTest::keyClicks(&editor.GetTextEdit(), "x");
    QTest::mouseClick(&editor.GetCancelButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.calls, (Calls{"cancel #20"}));
    EXPECT_EQ(editor.GetItem().Text, CString(u"Spring"));
}

TEST_F(NameEditorTest, LabelTakesTheLeftHalfAndTheEditTheRest) {
    editor.SetItem({1, u"x"});
    editor.Show();
    const int w = editor.width();
    EXPECT_EQ(editor.GetTextEdit().geometry(), QRect(w / 2, 10, w - w / 2 - 5, 20));
    EXPECT_EQ(window.findChild<CColorLabel*>("nameLabel")->geometry(), QRect(0, 10, w / 2, 20));
    EXPECT_EQ(editor.GetTextEdit().maxLength(), INT_MAX) << "no length limit";
}

class PickListTest : public testing::Test, public termwise_testing::WithQtApp {
  protected:
    // A failed ASSERT leaves only this helper, not the test that called it.
    void Open(CPickListDlg& dialog) {
        dialog.SetTitle(u"Choose a Course");
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // A point in row `index` of the list, in the list's coordinates.
    static QPoint Row(int index) { return QPoint(20, index * CNameList::kRowHeight + 10); }
    // Triggers a command bar button by id and waits for the dialog to hide, so that result() is
    // read after it has ended.
    static void End(CPickListDlg& dialog, int id) {
        dialog.GetCommandBar()->FindButton(id)->trigger();
        QTRY_VERIFY(!dialog.isVisible());
    }
    const std::vector<NameItem> kCourses{{11, u"Biology"}, {12, u"Chemistry"}, {13, u"History"}};
};

TEST_F(PickListTest, ListFillsTheAreaBelowTheStripWithoutRowSelected) {
    CPickListDlg dialog;
    dialog.SetItems(kCourses);
    Open(dialog);
    EXPECT_EQ(dialog.GetHeaderStrip()->GetText(), CString(u"Choose a Course"));
    CNameList& list = dialog.GetList();
    EXPECT_EQ(ui::GetControlId(&list), CPickListDlg::kIdList);
    EXPECT_EQ(list.geometry().topLeft(), QPoint(0, dialog.GetHeaderHeight()));
    EXPECT_EQ(list.width(), dialog.width());
    // The height is a multiple of the row height, so the last row in view is not cut off.
    EXPECT_EQ(list.height() % CNameList::kRowHeight, 0);
    EXPECT_LE(list.geometry().bottom(), dialog.GetCommandBar()->geometry().top());
    EXPECT_EQ(list.GetVisibleRows(), 3);
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_TRUE(dialog.GetHelpTopic().IsEmpty());
    End(dialog, CBaseDlg::kIdOk);
    EXPECT_EQ(dialog.result(), CBaseDlg::kIdOk);
    EXPECT_EQ(dialog.GetSelectedID(), kAllBits) << "OK before any tap picks nothing";
}

TEST_F(PickListTest, EmptyListYieldsNothingOnOk) {
    CPickListDlg dialog;
    Open(dialog);
    EXPECT_FALSE(dialog.GetList().IsScrollShown());
    // With no items even the top row's place is empty space, so the tap must select nothing.
    QTest::mouseClick(&dialog.GetList(), Qt::LeftButton, {}, Row(0));
    EXPECT_EQ(dialog.GetList().GetSelected(), -1);
    End(dialog, CBaseDlg::kIdOk);
    EXPECT_EQ(dialog.GetSelectedID(), kAllBits);
}

TEST_F(PickListTest, TapThenOkOrCancelEndsWithThatRow) {
    // Both ways out run over the same steps; result() tells them apart.
    for (const int end : {CBaseDlg::kIdOk, CBaseDlg::kIdCancel}) {
        CPickListDlg dialog;
        dialog.SetItems(kCourses);
        // A second SetItems adds to the first: 3 + 1 items, so Music sits at index 3 and Row(3)
        // gives y = 3 * 20 + 10 = 70, the middle of its row.
        dialog.SetItems({{14, u"Music"}});
        Open(dialog);
        ASSERT_EQ(dialog.GetList().Items().size(), 4u) << "appended in order";
        EXPECT_EQ(dialog.GetList().Items()[3].RecordID, 14u);
        QTest::mouseClick(&dialog.GetList(), Qt::LeftButton, {}, Row(3));
        EXPECT_EQ(dialog.GetSelectedID(), 14u);
        End(dialog, end);
        EXPECT_EQ(dialog.result(), end);
    }
}

TEST_F(PickListTest, DoubleTapOnRowEndsWithOkAndBelowTheRowsDoesNothing) {
    CPickListDlg dialog;
    dialog.SetItems(kCourses);
    Open(dialog);
    CNameList& list = dialog.GetList();
    // Each double tap as the stylus makes it: a tap that selects, then the second tap.
    QTest::mouseClick(&list, Qt::LeftButton, {}, Row(5));
    // Row(5) is y = 110, past the three rows' end at 60.
    QTest::mouseDClick(&list, Qt::LeftButton, {}, Row(5));
    // Runs the events already queued, so that a close waiting among them would show in the check
    // below.
    QTest::qWait(0);
    EXPECT_TRUE(dialog.isVisible()) << "empty space below the last row";
    EXPECT_EQ(dialog.GetSelectedID(), kAllBits);

    QTest::mouseClick(&list, Qt::LeftButton, {}, Row(1));
    QTest::mouseDClick(&list, Qt::LeftButton, {}, Row(1));
    QTRY_VERIFY(!dialog.isVisible());
    EXPECT_EQ(dialog.result(), CBaseDlg::kIdOk);
    EXPECT_EQ(dialog.GetSelectedID(), 12u);
}

}  // namespace
