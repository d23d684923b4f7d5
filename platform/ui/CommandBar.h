// The bar at the bottom of a window that carries its menu bar and its toolbar buttons, as the
// handheld's command bar does. Its owner places it (usually last in a vertical layout). Its menus open
// upward over the window, as on the handheld, and F10 opens the first of them.
#pragma once

#include <QIcon>
#include <QWidget>

#include <vector>

#include "Commands.h"

class QMenuBar;
class QToolBar;

namespace ui {

class CommandBar : public QWidget {
    Q_OBJECT
  public:
    struct Button {
        Button(int id = 0, QIcon icon = {}, CString toolTip = {}, bool checkable = false)
            : id(id), icon(std::move(icon)), toolTip(std::move(toolTip)), checkable(checkable) {}
        int id;
        QIcon icon;
        CString toolTip;
        bool checkable;
    };

    // A bar whose commands go to `target`; `target` must outlive the bar.
    CommandBar(ICommandTarget* target, QWidget* parent = nullptr);

    // Replaces the menu bar's entries with those of `desc`.
    void InsertMenuBar(const MenuDesc& desc);
    QMenuBar* GetMenuBar() const { return m_menuBar; }

    // Appends toolbar buttons after the menu bar; a button with id 0 is a separator.
    void AddButtons(const std::vector<Button>& buttons);
    void RemoveButtons();
    // The button issuing `id`; null when none.
    QAction* FindButton(int id) const;

    // Runs the target's update handlers on every button and on every menu entry that has keys, so that
    // the keys follow the window's state while the menus are closed (menus update all their entries
    // as they open).
    void UpdateButtons();

    // Opens the first menu of the menu bar, as F10 does; false when the bar has no menu.
    bool OpenFirstMenu();

  protected:
    void showEvent(QShowEvent* event) override;
    // Moves each menu of the bar above the bar as it opens.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ICommandTarget* m_target;
    QMenuBar* m_menuBar;
    QToolBar* m_toolBar;
};

}  // namespace ui
