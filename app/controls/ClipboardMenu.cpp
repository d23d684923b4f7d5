/*
 * Checks the clipboard for text and builds the edits' pop-up menu, whose entries hand their
 * command id to the caller's callback. The menu does not block, so a choice arrives after the
 * function has returned.
 */
#include "controls/ClipboardMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

#include "Commands.h"

bool ClipboardHasText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

QMenu* PopupClipboardMenu(QWidget* owner, const QPoint& globalPos, bool hasSelection, bool canPaste,
                          std::function<void(int)> onCommand) {
    if (!hasSelection && !canPaste) return nullptr;
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("clipboardMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const char16_t* text, int id) {
        QAction* action = ui::MakeCommandAction(text, id, menu);
        // Captures copies of the callback and the id, since both locals are gone when an entry is
        // triggered.
        QObject::connect(action, &QAction::triggered, menu, [onCommand, id] { onCommand(id); });
        menu->addAction(action);
    };
    if (hasSelection) {
        add(u"Copy", kCmdCopy);
        add(u"Cut", kCmdCut);
    }
    if (canPaste) add(u"Paste", kCmdPaste);
    menu->popup(globalPos);
    return menu;
}
