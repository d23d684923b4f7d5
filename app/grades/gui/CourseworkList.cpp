/*
 * Paints a list that mixes course headers with two-line coursework rows, and answers clicks on it.
 * DrawRow handles one row per call and branches on its type; a coursework row gets a background
 * chosen by its shade index, then its name, progress bar, score and due date. Painting and
 * clicking read the same row array, which the owner fills through GetRows. One shared test decides
 * which scores are marked, so the marker is drawn and reacts to clicks on the same rows.
 */
#include "grades/gui/CourseworkList.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "common/AppState.h"
#include "common/Clock.h"
#include "Color.h"
#include "Fonts.h"
#include "shell/MainListModel.h"
#include "QtText.h"
#include "common/ProgramResources.h"
#include "UiMessageBox.h"

namespace {

constexpr COLORREF kProgressGreen = RGB(0, 182, 64);
constexpr COLORREF kMarkedRed = RGB(255, 0, 0);

bool IsMarked(const CourseworkScore& score) {
    return score.Kind == ScoreKind::Predicted || score.Kind == ScoreKind::WhatIf;
}

}  // namespace

CCourseworkList::CCourseworkList(QWidget* parent) : COwnerDrawList(parent) {
    m_boldFont = ui::MakeFont(u"Tahoma Bold", 8);
    m_boldFont.setPointSizeF(8.5);
    m_headerFont = ui::MakeFont(u"Arial", 14);
    m_marker.LoadFromResource(kMarkerImage, u"IMAGE");
}

// Walks back to the row just below the nearest header and returns the distance. With a header at
// 3, row 5 steps to 4, meets the header and gives 5 - 4 = 1; with no header above, the walk ends
// at 0 and the result is the index itself.
int CCourseworkList::GetShadeIndex(int index) const {
    int first = index;
    while (first > 0 && m_rows[static_cast<std::size_t>(first - 1)].RowType != CMainListRow::kCourseHeader)
        --first;
    return index - first;
}

void CCourseworkList::DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
    const CMainListRow& row = m_rows[static_cast<std::size_t>(index)];
    if (row.RowType == CMainListRow::kCourseHeader)
        DrawHeaderRow(painter, row, rect);
    else
        DrawCourseworkRow(painter, index, selected, rect);
}

void CCourseworkList::DrawHeaderRow(QPainter& painter, const CMainListRow& row, const QRect& rect) {
    painter.fillRect(rect, Qt::white);
    painter.save();
    painter.setFont(m_headerFont);
    painter.setPen(Qt::black);
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ui::ToQString(row.CourseName));
    painter.restore();
}

void CCourseworkList::DrawProgressBar(QPainter& painter, WORD completed, const QRect& box) {
    painter.save();
    painter.setPen(Qt::black);
    // QPainter strokes an outline one pixel wider and taller than its rectangle, so the size is
    // cut by one to keep the border within the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    const QRect inside = box.adjusted(1, 1, -1, -1);
    painter.fillRect(inside, Qt::white);
    // Only the fill is capped at 100: a value of 150 fills the whole inside, while the text still
    // reads 150%. At 50 with an inside width of 80, 40 pixels turn green.
    const int filled = static_cast<int>(std::min<WORD>(completed, 100) * 0.01 * inside.width());
    painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()),
                     ui::ColorFromRef(kProgressGreen));
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("%1%").arg(completed));
    painter.restore();
}

void CCourseworkList::DrawCourseworkRow(QPainter& painter, int index, bool selected, const QRect& rowRect) {
    const MainListItem& item = m_rows[static_cast<std::size_t>(index)].Item;
    FillRow(painter, GetShadeIndex(index), selected, rowRect);
    const QRect rect = rowRect.adjusted(2, 2, -2, -2);
    const int half = rect.top() + rect.height() / 2;

    const QRect nameRect(rect.left() + (m_allCourses ? 4 : 0), rect.top(), rect.width() * 2 / 3,
                         rect.height() / 2);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ui::ToQString(item.Name));

    DrawProgressBar(painter, item.Completed,
                    QRect(QPoint(rect.left(), half), QPoint(rect.right() / 3, rect.bottom())));

    const bool marked = IsMarked(item.Score);
    // Save and restore confine the bold red to the score, so the due date starts again from the
    // row's own font and colour.
    painter.save();
    if (marked) {
        painter.setFont(m_boldFont);
        painter.setPen(ui::ColorFromRef(kMarkedRed));
    }
    painter.drawText(rect, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                     ui::ToQString(FormatRowScore(item)));
    painter.restore();
    if (marked && m_marker.IsLoaded()) {
        const int y = rowRect.top() + (rowRect.height() - m_marker.GetHeight()) / 2;
        // QRect::right() is the last pixel inside the row, hence the + 1. With right() at 239 the
        // marker starts at 175, while mousePressEvent accepts clicks from 167 on, 8 pixels further
        // left.
        m_marker.DrawTransparent(painter, rowRect.right() + 1 - 65, y, -1, -1, RGB(255, 255, 255));
    }

    painter.save();
    // Red does not read on the selection colour: a selected overdue date keeps the row's text colour and
    // stands out in bold instead.
    if (IsRowOverdue(item, ClockNow())) {
        if (selected)
            painter.setFont(m_boldFont);
        else
            painter.setPen(ui::ColorFromRef(kMarkedRed));
    }
    painter.drawText(rect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     ui::ToQString(FormatRowDueDate(item.DueDate)));
    painter.restore();
}

void CCourseworkList::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int index = HitTest(point);
    const CMainListRow* row = index >= 0 ? &m_rows[static_cast<std::size_t>(index)] : nullptr;
    const bool coursework = row && row->RowType == CMainListRow::kCoursework;
    // Only coursework rows offer the owner's row menu.
    SetContextMenuEnabled(coursework ? TRUE : FALSE);
    if (coursework && event->button() == Qt::LeftButton && IsMarked(row->Item.Score) &&
        point.x() > GetRowRect(index).right() - kMarkerAreaWidth) {
        ui::MessageBox::Show(this, LoadResString(kIdsMarkerMessage), g_appTitle, kMbOk);
    }
    // The base handler runs last, so the menu setting already matches the pressed row when it
    // starts.
    COwnerDrawList::mousePressEvent(event);
}
