#include "CommandBar.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

#include "QtText.h"

namespace ui {

CommandBar::CommandBar(ICommandTarget* target, QWidget* parent)
    : QWidget(parent), m_target(target), m_menuBar(new QMenuBar(this)), m_toolBar(new QToolBar(this)) {
    setObjectName(QStringLiteral("commandBar"));
    m_menuBar->setObjectName(QStringLiteral("commandBarMenu"));
    m_toolBar->setObjectName(QStringLiteral("commandBarButtons"));
    // The bar sits inside the window, not in a desktop-wide menu.
    m_menuBar->setNativeMenuBar(false);
    // Titles that read as menus: no rule under them (which made them look like links at the window's
    // bottom edge), a raised highlight on the open one, and tight enough that four titles fit beside a
    // toolbar button on the handheld's width.
    m_menuBar->setStyleSheet(QStringLiteral(
        "QMenuBar { background: palette(window); border: none; border-top: 1px solid palette(mid); }"
        "QMenuBar::item { padding: 3px 4px; margin: 1px 0px; border-radius: 2px; background: transparent; }"
        "QMenuBar::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
    m_toolBar->setIconSize(QSize(16, 16));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_menuBar, 0);
    layout->addWidget(m_toolBar, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The desktop's key for the menu bar; Alt and the titles' letters the menu bar handles itself.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, &CommandBar::OpenFirstMenu);
}

void CommandBar::InsertMenuBar(const MenuDesc& desc) {
    FillMenuBar(m_menuBar, desc, m_target);
    for (QAction* action : m_menuBar->actions()) {
        QMenu* menu = action->menu();
        if (!menu) continue;
        menu->installEventFilter(this);
        // A command may change what the other entries offer, and their keys work while menus are closed.
        connect(menu, &QMenu::triggered, this,
                [this] { QTimer::singleShot(0, this, &CommandBar::UpdateButtons); });
    }
}

bool CommandBar::OpenFirstMenu() {
    for (QAction* action : m_menuBar->actions()) {
        if (!action->menu() || !action->isVisible()) continue;
        m_menuBar->setFocus(Qt::ShortcutFocusReason);
        m_menuBar->setActiveAction(action);
        return true;
    }
    return false;
}

bool CommandBar::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu && event->type() == QEvent::Show) {
        // Above the title it drops from, its left edge under the title's, kept on the screen.
        const QRect title = m_menuBar->actionGeometry(menu->menuAction());
        const QPoint corner = m_menuBar->mapToGlobal(QPoint(title.isValid() ? title.left() : 0, 0));
        const QSize size = menu->sizeHint();
        QPoint at(corner.x(), corner.y() - size.height());
        if (const QScreen* screen = m_menuBar->screen()) {
            const QRect area = screen->availableGeometry();
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
            at.setY(std::max(at.y(), area.top()));
        }
        menu->move(at);
    }
    return QWidget::eventFilter(watched, event);
}

void CommandBar::AddButtons(const std::vector<Button>& buttons) {
    for (const Button& button : buttons) {
        if (button.id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = MakeCommandAction(button.toolTip, button.id, m_toolBar);
        action->setIcon(button.icon);
        action->setToolTip(ToQString(button.toolTip));
        action->setCheckable(button.checkable);
        connect(action, &QAction::triggered, this, [this, id = button.id] {
            m_target->OnCommand(id);
            // A command may change what the other buttons offer; update once it is done.
            QTimer::singleShot(0, this, &CommandBar::UpdateButtons);
        });
        m_toolBar->addAction(action);
    }
}

void CommandBar::RemoveButtons() {
    const auto actions = m_toolBar->actions();
    for (QAction* action : actions) {
        m_toolBar->removeAction(action);
        // Unparented at once so that no search of the bar finds it before it goes.
        action->setParent(nullptr);
        action->deleteLater();
    }
}

QAction* CommandBar::FindButton(int id) const {
    for (QAction* action : m_toolBar->actions()) {
        if (CommandIdOf(action) == id) return action;
    }
    return nullptr;
}

void CommandBar::UpdateButtons() {
    // Entries with keys only: the rest are brought up to date as their menu opens.
    for (QAction* title : m_menuBar->actions()) {
        if (!title->menu()) continue;
        for (QAction* action : title->menu()->actions()) {
            const int id = CommandIdOf(action);
            if (id == 0 || action->shortcut().isEmpty()) continue;
            CmdUI cmdUI(id);
            m_target->OnUpdateCommand(cmdUI);
            cmdUI.ApplyTo(action);
        }
    }
    for (QAction* action : m_toolBar->actions()) {
        const int id = CommandIdOf(action);
        if (id == 0) continue;
        CmdUI cmdUI(id);
        m_target->OnUpdateCommand(cmdUI);
        cmdUI.ApplyTo(action);
    }
}

void CommandBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UpdateButtons();
}

}  // namespace ui
