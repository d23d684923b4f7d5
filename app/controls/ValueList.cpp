/*
 * Paints a row in two parts, its text at the left and the result of GetValueText at the right.
 * That method chooses between the placeholder, the shortest number text and the owner's format.
 */
#include "controls/ValueList.h"

#include <QPainter>

#include "grades/GradeFormat.h"
#include "QtText.h"

CString CValueList::GetValueText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return {};
    const double value = m_rows[static_cast<std::size_t>(index)].value;
    // Compared before any formatting, so a row can't show a real value of -1.
    if (value == -1.0) return m_placeholder;
    if (m_format.IsEmpty()) return FormatNumber(value);
    try {
        // With the format "%.1f%%", 87.5 gives "87.5%".
        return CString::FormatText(m_format, value);
    } catch (const std::exception&) {
        // A format that does not take a number must not bring the list down.
        return FormatNumber(value);
    }
}

void CValueList::DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
    // The fill comes before the texts, which it would otherwise cover.
    FillRow(painter, index, selected, rect);
    const QRect inset = rect.adjusted(2, 2, -2, -2);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(inset, flags | Qt::AlignLeft,
                     ui::ToQString(m_rows[static_cast<std::size_t>(index)].text));
    painter.drawText(inset, flags | Qt::AlignRight, ui::ToQString(GetValueText(index)));
}
