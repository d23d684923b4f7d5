/*
 * Turns mouse and keyboard events of a watched widget into the held signal, using an event filter.
 * A left press starts a timer whose timeout reports the hold, and moving away, releasing, hiding
 * or losing focus stops it. Right presses and the menu key skip the timer and are reported through
 * the event queue. Only context-menu events are swallowed; the rest go on to the widget.
 */
#include "TapAndHold.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

namespace ui {

TapAndHold* TapAndHold::Watch(QWidget* widget) {
    // Direct children only, or the watcher of a nested widget could be taken for this one's.
    if (auto* existing = widget->findChild<TapAndHold*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new TapAndHold(widget);
}

TapAndHold::TapAndHold(QWidget* widget) : QObject(widget), m_widget(widget) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kHoldMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { emit held(m_pressPos); });
    widget->installEventFilter(this);
}

void TapAndHold::EmitLater(const QPoint& pos) {
    // Queued, so the widget's own press handling runs first.
    QMetaObject::invokeMethod(
        this, [this, pos] { emit held(pos); }, Qt::QueuedConnection);
}

bool TapAndHold::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint pos = mouse->position().toPoint();
            if (mouse->button() == Qt::RightButton) {
                // A right press during a left hold cancels it, so the two do not both report.
                m_timer.stop();
                EmitLater(pos);
            } else if (mouse->button() == Qt::LeftButton) {
                m_pressPos = pos;
                m_timer.start();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint moved = mouse->position().toPoint() - m_pressPos;
            // Small jitter is allowed: 3 pixels across and 4 down count as 7 against Qt's drag
            // distance.
            if (m_timer.isActive() && moved.manhattanLength() > QApplication::startDragDistance())
                m_timer.stop();
            break;
        }
        case QEvent::MouseButtonRelease:
        // Qt delivers the second press of a double click as this event, so it starts no hold.
        case QEvent::MouseButtonDblClick:
        case QEvent::Hide:
        case QEvent::FocusOut:
            m_timer.stop();
            break;
        case QEvent::ContextMenu: {
            // A right press has already been reported; the keyboard's menu key has not. Either way the
            // widget's own context menu must not appear on top of ours.
            auto* menu = static_cast<QContextMenuEvent*>(event);
            if (menu->reason() != QContextMenuEvent::Mouse) EmitLater(menu->pos());
            return true;
        }
        default:
            break;
    }
    return false;
}

}  // namespace ui
