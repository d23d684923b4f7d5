/*
 * Wraps QComboBox in calls that check an index before using it, and passes the user's choices to a
 * listener.
 */
#include "controls/NotifyComboBox.h"

#include "ControlId.h"
#include "QtText.h"
#include "WindowStyles.h"

CNotifyComboBox::CNotifyComboBox(QWidget* parent) : QComboBox(parent) {
    // activated also fires when the user picks the entry that is already selected, so the listener
    // may be told of an unchanged index.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_listener) m_listener->OnComboSelChange(index, GetDlgCtrlID());
    });
}

BOOL CNotifyComboBox::Create(DWORD style, const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    ui::SetControlId(this, id, "combo");
    // The kind is a two-bit number, so both bits are compared; the drop-down list kind shares a
    // bit with CBS_DROPDOWN.
    setEditable((style & 0x3) == CBS_DROPDOWN);
    ui::ApplyWindowStyle(this, style, rect);
    return TRUE;
}

int CNotifyComboBox::GetDlgCtrlID() const {
    return ui::GetControlId(this);
}

int CNotifyComboBox::AddString(const CString& text) {
    addItem(ui::ToQString(text));
    return count() - 1;
}

int CNotifyComboBox::InsertString(int index, const CString& text) {
    // An index equal to count() is a valid place at the end; with 3 entries, 7 also becomes 3.
    if (index < 0 || index > count()) index = count();
    insertItem(index, ui::ToQString(text));
    return index;
}

int CNotifyComboBox::SetCurSel(int index) {
    if (index < -1 || index >= count()) {
        // A bad index clears the selection rather than keeping the old one.
        setCurrentIndex(-1);
        return -1;
    }
    setCurrentIndex(index);
    return index;
}

CString CNotifyComboBox::GetLBText(int index) const {
    if (index < 0 || index >= count()) return {};
    return ui::FromQString(itemText(index));
}

void CNotifyComboBox::SetItemData(int index, DWORD data) {
    if (index < 0 || index >= count()) return;
    setItemData(index, QVariant::fromValue(static_cast<quint32>(data)));
}

DWORD CNotifyComboBox::GetItemData(int index) const {
    if (index < 0 || index >= count()) return 0;
    // An entry without data holds an invalid QVariant, which converts to 0.
    return itemData(index).value<quint32>();
}

int CNotifyComboBox::FindStringExact(const CString& text) const {
    for (int i = 0; i < count(); ++i) {
        if (ui::FromQString(itemText(i)).CompareNoCase(text) == 0) return i;
    }
    return -1;
}
