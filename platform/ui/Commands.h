// Command ids on Qt actions. A menu item or command-bar button is a QAction whose data is its command
// id; triggering it calls OnCommand(id) of the window's one command target, and each time a menu opens
// the target's update handler decides, item by item, whether it is enabled, checked or retitled.
#pragma once

#include <vector>

#include "CString.h"

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace ui {

// The state of one command's item while update handlers run. Untouched parts stay as they were.
class CmdUI {
  public:
    explicit CmdUI(int id) : m_id(id) {}

    int GetID() const { return m_id; }
    void Enable(bool enable = true) { m_enable = enable ? 1 : 0; }
    // 0 unchecked, 1 checked.
    void SetCheck(int check = 1) { m_check = check ? 1 : 0; }
    void SetText(const CString& text) {
        m_text = text;
        m_hasText = true;
    }

    // Applies what the handler decided to `action`.
    void ApplyTo(QAction* action) const;

  private:
    int m_id;
    int m_enable = -1;
    int m_check = -1;
    CString m_text;
    bool m_hasText = false;
};

// One window's command handling: every command of its menus and buttons comes here.
class ICommandTarget {
  public:
    virtual void OnCommand(int id) = 0;
    // Called for each item of a menu that is opening and for each command-bar button when the buttons
    // are updated; the default leaves every item as it is.
    virtual void OnUpdateCommand(CmdUI& cmdUI) {}

  protected:
    ~ICommandTarget() = default;
};

// One entry of a menu description. An entry with children opens a submenu; an entry with no text, no
// id and no children is a separator; any other entry issues its command id.
struct MenuItemDesc {
    MenuItemDesc(CString text = {}, int id = 0, std::vector<MenuItemDesc> children = {},
                 bool checkable = false)
        : text(std::move(text)), id(id), children(std::move(children)), checkable(checkable) {}

    CString text;  // "&" marks the mnemonic; "\t" then keys ("Ctrl+N") give the command's shortcut
    int id = 0;
    std::vector<MenuItemDesc> children;
    bool checkable = false;  // shows a check mark while its option is on

    static MenuItemDesc Separator() { return {}; }
    bool IsSeparator() const { return text.IsEmpty() && id == 0 && children.empty(); }
};

// The top-level entries of a menu bar.
using MenuDesc = std::vector<MenuItemDesc>;

// An action issuing command `id`, owned by `parent`. A `text` of the form "<text>\t<keys>" ("Help\tF1")
// gives the action those keys as its shortcut, shown beside the text.
QAction* MakeCommandAction(const CString& text, int id, QObject* parent);

// The command id of `action`; 0 for none (a separator, a submenu entry, a foreign action).
int CommandIdOf(const QAction* action);

// Appends the entries to `menu`: commands go to target->OnCommand when triggered, and the update
// handlers run on `menu` and each submenu as it opens. `target` must outlive the menu.
void FillMenu(QMenu* menu, const std::vector<MenuItemDesc>& items, ICommandTarget* target);

// Clears `bar` and fills it from `desc` as FillMenu does.
void FillMenuBar(QMenuBar* bar, const MenuDesc& desc, ICommandTarget* target);

// Runs the update handlers of `target` on every command item of `menu`. An entry that opens a submenu
// is enabled or disabled through the submenu's first command item.
void UpdateMenu(QMenu* menu, ICommandTarget* target);

// The first action below `root` (its menus, submenus and buttons) that issues `id`; null when none.
QAction* FindCommandAction(const QWidget* root, int id);

}  // namespace ui
