#include "CommandBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include "QtText.h"

namespace ui {

CommandBar::CommandBar(ICommandTarget* target, QWidget* parent)
    : QWidget(parent), m_target(target), m_menuBar(new QMenuBar(this)), m_toolBar(new QToolBar(this)) {
    setObjectName(QStringLiteral("commandBar"));
    m_menuBar->setObjectName(QStringLiteral("commandBarMenu"));
    m_toolBar->setObjectName(QStringLiteral("commandBarButtons"));
    // The bar sits inside the window, not in a desktop-wide menu.
    m_menuBar->setNativeMenuBar(false);
    m_toolBar->setIconSize(QSize(16, 16));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_menuBar, 0);
    layout->addWidget(m_toolBar, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CommandBar::InsertMenuBar(const MenuDesc& desc) {
    FillMenuBar(m_menuBar, desc, m_target);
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
