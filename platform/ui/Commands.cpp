#include "Commands.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "QtText.h"

namespace ui {

void CmdUI::ApplyTo(QAction* action) const {
    if (m_enable >= 0) action->setEnabled(m_enable != 0);
    if (m_check >= 0) {
        action->setCheckable(true);
        action->setChecked(m_check != 0);
    }
    if (m_hasText) action->setText(ToQString(m_text));
}

QAction* MakeCommandAction(const CString& text, int id, QObject* parent) {
    const QString full = ToQString(text);
    const qsizetype tab = full.indexOf(u'\t');
    auto* action = new QAction(tab < 0 ? full : full.left(tab), parent);
    action->setData(id);
    if (tab >= 0)
        action->setShortcut(QKeySequence::fromString(full.mid(tab + 1), QKeySequence::PortableText));
    return action;
}

int CommandIdOf(const QAction* action) {
    if (!action || action->menu()) return 0;
    return action->data().toInt();
}

namespace {

// A shortcut reaches its command while the menu is closed, when the item may show a state the update
// handler would no longer give it: the handler decides once more whether the command may run. Only
// that: a check mark Qt just toggled stays as the command's handler may read it.
void Dispatch(QAction* action, ICommandTarget* target, int id) {
    CmdUI cmdUI(id);
    target->OnUpdateCommand(cmdUI);
    QAction decided;
    cmdUI.ApplyTo(&decided);
    if (!decided.isEnabled()) {
        action->setEnabled(false);
        return;
    }
    target->OnCommand(id);
}

}  // namespace

void FillMenu(QMenu* menu, const std::vector<MenuItemDesc>& items, ICommandTarget* target) {
    for (const MenuItemDesc& item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (!item.children.empty()) {
            QMenu* sub = menu->addMenu(ToQString(item.text));
            FillMenu(sub, item.children, target);
        } else {
            QAction* action = MakeCommandAction(item.text, item.id, menu);
            action->setCheckable(item.checkable);
            QObject::connect(action, &QAction::triggered, menu,
                             [action, target, id = item.id] { Dispatch(action, target, id); });
            menu->addAction(action);
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, target] { UpdateMenu(menu, target); });
}

void FillMenuBar(QMenuBar* bar, const MenuDesc& desc, ICommandTarget* target) {
    // clear() only takes the entries off the bar: the menus and actions made for them would stay its
    // children for the life of the bar, one set more at every swap. They go once control is back in the
    // event loop, as a swap may run inside one of their own triggered handlers; until then they are
    // unparented, so no search of the bar finds them.
    const QList<QAction*> old = bar->actions();
    bar->clear();
    for (QAction* action : old) {
        if (QMenu* menu = action->menu(); menu && menu->parent() == bar) {
            menu->setParent(nullptr);
            menu->deleteLater();
        } else if (action->parent() == bar) {
            action->setParent(nullptr);
            action->deleteLater();
        }
    }
    for (const MenuItemDesc& item : desc) {
        if (item.IsSeparator()) {
            bar->addSeparator();
        } else if (!item.children.empty()) {
            QMenu* menu = bar->addMenu(ToQString(item.text));
            FillMenu(menu, item.children, target);
        } else {
            // A command directly on the bar, as the handheld's soft keys have.
            QAction* action = MakeCommandAction(item.text, item.id, bar);
            QObject::connect(action, &QAction::triggered, bar,
                             [action, target, id = item.id] { Dispatch(action, target, id); });
            bar->addAction(action);
        }
    }
}

namespace {

QAction* FirstCommandItem(const QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (CommandIdOf(action) != 0) return action;
    }
    return nullptr;
}

}  // namespace

void UpdateMenu(QMenu* menu, ICommandTarget* target) {
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            UpdateMenu(sub, target);
            if (QAction* first = FirstCommandItem(sub)) action->setEnabled(first->isEnabled());
            continue;
        }
        const int id = CommandIdOf(action);
        if (id == 0) continue;
        CmdUI cmdUI(id);
        target->OnUpdateCommand(cmdUI);
        cmdUI.ApplyTo(action);
    }
}

QAction* FindCommandAction(const QWidget* root, int id) {
    if (!root) return nullptr;
    QList<QAction*> actions = root->actions();
    for (QWidget* child : root->findChildren<QWidget*>()) actions += child->actions();
    for (QAction* action : actions) {
        if (CommandIdOf(action) == id) return action;
    }
    return nullptr;
}

}  // namespace ui
