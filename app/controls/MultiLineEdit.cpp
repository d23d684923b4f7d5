/*
 * Extends QPlainTextEdit with a length limit and a tap-and-hold clipboard menu. Typing, pasting
 * and SetText all change the document, whose contentsChange signal leads to EnforceLimit. Menu
 * choices come back through OnCommand, and focus changes are passed to the listener when one is
 * set.
 */
#include "controls/MultiLineEdit.h"

#include <QTextBlock>
#include <QTextCursor>

#include "controls/ClipboardMenu.h"
#include "ControlId.h"
#include "InputPanel.h"
#include "QtText.h"
#include "TapAndHold.h"
#include "WindowStyles.h"

CMultiLineEdit::CMultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    // Taps land on the viewport, not on the edit itself.
    connect(ui::TapAndHold::Watch(viewport()), &ui::TapAndHold::held, this, [this](const QPoint& pos) {
        // A read-only edit still gets the menu, but with the paste argument false.
        PopupClipboardMenu(this, viewport()->mapToGlobal(pos), textCursor().hasSelection(),
                           !isReadOnly() && ClipboardHasText(), [this](int id) { OnCommand(id); });
    });
    // Trimming inside EnforceLimit raises this signal again; the nested call finds no excess and
    // returns, so the recursion ends there.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { EnforceLimit(position, added); });
}

BOOL CMultiLineEdit::Create(DWORD style, const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    ui::SetControlId(this, id, "edit");
    setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setReadOnly((style & ES_READONLY) != 0);
    ui::ApplyWindowStyle(this, style, rect);
    return TRUE;
}

int CMultiLineEdit::GetDlgCtrlID() const {
    return ui::GetControlId(this);
}

void CMultiLineEdit::SetLimitText(int count) {
    m_limit = count;
    // Treats the whole existing text as just added, so a lower limit cuts it from the end.
    EnforceLimit(0, document()->characterCount());
}

void CMultiLineEdit::SetText(const CString& text) {
    setPlainText(ui::ToQString(text));
}

void CMultiLineEdit::EnforceLimit(int position, int added) {
    if (m_limit <= 0) return;
    // The document counts one closing paragraph separator beyond the text.
    const int excess = document()->characterCount() - 1 - m_limit;
    if (excess <= 0) return;
    // Cut the end of what was just added, so the caret stays where the user typed.
    const int end = qMin(position + added, document()->characterCount() - 1);
    QTextCursor cursor(document());
    // With a limit of 10, pasting 5 characters at position 3 into 8 gives 13: excess is 3 and end
    // is 8, so positions 5 to 7 go and the first two pasted characters stay. qMax keeps the start
    // from going negative when the excess is larger than end.
    cursor.setPosition(qMax(0, end - excess));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void CMultiLineEdit::OnCommand(int id) {
    switch (id) {
        case kCmdCopy:
            copy();
            break;
        case kCmdCut:
            cut();
            break;
        case kCmdPaste:
            paste();
            break;
        default:
            break;
    }
}

void CMultiLineEdit::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (m_listener) m_listener->OnEditSetFocus(GetDlgCtrlID());
    if (m_raiseInputPanel) ui::RaiseInputPanel(true);
}

void CMultiLineEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (m_listener) m_listener->OnEditKillFocus(GetDlgCtrlID());
}

CString TextOf(const CMultiLineEdit& edit) {
    return ui::FromQString(edit.toPlainText());
}
