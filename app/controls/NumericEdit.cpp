/*
 * Restricts a line edit to numbers by checking the whole resulting text, and adds a clipboard menu
 * on a hold. SetMode picks the validator, and CanPaste applies the same IsValidNumberText test in
 * advance to decide whether to offer Paste. A press stores the selection, a key press discards it,
 * and OnHeld puts it back before opening the menu, whose choice returns through OnCommand. The
 * free functions at the end convert between the edit's text and numbers.
 */
#include "controls/NumericEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QValidator>

#include <cmath>
#include <limits>

#include "controls/ClipboardMenu.h"
#include "ControlId.h"
#include "InputPanel.h"
#include "grades/GradeFormat.h"
#include "common/NumberText.h"
#include "QtText.h"
#include "TapAndHold.h"
#include "WindowStyles.h"

namespace {

// Judges every change of the text as a whole, so typing, pasting and dropping follow one rule.
class NumberValidator : public QValidator {
  public:
    NumberValidator(bool allowPoint, QObject* parent) : QValidator(parent), m_allowPoint(allowPoint) {}
    State validate(QString& input, int&) const override {
        // There is no Intermediate answer, and Invalid makes QLineEdit refuse the change.
        // Unfinished text such as "1." must therefore count as valid, or "1.5" could not be typed.
        return IsValidNumberText(ui::FromQString(input), m_allowPoint) ? Acceptable : Invalid;
    }

  private:
    bool m_allowPoint;
};

}  // namespace

CNumericEdit::CNumericEdit(QWidget* parent) : QLineEdit(parent) {
    connect(ui::TapAndHold::Watch(this), &ui::TapAndHold::held, this, &CNumericEdit::OnHeld);
}

BOOL CNumericEdit::Create(DWORD style, const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    ui::SetControlId(this, id, "edit");
    setFrame((style & WS_BORDER) != 0);
    if (style & ES_RIGHT)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (style & ES_CENTER)
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setReadOnly((style & ES_READONLY) != 0);
    if (style & ES_PASSWORD) setEchoMode(QLineEdit::Password);
    ui::ApplyWindowStyle(this, style, rect);
    return TRUE;
}

int CNumericEdit::GetDlgCtrlID() const {
    return ui::GetControlId(this);
}

void CNumericEdit::SetMode(int mode) {
    m_mode = mode;
    // setValidator does not delete the validator it replaces, so without this, switching modes
    // would pile them up as children of the edit.
    delete validator();
    setValidator(mode == kModeText ? nullptr : new NumberValidator(mode == kModeDecimal, this));
}

bool CNumericEdit::CanPaste() const {
    if (isReadOnly() || !ClipboardHasText()) return false;
    if (m_mode == kModeText) return true;
    const QString clip = QApplication::clipboard()->text();
    // Builds the text that Paste would leave: "1." with the caret at its end and "5." on the
    // clipboard gives "1.5.", which is refused.
    QString result = text();
    if (hasSelectedText())
        result.replace(selectionStart(), selectedText().size(), clip);
    else
        result.insert(cursorPosition(), clip);
    return IsValidNumberText(ui::FromQString(result), m_mode == kModeDecimal);
}

void CNumericEdit::OnCommand(int id) {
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

void CNumericEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (m_listener) m_listener->OnEditSetFocus(GetDlgCtrlID());
    if (m_raiseInputPanel) ui::RaiseInputPanel(true);
}

void CNumericEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (m_listener) m_listener->OnEditKillFocus(GetDlgCtrlID());
}

void CNumericEdit::mousePressEvent(QMouseEvent* event) {
    m_selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    // Without a selection the length is 0, which tells OnHeld to restore nothing.
    m_selLength = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    m_pressSelectionKept = true;
    QLineEdit::mousePressEvent(event);
}

void CNumericEdit::keyPressEvent(QKeyEvent* event) {
    // A key may change the text, so the stored start and length may no longer fit it.
    m_pressSelectionKept = false;
    QLineEdit::keyPressEvent(event);
}

void CNumericEdit::OnHeld(const QPoint& pos) {
    // Comes before hasSelectedText and CanPaste, as both look at the current selection.
    if (m_pressSelectionKept && m_selLength > 0) setSelection(m_selStart, m_selLength);
    m_pressSelectionKept = false;
    const bool hasSelection = hasSelectedText();
    PopupClipboardMenu(this, mapToGlobal(pos), hasSelection, CanPaste(), [this](int id) { OnCommand(id); });
}

double ReadNumber(const CNumericEdit& edit) {
    const CString text = TextOf(edit);
    return text.IsEmpty() ? kNoNumber : ParseNumberText(text);
}

int ReadWholeNumber(const CNumericEdit& edit) {
    const CString text = TextOf(edit);
    if (text.IsEmpty()) return kNoWholeNumber;
    // A long run of digits must not overflow the conversion.
    const double value = std::trunc(ParseNumberText(text));
    // Converting a double outside int's range is undefined in C++, so the limits are tested first:
    // 99999999999 gives 2147483647.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void ShowNumber(CNumericEdit& edit, double value, BOOL shortest) {
    // 2.5 becomes "2.5" when shortest is set and "2.500000" otherwise.
    edit.setText(ui::ToQString(shortest ? FormatNumber(value) : CString::FormatText(u"%f", value)));
}

void ShowWholeNumber(CNumericEdit& edit, int value) {
    edit.setText(ui::ToQString(CString::FormatText(u"%d", value)));
}

CString TextOf(const CNumericEdit& edit) {
    return ui::FromQString(edit.text());
}
