#include "controls/NameList.h"

#include <QPainter>

#include "QtText.h"

void CNameList::DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    FillRow(painter, index, selected, rect);
    // Room at the left, top and bottom keeps the text off the row's edges; the right edge clips.
    const QRect inset = rect.adjusted(2, 2, 0, -2);
    // Qt::TextShowMnemonic is left out, so an "&" in a name is drawn as it is.
    painter.drawText(inset, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ui::ToQString(m_items[static_cast<std::size_t>(index)].Text));
    painter.restore();
}
