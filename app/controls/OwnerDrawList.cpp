/*
 * Keeps a window of whole rows over a longer list and turns mouse, wheel and keyboard input into
 * selection changes and listener calls. m_top and m_visibleRows define that window; painting, hit
 * testing and GetRowRect() all work from them. User scrolling goes through the scroll bar, whose
 * valueChanged signal brings m_top along in OnScroll(), while Recompute() resets both together.
 * Row data stays with the derived class, so Recompute() has to follow a change in the number of
 * rows; a resize runs it too.
 */
#include "controls/OwnerDrawList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include "Color.h"
#include "ControlId.h"
#include "TapAndHold.h"
#include "WindowStyles.h"

COwnerDrawList::COwnerDrawList(QWidget* parent)
    : QWidget(parent), m_scrollBar(new QScrollBar(Qt::Vertical, this)) {
    ui::SetControlId(m_scrollBar, 1, "listScrollBar");
    // On the white screens the style's light thumb all but vanishes in its groove: a mid grey thumb on a
    // light groove shows where the list stands.
    m_scrollBar->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: #e8e8e8; border: none; margin: 0px; }"
        "QScrollBar::handle:vertical { background: #8a8a8a; min-height: 16px; margin: 1px 2px; "
        "border-radius: 3px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    m_scrollBar->hide();
    m_scrollBar->setGeometry(QRect());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &COwnerDrawList::OnScroll);
    connect(ui::TapAndHold::Watch(this), &ui::TapAndHold::held, this, &COwnerDrawList::OnHeld);
}

BOOL COwnerDrawList::Create(DWORD style, const QRect& rect, QWidget* parent, int listId) {
    setParent(parent);
    m_listId = listId;
    ui::SetControlId(this, listId, "list");
    // Set before the style and rectangle are applied, because a resize runs Recompute(), which
    // measures the rows inside the frame.
    m_border = (style & WS_BORDER) != 0;
    ui::ApplyWindowStyle(this, style, rect);
    return TRUE;
}

void COwnerDrawList::SetLayoutMargins(int top, int bottom, int left, int right) {
    m_layoutTop = top;
    m_layoutBottom = bottom;
    m_layoutLeft = left;
    m_layoutRight = right;
}

QColor COwnerDrawList::RowShade(int index) {
    // The number holds red in its lowest byte, then green, then blue: 157 + 193 × 256 + 234 ×
    // 65536 = 15384989.
    static const QColor even = ui::ColorFromRef(15384989);
    static const QColor odd = ui::ColorFromRef(15587789);
    return index % 2 == 0 ? even : odd;
}

