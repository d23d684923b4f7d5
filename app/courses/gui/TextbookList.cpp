/*
 * Paints textbook rows and edits one textbook through three labelled fields. The list reads its
 * vector by row index and checks that index before each access, so a row that is gone draws
 * nothing. The editor works on its own copy of an item: Begin shows the copy in the fields, and
 * Commit reads them back into it and returns its address.
 */
#include "courses/gui/TextbookList.h"

#include <QPainter>

#include "QtText.h"
#include "WindowStyles.h"
#include "common/ProgramResources.h"

// A cost of 12.5 gives "$12.50"; an index outside the vector gives an empty string.
CString CTextbookList::GetCostText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return {};
    return CString::FormatText(u"$%.2f", m_items[static_cast<std::size_t>(index)].Cost);
}

void CTextbookList::DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    const TextbookItem& item = m_items[static_cast<std::size_t>(index)];
    // Paired with restore below, so painter settings changed for this row do not carry over to the
    // next. FillRow runs first because the texts go on top of it.
    painter.save();
    FillRow(painter, index, selected, rect);
    const QRect inset = rect.adjusted(2, 2, 0, -2);
    painter.drawText(inset, Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop, ui::ToQString(item.Name));
    painter.drawText(inset, Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignBottom, ui::ToQString(item.Author));
    painter.drawText(inset, Qt::TextSingleLine | Qt::AlignRight | Qt::AlignVCenter,
                     ui::ToQString(GetCostText(index)));
    painter.restore();
}

void CTextbookEditor::CreateFields() {
    const unsigned labels[] = {kIdsCourseNameLabel, kIdsAuthorLabel, kIdsCostLabel};
    for (int i = 0; i < 3; ++i)
        m_labels[i].Create(LoadResString(labels[i]), WS_VISIBLE | SS_RIGHT, QRect(), this, 20 + i);
    m_name.Create(WS_VISIBLE | WS_BORDER, QRect(), this, kNameId);
    m_name.setMaxLength(25);
    m_author.Create(WS_VISIBLE | WS_BORDER, QRect(), this, kAuthorId);
    m_author.setMaxLength(50);
    m_cost.Create(WS_VISIBLE | WS_BORDER, QRect(), this, kCostId);
    m_cost.SetMode(CNumericEdit::kModeDecimal);
    m_name.setObjectName(QStringLiteral("bookName"));
    m_author.setObjectName(QStringLiteral("bookAuthor"));
    m_cost.setObjectName(QStringLiteral("bookCost"));
}

void CTextbookEditor::LayoutFields(int width, int) {
    // The label column is the double just below 0.4 of the width, as the handheld computed it.
    const int labelWidth = static_cast<int>(width * 0.39999999999999997);
    // Same order as the labels in CreateFields, since index i pairs label and field.
    CNumericEdit* fields[] = {&m_name, &m_author, &m_cost};
    for (int i = 0; i < 3; ++i) {
        // Tops are 5, 30 and 55, so the last row ends at 75, the ContentHeight. At width 240 the
        // label column is 95, not 96, and the field gets 140.
        m_labels[i].setGeometry(0, 5 + 25 * i, labelWidth, 20);
        fields[i]->setGeometry(labelWidth, 5 + 25 * i, width - labelWidth - 5, 20);
    }
}

void CTextbookEditor::Begin() {
    m_name.setText(ui::ToQString(m_item.Name));
    m_author.setText(ui::ToQString(m_item.Author));
    ShowNumber(m_cost, m_item.Cost, TRUE);
    m_name.setFocus();
}

void* CTextbookEditor::Commit() {
    // An empty cost is no cost, not the -999 an empty number field reads as.
    m_item.Cost = TextOf(m_cost).IsEmpty() ? 0.0 : ReadNumber(m_cost);
    m_item.Author = TextOf(m_author);
    m_item.Name = TextOf(m_name);
    return &m_item;
}
