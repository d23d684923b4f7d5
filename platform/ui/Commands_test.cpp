/*
 * Exercises the menu, command bar, colour and control id helpers against real Qt widgets, with a
 * recording target in place of a window. The tests fill a menu or bar from a description, change
 * the target's public state, then open, update or trigger items and look at what reached the
 * target and how the actions now stand. Items are mostly looked up by command id, so the lookups
 * are tested along with the dispatch.
 */
#include "CommandBar.h"
#include "Color.h"
#include "Commands.h"
#include "ControlId.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "QtText.h"

namespace {

// A window that records the commands it receives and disables command 3 while it is "busy".
class RecordingTarget : public ui::ICommandTarget {
  public:
    void OnCommand(int id) override { commands.push_back(id); }
    // Each of the three ids drives a different part of CmdUI: enabled state, check mark, text.
    // Other ids are left untouched, so their actions keep the state they were made with.
    void OnUpdateCommand(ui::CmdUI& cmdUI) override {
        if (cmdUI.GetID() == 3) cmdUI.Enable(!busy);
        if (cmdUI.GetID() == 4) cmdUI.SetCheck(checked);
        if (cmdUI.GetID() == 5) cmdUI.SetText(u"Renamed");
    }
    std::vector<int> commands;
    bool busy = false;
    int checked = 0;
};

// Holds the shapes a menu bar can take: a title with a menu, a separator, a submenu one level
// down, and a command placed directly on the bar.
ui::MenuDesc SampleMenu() {
    return {
        {u"&Tools",
         0,
         {{u"Three", 3},
          ui::MenuItemDesc::Separator(),
          {u"Four", 4},
          {u"Five", 5},
          {u"More", 0, {{u"Six", 6}}}}},
        {u"New", 7},
    };
}

class CommandsTest : public testing::Test {
  protected:
    // Qt widgets need an application object before the first one is made, so this runs ahead of
    // each test body.
    void SetUp() override { termwise_testing::QtApp(); }
};

TEST_F(CommandsTest, MenuItemsCarryTheirIdsAndDispatchToTheTarget) {
    // Declared before the bar so that it is destroyed after it: the actions keep a plain pointer
    // to the target.
    RecordingTarget target;
    QMenuBar bar;
    ui::FillMenuBar(&bar, SampleMenu(), &target);

    ASSERT_EQ(bar.actions().size(), 2);
    QMenu* tools = bar.actions()[0]->menu();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->actions()[1]->isSeparator(), true);
    EXPECT_EQ(ui::CommandIdOf(tools->actions()[0]), 3);
    EXPECT_EQ(ui::CommandIdOf(bar.actions()[0]), 0) << "a submenu entry issues no command";

    // Id 6 sits two menus down. The search gets there because each menu is a child widget of the
    // bar or menu that opens it.
    ui::FindCommandAction(&bar, 6)->trigger();
    bar.actions()[1]->trigger();
    EXPECT_EQ(target.commands, (std::vector<int>{6, 7}));
}

TEST_F(CommandsTest, UpdateHandlersRunWhenAMenuOpens) {
    RecordingTarget target;
    QMenuBar bar;
    ui::FillMenuBar(&bar, SampleMenu(), &target);
    QMenu* tools = bar.actions()[0]->menu();

    // Changed after the menu was filled, so the new state can only show if the handlers run on
    // opening.
    target.busy = true;
    target.checked = 1;
    tools->popup(QPoint(0, 0));  // opening the menu runs the handlers
    tools->close();
    QAction* three = ui::FindCommandAction(&bar, 3);
    QAction* four = ui::FindCommandAction(&bar, 4);
    EXPECT_FALSE(three->isEnabled());
    EXPECT_TRUE(four->isChecked());
    EXPECT_EQ(ui::FindCommandAction(&bar, 5)->text(), QStringLiteral("Renamed"));

    target.busy = false;
    target.checked = 0;
    // Emitting the signal runs the same update without a popup. The actions checked are those from
    // the first round, so this also shows that an unchecked or enabled answer is applied and not
    // taken for "no answer".
    emit tools->aboutToShow();
    EXPECT_TRUE(three->isEnabled());
    EXPECT_FALSE(four->isChecked());
}

TEST_F(CommandsTest, SubmenuEntryFollowsItsFirstItem) {
    RecordingTarget target;
    QMenu menu;
    ui::FillMenu(&menu, {{u"Sub", 0, {{u"Three", 3}, {u"Four", 4}}}}, &target);
    target.busy = true;
    ui::UpdateMenu(&menu, &target);
    // UpdateMenu goes into the submenu first, where command 3 is disabled, and then copies that
    // state to the entry. Command 4 stays enabled but has no say, as it is not the first.
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
    target.busy = false;
    ui::UpdateMenu(&menu, &target);
    EXPECT_TRUE(menu.actions()[0]->isEnabled());
}

TEST_F(CommandsTest, CommandBarCarriesMenuAndButtons) {
    RecordingTarget target;
    ui::CommandBar bar(&target);
    bar.InsertMenuBar(SampleMenu());
    // Id 3 is now both a menu entry and a button; FindButton looks at the toolbar alone. The entry
    // with id 0 becomes a separator.
    bar.AddButtons({{3, QIcon(), u"Three"}, {0}, {8, QIcon(), u"Eight"}});

    ASSERT_NE(bar.FindButton(8), nullptr);
    EXPECT_EQ(bar.FindButton(9), nullptr);
    bar.FindButton(8)->trigger();
    EXPECT_EQ(target.commands, (std::vector<int>{8}));

    target.busy = true;
    // The update that followed the click is still queued for the event loop, so the bar is updated
    // directly.
    bar.UpdateButtons();
    EXPECT_FALSE(bar.FindButton(3)->isEnabled());

    // A new menu bar replaces the old one's entries.
    bar.InsertMenuBar({{u"Only", 11}});
    ASSERT_EQ(bar.GetMenuBar()->actions().size(), 1);
    EXPECT_EQ(ui::CommandIdOf(bar.GetMenuBar()->actions()[0]), 11);
}