void COwnerDrawList::FillRow(QPainter& painter, int index, bool selected, const QRect& rect) const {
    painter.fillRect(rect, selected ? palette().brush(QPalette::Highlight) : QBrush(RowShade(index)));
    painter.setPen(selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
}

QRect COwnerDrawList::ClientRect() const {
    return m_border ? rect().adjusted(1, 1, -1, -1) : rect();
}

QRect COwnerDrawList::DrawingRect() const {
    QRect area = ClientRect();
    if (m_scrollShown) area.setRight(area.right() - GetScrollBarWidth());
    return area;
}

// A height of 100 with rows of 20 shows 5 rows; with 20 rows in all the bar then runs from 0 to
// 15, the top row at which the last row sits in the last line. A selection survives as long as
// there is at least one row.
void COwnerDrawList::Recompute() {
    m_top = 0;
    const int rowHeight = GetRowHeight();
    const int rowCount = GetRowCount();
    m_visibleRows = static_cast<short>(rowHeight > 0 ? ClientRect().height() / rowHeight : 0);
    m_scrollShown = m_visibleRows < rowCount;
    if (m_scrollShown) {
        // m_top is already 0 and a repaint follows below, so the bar's changes need not come back
        // through OnScroll().
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setRange(0, rowCount - m_visibleRows);
        m_scrollBar->setPageStep(qMax<int>(1, m_visibleRows));
        m_scrollBar->setSingleStep(1);
        m_scrollBar->setValue(0);
        m_scrollBar->show();
    } else {
        m_scrollBar->hide();
        // With fewer rows than lines, the loops over visible rows must stop at the last row
        // instead of asking DrawRow() for one that does not exist.
        if (m_visibleRows > rowCount) m_visibleRows = static_cast<short>(rowCount);
    }
    if (rowCount == 0 && m_selected != -1) {
        m_selected = -1;
        if (m_listener) m_listener->OnSelChange(-1, FALSE, m_listId);
    }
    update();
}

void COwnerDrawList::FitToParent() {
    QWidget* parent = parentWidget();
    const int rowHeight = GetRowHeight();
    if (!parent || rowHeight <= 0) return;
    const QRect area = parent->rect();
    const int left = area.left() + m_layoutLeft;
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 to get the edge.
    const int right = area.right() + 1 - m_layoutRight;
    const int available = qMax(0, area.bottom() + 1 - m_layoutTop - m_layoutBottom);
    // The integer division drops a partial row: 217 pixels with rows of 20 give 200. The 2 is the
    // frame's top and bottom line, which ClientRect() takes off again.
    const int height = available / rowHeight * rowHeight + (m_border ? 2 : 0);
    setGeometry(left, m_layoutTop, qMax(0, right - left), height);
}

int COwnerDrawList::HitTest(const QPoint& point) const {
    for (int i = 0; i < m_visibleRows; ++i) {
        if (GetRowRect(m_top + i).contains(point)) return m_top + i;
    }
    return -1;
}

QRect COwnerDrawList::GetRowRect(int index) const {
    // Also turns away -1, since m_top is never negative; callers can pass "no selection" and get
    // an empty rectangle.
    if (index < m_top || index >= m_top + m_visibleRows) return {};
    const QRect area = DrawingRect();
    const int rowHeight = GetRowHeight();
    return QRect(area.left(), area.top() + (index - m_top) * rowHeight, area.width(), rowHeight);
}

void COwnerDrawList::RepaintRow(int index) {
    // The focus frame moves with the selection, possibly from around all rows.
    if (hasFocus()) {
        update();
        return;
    }
    const QRect row = GetRowRect(index);
    if (!row.isEmpty()) update(row);
}

void COwnerDrawList::paintEvent(QPaintEvent*) {
    // One off-screen picture per paint, so rows never flicker while they are drawn.
    const QRect area = DrawingRect();
    if (area.width() <= 0 || area.height() <= 0) return;
    QPixmap buffer(area.size() * devicePixelRatioF());
    buffer.setDevicePixelRatio(devicePixelRatioF());
    buffer.fill(Qt::white);
    {
        QPainter painter(&buffer);
        painter.setFont(font());
        const int rowHeight = GetRowHeight();
        for (int i = 0; i < m_visibleRows; ++i) {
            const int index = m_top + i;
            // Rows are placed from the picture's own corner, not the widget's; drawing the picture
            // at area.topLeft() adds the frame's offset once for all of them.
            DrawRow(painter, index, index == m_selected, QRect(0, i * rowHeight, area.width(), rowHeight));
        }
    }
    QPainter painter(this);
    if (m_border) {
        painter.setPen(Qt::black);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so both shrink
        // by 1 to keep the frame inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.drawPixmap(area.topLeft(), buffer);
    if (hasFocus()) DrawFocus(painter);
}

void COwnerDrawList::DrawFocus(QPainter& painter) const {
    // The keyboard's place: a dotted frame around the selected row, or around the rows when none is.
    QRect frame = GetRowRect(m_selected);
    // A selected row that is scrolled out of view has an empty rectangle too, so the frame then
    // goes around all rows in the normal text colour.
    if (frame.isEmpty()) frame = DrawingRect();
    if (frame.isEmpty()) return;
    QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
    if (m_selected >= 0 && !GetRowRect(m_selected).isEmpty())
        pen.setColor(palette().color(QPalette::HighlightedText));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(1, 1, -2, -2));
}

void COwnerDrawList::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void COwnerDrawList::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void COwnerDrawList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect client = ClientRect();
    const int width = GetScrollBarWidth();
    // Placed even while hidden, so Recompute() only has to show it. For a width of 150 without a
    // frame it starts at 150 - 14 = 136.
    m_scrollBar->setGeometry(client.right() + 1 - width, client.top(), width, client.height());
    Recompute();
}

// The new row is stored before the listener is called, so GetSelected() already agrees with the
// report. Choosing the same row again reports nothing, and -1, from a tap beside the rows, clears
// the selection.
void COwnerDrawList::SelectByUser(int index, bool repaint) {
    const int old = m_selected;
    m_selected = static_cast<short>(index);
    if (old == index) return;
    if (repaint) {
        RepaintRow(old);
        RepaintRow(index);
    }
    if (m_listener) m_listener->OnSelChange(index, TRUE, m_listId);
}

