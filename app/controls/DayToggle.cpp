/*
 * Taps and the space bar both flip the state through SetPressed, which schedules a repaint, and
 * paintEvent draws the frame, fill and text from the stored fields. The text and border come from
 * Create, so it runs before the toggle is shown.
 */
#include "controls/DayToggle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ControlId.h"
#include "QtText.h"
#include "WindowStyles.h"

CDayToggle::CDayToggle(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

BOOL CDayToggle::Create(const CString& text, DWORD style, const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    ui::SetControlId(this, id, "toggle");
    m_text = text;
    m_border = (style & WS_BORDER) != 0;
    ui::ApplyWindowStyle(this, style, rect);
    return TRUE;
}

int CDayToggle::GetDlgCtrlID() const {
    return ui::GetControlId(this);
}

void CDayToggle::SetText(const CString& text) {
    m_text = text;
    update();
}

void CDayToggle::SetPressed(int pressed) {
    // Reduces the argument to 0 or 1 first, so passing 5 to a toggle that is already on compares 1
    // with 1 and returns without a repaint.
    const int state = pressed ? 1 : 0;
    if (state == m_pressed) return;
    m_pressed = state;
    update();
}

QSize CDayToggle::sizeHint() const {
    const QSize text = fontMetrics().size(0, ui::ToQString(m_text));
    return text + QSize(8, 6);
}

void CDayToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect area = rect();
    if (m_border) {
        painter.setPen(Qt::black);
        // With a one-pixel pen drawRect reaches one pixel past the given size, so a 40 by 20
        // toggle passes 39 by 19 to keep its right and bottom edges visible.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        // Keeps the fill below from covering the frame.
        area.adjust(1, 1, -1, -1);
    }
    const bool on = m_pressed != 0;
    painter.fillRect(area, on ? palette().brush(QPalette::Highlight) : QBrush(Qt::white));
    painter.setPen(on ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, ui::ToQString(m_text));
}

void CDayToggle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    SetPressed(!m_pressed);
}

void CDayToggle::keyPressEvent(QKeyEvent* event) {
    // The keyboard's way of tapping it.
    if (event->key() == Qt::Key_Space)
        SetPressed(!m_pressed);
    else
        QWidget::keyPressEvent(event);
}
