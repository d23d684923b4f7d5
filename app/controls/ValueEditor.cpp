/*
 * Edits a copy of one row: Begin shows it in the fields, and Commit puts the number back and hands
 * out the row. The prompt text and the mode are kept in members because they can be set before
 * CreateFields has made the controls. ContentHeight and LayoutFields both ask PromptNeedsTwoLines,
 * so they reckon with the same number of prompt lines at the same width.
 */
#include "controls/ValueEditor.h"

#include <QFontMetrics>

#include "grades/GradeFormat.h"
#include "QtText.h"
#include "WindowStyles.h"

CValueEditor::CValueEditor(QWidget* parent) : CInlineEditor(parent) {}

BOOL CValueEditor::Create(QWidget* parent, const QRect& rect, int editorId, const CString& prompt) {
    // Stored before the base class creates the window, so that overrides called from there already
    // find the prompt.
    m_promptText = prompt;
    return CInlineEditor::Create(parent, rect, editorId);
}

void CValueEditor::SetEditMode(int mode) {
    m_mode = mode;
    m_number.SetMode(mode);
}

void CValueEditor::CreateFields() {
    m_prompt.Create(CString(), WS_VISIBLE | SS_CENTER, QRect(), this, 10);
    m_prompt.setObjectName(QStringLiteral("valuePrompt"));
    m_label.Create(CString(), WS_VISIBLE | SS_RIGHT | SS_CENTERIMAGE, QRect(), this, 11);
    m_label.setObjectName(QStringLiteral("valueLabel"));
    m_number.Create(WS_VISIBLE | WS_BORDER, QRect(), this, kNumberId);
    m_number.setObjectName(QStringLiteral("valueNumber"));
    m_number.SetMode(m_mode);
}

bool CValueEditor::PromptNeedsTwoLines(int width) const {
    // The 10 is the margin of 5 at either side that LayoutFields leaves: at width 200, a prompt
    // wider than 190 takes two lines.
    return m_prompt.fontMetrics().horizontalAdvance(ui::ToQString(m_promptText)) > width - 10;
}

int CValueEditor::ContentHeight() const {
    if (m_promptText.IsEmpty()) return 30;
    const int line = m_prompt.fontMetrics().height();
    return (PromptNeedsTwoLines(width()) ? 2 * line : line) + 40;
}

void CValueEditor::LayoutFields(int width, int) {
    int y = 0;
    if (!m_promptText.IsEmpty()) {
        const int line = m_prompt.fontMetrics().height();
        const int promptHeight = PromptNeedsTwoLines(width) ? 2 * line : line;
        m_prompt.setGeometry(5, 10, width - 10, promptHeight);
        y = 10 + promptHeight + 10;
    }
    m_prompt.setVisible(!m_promptText.IsEmpty());
    // At width 201 the label is 95 wide, and the number edit starts at 100 and is 96 wide, so the
    // odd pixel goes to the edit.
    m_label.setGeometry(0, y + 5, width / 2 - 5, 20);
    m_number.setGeometry(width / 2, y + 5, width - width / 2 - 5, 20);
}

void CValueEditor::Begin() {
    // The reverse of Commit: -1.0 appears as an empty edit, not as the text "-1".
    m_number.setText(m_item.value == -1.0 ? QString() : ui::ToQString(FormatNumber(m_item.value)));
    m_label.SetText(m_item.text);
    m_prompt.SetText(m_promptText);
    m_number.setFocus();
    m_number.selectAll();
}

void* CValueEditor::Commit() {
    // An empty edit means "no value", which rows keep as -1.0.
    m_item.value = TextOf(m_number).IsEmpty() ? -1.0 : ReadNumber(m_number);
    // Points into this editor, so the row is valid only while the editor lives and changes with
    // the next SetItem or Commit.
    return &m_item;
}
