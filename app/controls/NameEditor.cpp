/*
 * Edits the text of one NameItem: Begin copies the held item's text into the edit, and Commit
 * writes the edit's text back and hands out the item.
 */
#include "controls/NameEditor.h"

#include <climits>

#include "QtText.h"
#include "WindowStyles.h"

CNameEditor::CNameEditor(QWidget* parent) : CInlineEditor(parent) {}

BOOL CNameEditor::Create(QWidget* parent, const QRect& rect, int editorId, const CString& label) {
    // CreateFields reads this for the label, so it is set before the base class creates anything.
    m_labelText = label;
    return CInlineEditor::Create(parent, rect, editorId);
}

void CNameEditor::CreateFields() {
    m_label.Create(m_labelText, WS_VISIBLE | SS_RIGHT, QRect(), this, 11);
    m_label.setObjectName(QStringLiteral("nameLabel"));
    m_text.Create(WS_VISIBLE | WS_BORDER, QRect(), this, kTextId);
    m_text.setObjectName(QStringLiteral("nameText"));
    m_text.SetMode(CNumericEdit::kModeText);
    // No length limit: a QLineEdit holds 32767 characters unless told otherwise.
    m_text.setMaxLength(INT_MAX);
}

void CNameEditor::LayoutFields(int width, int) {
    m_label.setGeometry(0, 10, width / 2, 20);
    // An odd spare pixel goes to the edit: width 101 gives the label 50 and the edit 101 - 50 - 5
    // = 46.
    m_text.setGeometry(width / 2, 10, width - width / 2 - 5, 20);
}

void CNameEditor::Begin() {
    m_text.setText(ui::ToQString(m_item.Text));
    m_text.setFocus();
    m_text.selectAll();
}

void* CNameEditor::Commit() {
    m_item.Text = TextOf(m_text);
    return &m_item;
}