void COwnerDrawList::mousePressEvent(QMouseEvent* event) {
    // Both buttons select: a right press is the desktop's tap-and-hold, which reports the new row.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        SelectByUser(HitTest(event->position().toPoint()), m_highlightTracking);
    QWidget::mousePressEvent(event);
}

void COwnerDrawList::mouseMoveEvent(QMouseEvent* event) {
    if (m_highlightTracking && (event->buttons() & Qt::LeftButton)) {
        // Dragging off the rows keeps the last row under the stylus selected.
        const int row = HitTest(event->position().toPoint());
        if (row >= 0 && row != m_selected) SelectByUser(row, true);
    }
    QWidget::mouseMoveEvent(event);
}

void COwnerDrawList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first tap has already selected the row, so m_selected is reported without a new hit
    // test; it is -1 after a tap on empty space. QWidget's handler then calls mousePressEvent(),
    // which reports nothing while the pointer is still on the selected row.
    if (event->button() == Qt::LeftButton && m_listener) m_listener->OnItemActivate(m_selected, m_listId);
    QWidget::mouseDoubleClickEvent(event);
}

void COwnerDrawList::OnHeld(const QPoint& pos) {
    if (!m_contextMenuEnabled || !m_listener) return;
    const QPoint global = mapToGlobal(pos);
    m_listener->OnContextMenu(m_selected, global.x(), global.y(), m_listId);
}

void COwnerDrawList::OnScroll(int position) {
    if (position == m_top) return;
    m_top = static_cast<short>(position);
    update();
}

void COwnerDrawList::wheelEvent(QWheelEvent* event) {
    if (!m_scrollShown) return QWidget::wheelEvent(event);
    const int steps = event->angleDelta().y() / 120;
    // Qt counts 120 for one notch of a common wheel, and one notch moves three rows. The bar keeps
    // the value within its range.
    m_scrollBar->setValue(m_scrollBar->value() - steps * 3);
    event->accept();
}

// Scrolls no further than needed. With five lines and m_top 0, row 5 gives 5 - 5 + 1 = 1, which
// puts it in the last line; a row above the window becomes the top one.
void COwnerDrawList::EnsureVisible(int index) {
    if (index < 0 || !m_scrollShown) return;
    if (index < m_top)
        m_scrollBar->setValue(index);
    else if (index >= m_top + m_visibleRows)
        m_scrollBar->setValue(index - m_visibleRows + 1);
}

int COwnerDrawList::KeyTarget(int key, int count) const {
    // One row less than a screenful, so a row of the old page stays in view: with five lines, Page
    // Down goes from row 2 to row 6.
    const int page = qMax(1, m_visibleRows - 1);
    switch (key) {
        case Qt::Key_Home:
            return 0;
        case Qt::Key_End:
            return count - 1;
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            // With nothing selected, moving up starts from the last row and moving down from the
            // first.
            if (m_selected < 0) return count - 1;
            return qMax(0, m_selected - (key == Qt::Key_Up ? 1 : page));
        default:
            if (m_selected < 0) return 0;
            return qMin(count - 1, m_selected + (key == Qt::Key_Down ? 1 : page));
    }
}

void COwnerDrawList::keyPressEvent(QKeyEvent* event) {
    // The desktop's keyboard does what the stylus does: move the selection, activate the row.
    const int count = GetRowCount();
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: {
            if (count == 0) break;
            const int next = KeyTarget(event->key(), count);
            // Scrolling comes first because RepaintRow() finds no rectangle for a row outside the
            // window, and the listener should see the row already in view.
            EnsureVisible(next);
            SelectByUser(next, true);
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_listener) m_listener->OnItemActivate(m_selected, m_listId);
            return;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

// Does not scroll to the row or check it against the row count. The early return also ends the
// recursion when a listener answers the report by selecting the same row.
void COwnerDrawList::SetSelection(int index, BOOL repaint) {
    if (index == m_selected) return;
    const int old = m_selected;
    m_selected = static_cast<short>(index);
    if (repaint) {
        RepaintRow(old);
        RepaintRow(index);
    }
    if (m_listener) m_listener->OnSelChange(index, FALSE, m_listId);
}
