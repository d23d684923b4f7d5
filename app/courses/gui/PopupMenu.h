// The context menus of the organizing dialogs: not modal, their commands arrive at the owner's
// OnCommand when an entry is chosen.
#pragma once

#include <QMenu>
#include <QPointer>

#include <vector>

#include "Commands.h"

// Closes `*open` if it is still shown, then pops up a menu of `entries` owned by `owner` at the screen
// point (x, y) and keeps it in `*open` (tests find it there).
inline void PopupCommandMenu(QWidget* owner, ui::ICommandTarget* target,
                             const std::vector<ui::MenuItemDesc>& entries, int x, int y,
                             QPointer<QMenu>* open) {
    if (*open) (*open)->close();
    auto* menu = new QMenu(owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("popupMenu"));
    ui::FillMenu(menu, entries, target);
    *open = menu;
    menu->popup(QPoint(x, y));
}
