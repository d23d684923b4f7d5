// A combo box that tells a listener when the user changes its selection.
#pragma once

#include <QComboBox>

#include "CString.h"
#include "controls/IComboListener.h"
#include "Types.h"

class CNotifyComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit CNotifyComboBox(QWidget* parent = nullptr);

    // Makes the box a child of `parent` with id `id` at `rect`. Style bits: WS_VISIBLE, WS_DISABLED;
    // CBS_DROPDOWN gives an editable box, any other kind a drop-down list. Always TRUE.
    BOOL Create(DWORD style, const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const;

    // Told of each selection the user makes (by mouse or keyboard), not of SetCurSel.
    void SetListener(IComboListener* listener) { m_listener = listener; }

    // The index of the new entry at the end.
    int AddString(const CString& text);
    // The index of the new entry at `index` (-1: at the end).
    int InsertString(int index, const CString& text);
    void ResetContent() { clear(); }
    int GetCount() const { return count(); }
    // The selected index, -1 for none.
    int GetCurSel() const { return currentIndex(); }
    // Selects `index` (-1: none) and returns it, or -1 when it is out of range.
    int SetCurSel(int index);
    // The text of entry `index`; empty when out of range.
    CString GetLBText(int index) const;
    // A word kept with each entry for the owner's use; 0 when never set or out of range.
    void SetItemData(int index, DWORD data);
    DWORD GetItemData(int index) const;
    // The index of the first entry whose text equals `text` ignoring case, or -1.
    int FindStringExact(const CString& text) const;

  private:
    IComboListener* m_listener = nullptr;
};
