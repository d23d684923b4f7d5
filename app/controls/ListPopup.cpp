/*
 * Builds a fresh menu for each call, replacing one still open.
 */
#include "controls/ListPopup.h"

#include <QMenu>

void CListPopup::Show(QWidget* owner, ui::ICommandTarget* target, const std::vector<ui::MenuItemDesc>& items,
                      int x, int y) {
    // The QPointer is null once Qt has deleted the earlier menu.
    if (m_menu) m_menu->close();
    auto* menu = new QMenu(owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("popupMenu"));
    ui::FillMenu(menu, items, target);
    m_menu = menu;
    menu->popup(QPoint(x, y));
}
