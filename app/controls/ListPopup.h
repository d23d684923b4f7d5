// The pop-up menu a dialog shows for a row of one of its lists (tap-and-hold): one at a time, not
// modal, deleted when it closes; the chosen entry arrives through the target's OnCommand.
#pragma once

#include <QMenu>
#include <QPointer>

#include <vector>

#include "Commands.h"

class QWidget;

class CListPopup {
  public:
    // Closes the menu shown before, then shows `items` at the screen point (x, y), owned by `owner`.
    // `target` must outlive the menu (the owning dialog does).
    void Show(QWidget* owner, ui::ICommandTarget* target, const std::vector<ui::MenuItemDesc>& items, int x,
              int y);
    // The menu shown last; null once it has closed.
    QMenu* Get() const { return m_menu; }

  private:
    QPointer<QMenu> m_menu;
};
