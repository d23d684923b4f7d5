/*
 * Draws rows with a check box before the text and flips a box on a tap or on Space. Painting reads
 * the row vector, Flip changes it and repaints just that row. The base list does hit testing and
 * selection, and still receives each mouse press after a flip.
 */
#include "controls/CheckList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "QtText.h"

void CCheckList::DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
    FillRow(painter, index, selected, rect);
    const QPen textPen = painter.pen();
    const QRect inset = rect.adjusted(2, 2, 0, -2);
    const int side = inset.height();
    QRect box(inset.left(), inset.top(), side, side);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    // From here box is the inside of the frame, 14 x 14 in a row 20 high; the tick and the start
    // of the text are measured from it.
    box.adjust(1, 1, -1, -1);
    if (m_rows[static_cast<std::size_t>(index)].checked) {
        // Two strokes meeting below the box's centre.
        static const QPen checkPen(Qt::black, 2);
        painter.setPen(checkPen);
        const QPoint bottom(box.center().x() - 1, box.center().y() + box.height() / 4);
        painter.drawLine(QPoint(box.left() + 2, box.center().y()), bottom);
        painter.drawLine(bottom, QPoint(box.right() - 1, box.top() + 2));
    }
    painter.setPen(textPen);
    const QRect text(box.right() + 1 + 4 + 1, inset.top(), inset.right() - box.right() - 5, inset.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ui::ToQString(m_rows[static_cast<std::size_t>(index)].text));
}

// An index outside the rows is ignored, so callers pass on HitTest and GetSelected unchecked.
void CCheckList::Flip(int index) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
    CheckListRow& row = m_rows[static_cast<std::size_t>(index)];
    row.checked = row.checked ? 0 : 1;
    RepaintRow(index);
}

void CCheckList::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // The zone is 22 pixels wide: offset 21 still flips, offset 22, where the text starts, only
    // selects.
    if (event->button() == Qt::LeftButton && point.x() - DrawingRect().left() < kRowHeight + 2)
        Flip(HitTest(point));
    COwnerDrawList::mousePressEvent(event);
}

void CCheckList::keyPressEvent(QKeyEvent* event) {
    // Space is the keyboard's tap on the selected row's box.
    if (event->key() == Qt::Key_Space)
        Flip(GetSelected());
    else
        COwnerDrawList::keyPressEvent(event);
}
