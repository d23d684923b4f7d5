/*
 * Keeps the rows of the last refresh and paints them. QueryRefresh is the only place that replaces
 * m_rows and derives the height from them; PaintContents just draws that cache, so painting never
 * reads the table.
 */
#include "DueListItem.h"

#include <QPainter>

#include <fmt/printf.h>

#include "DateTime.h"
#include "QtText.h"

BOOL CDueListItem::QueryRefresh(today::TodayListItem* item) {
    std::vector<today::DueRow> rows =
        today::CollectDueRows(today::ReadTodaySettings(), datetime::DatePart(datetime::Now()));
    // Row by row in order, so a list that only swapped or repeated rows counts as changed too.
    BOOL refresh = rows != m_rows;
    if (refresh) {
        m_rows = std::move(rows);
        item->height = static_cast<DWORD>(kRowHeight * m_rows.size());
    }
    // No rows give 0 and one row gives 15, both raised to 20, which leaves room for the 20-high
    // "no rows" text; two rows keep their 30.
    if (item->height < kMinHeight) {
        item->height = kMinHeight;
        refresh = TRUE;
    }
    return refresh;
}

CString CDueListItem::DateHeading(double due) const {
    datetime::DateParts parts;
    if (!datetime::ToParts(due, &parts)) return CString();
    // The month names have consecutive ids, so December is 65069 + 11 = 65080.
    CString heading = LoadString(kJanuaryString + static_cast<unsigned>(parts.month - 1));
    heading += CString(fmt::sprintf(" %d", parts.day));
    heading += u':';
    return heading;
}

void CDueListItem::PaintContents(QPainter& painter) {
    const int width = m_hWnd ? m_hWnd->width() : 0;
    const int flags = Qt::TextSingleLine | Qt::AlignTop;
    painter.setPen(m_textColor);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(m_normalFont);
    if (m_rows.empty()) {
        painter.drawText(QRect(30, 0, std::max(0, width - 30), 20), flags | Qt::AlignLeft,
                         ui::ToQString(LoadString(kNoRowsString)));
        return;
    }
    double previousDay = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const today::DueRow& row = m_rows[i];
        const int top = kRowHeight * static_cast<int>(i);
        const double day = datetime::DatePart(row.due);
        // The test for the first row is needed because 0 is itself a valid day number, so
        // previousDay cannot mark "none yet".
        if (i == 0 || day != previousDay) {
            painter.setFont(m_boldFont);
            painter.drawText(QRect(30, top, 46, kRowHeight), flags | Qt::AlignRight,
                             ui::ToQString(DateHeading(row.due)));
            painter.setFont(m_normalFont);
        }
        previousDay = day;
        const CString text = row.name + CString(u" - ") + row.course;
        painter.drawText(QRect(80, top, std::max(0, width - 80), kRowHeight), flags | Qt::AlignLeft,
                         ui::ToQString(text));
    }
}