TEST_F(CommandsTest, SwappedOutMenusAndButtonsAreGone) {
    RecordingTarget target;
    ui::CommandBar bar(&target);
    bar.InsertMenuBar(SampleMenu());
    bar.AddButtons({{3, QIcon(), u"Three"}});
    // A QPointer turns null when its object is deleted, which lets the last line watch the old
    // menu go.
    QPointer<QMenu> tools = bar.GetMenuBar()->actions()[0]->menu();
    bar.InsertMenuBar({{u"Tools", 0, {{u"Three", 3}}}});
    bar.RemoveButtons();
    bar.AddButtons({{8, QIcon(), u"Eight"}});

    // The live item is the one found, and updates reach it.
    target.busy = true;
    // The old menu, the removed button and the new menu all had an item 3. Only the new menu is
    // updated below, so a leftover found here would still be enabled and fail the check.
    QAction* three = ui::FindCommandAction(&bar, 3);
    ASSERT_NE(three, nullptr);
    ui::UpdateMenu(bar.GetMenuBar()->actions()[0]->menu(), &target);
    EXPECT_FALSE(three->isEnabled());
    EXPECT_EQ(ui::FindCommandAction(&bar, 6), nullptr);
    // Deletion waits for the event loop, which this line runs until the menu is gone or the time
    // is up.
    QTRY_VERIFY(tools.isNull());
}

TEST_F(CommandsTest, KeysAfterATabBecomeTheShortcutAndFollowTheHandlersWhileClosed) {
    RecordingTarget target;
    ui::CommandBar bar(&target);
    // Only the first entry has a tab, so only it gets keys. Without keys, UpdateButtons would pass
    // it over.
    bar.InsertMenuBar({{u"&Tools", 0, {{u"&Three\tCtrl+T", 3}, {u"Four", 4}}}});
    QAction* three = ui::FindCommandAction(&bar, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->text(), QStringLiteral("&Three"));
    EXPECT_EQ(three->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_TRUE(ui::FindCommandAction(&bar, 4)->shortcut().isEmpty());

    // The menu was never opened: its entry still shows it may run, but the handler decides first.
    target.busy = true;
    three->trigger();
    EXPECT_EQ(target.commands, std::vector<int>{});
    EXPECT_FALSE(three->isEnabled());
    // Once the state changes back, the bar's update brings the key back without opening the menu.
    target.busy = false;
    bar.UpdateButtons();
    EXPECT_TRUE(three->isEnabled());
    three->trigger();
    EXPECT_EQ(target.commands, std::vector<int>{3});
}

TEST_F(CommandsTest, MenusOfABottomBarOpenAboveIt) {
    RecordingTarget target;
    QWidget window;
    window.setGeometry(100, 100, 240, 320);
    auto* bar = new ui::CommandBar(&target, &window);
    bar->InsertMenuBar(SampleMenu());
    auto* layout = new QVBoxLayout(&window);
    layout->addStretch(1);
    layout->addWidget(bar);
    window.show();
    window.activateWindow();
    // The menu bar takes the focus and F10 is a window shortcut, so both need the window to be
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(bar->OpenFirstMenu());
    QMenu* tools = bar->GetMenuBar()->actions()[0]->menu();
    ASSERT_TRUE(termwise_testing::WaitFor([&] { return tools->isVisible(); }));
    const QPoint barTop = bar->GetMenuBar()->mapToGlobal(QPoint(0, 0));
    ASSERT_GT(barTop.y(), 300) << "the bar is at the bottom of the window";
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below the
    // menu. Equality means neither a gap nor an overlap.
    EXPECT_EQ(tools->geometry().bottom() + 1, barTop.y());
    const QRect title = bar->GetMenuBar()->actionGeometry(tools->menuAction());
    EXPECT_EQ(tools->geometry().left(), bar->GetMenuBar()->mapToGlobal(title.topLeft()).x())
        << "under its title";
    tools->close();

    // F10 does the same from the keyboard.
    QTest::keyClick(&window, Qt::Key_F10);
    // The menu was closed just above, so it can only be visible again through the key.
    ASSERT_TRUE(termwise_testing::WaitFor([&] { return tools->isVisible(); }));
    EXPECT_LT(tools->geometry().top(), barTop.y());
    tools->close();
}

TEST(ColorTest, ReferencesConvertBothWays) {
    // Red is the lowest byte: 157 + 193 * 256 + 234 * 65536 = 15384989. The unequal parts catch a
    // swap of red and blue, which the grey below would not.
    EXPECT_EQ(ui::ColorFromRef(15384989), QColor(157, 193, 234));
    EXPECT_EQ(ui::ColorFromRef(255), QColor(255, 0, 0));
    EXPECT_EQ(ui::RefFromColor(QColor(205, 217, 237)), 15587789u);
    EXPECT_EQ(RGB(192, 192, 192), 12632256u);
}

TEST_F(CommandsTest, ControlsAreFoundByIdAndName) {
    QWidget parent;
    auto* child = new QWidget(&parent);
    ui::SetControlId(child, 12, "edit");
    EXPECT_EQ(ui::GetControlId(child), 12);
    EXPECT_EQ(child->objectName(), QStringLiteral("edit12"));
    EXPECT_EQ(ui::FindControl(&parent, 12), child);
    EXPECT_EQ(ui::FindControl(&parent, 13), nullptr);
}

}  // namespace
