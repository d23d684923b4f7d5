/*
 * Shows named records in a list within a modal dialog and turns the list's selected index into a
 * record identifier. Items may arrive before or after initialisation: SetItems recomputes a list
 * that is already initialised, and OnInitDialog does it for items that came earlier.
 */
#include "controls/PickListDlg.h"

#include "WindowStyles.h"

CPickListDlg::CPickListDlg(QWidget* parent) : CBaseDlg(parent) {}

void CPickListDlg::SetItems(const std::vector<NameItem>& items) {
    m_list.Items().insert(m_list.Items().end(), items.begin(), items.end());
    if (IsInitialised()) m_list.Recompute();
}

DWORD CPickListDlg::GetSelectedID() const {
    const int selected = m_list.GetSelected();
    // The upper bound matters because the owner can also change the items through GetList(), apart
    // from the selection.
    if (selected < 0 || selected >= static_cast<int>(m_list.Items().size())) return kAllBits;
    return m_list.Items()[static_cast<std::size_t>(selected)].RecordID;
}

void CPickListDlg::CreateControls() {
    m_list.Create(WS_VISIBLE, QRect(), this, kIdList);
    m_list.SetListener(this);
    // A pick list offers nothing on tap-and-hold.
    m_list.SetContextMenuEnabled(FALSE);
}

BOOL CPickListDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    if (!m_list.Items().empty()) m_list.Recompute();
    return TRUE;
}

// With a widget 300 high and cy 274, the list's bottom margin is 26.
void CPickListDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    // From the strip's bottom to the client area's bottom (the command bar lies below it).
    m_list.SetLayoutMargins(GetHeaderHeight(), height() - cy, 0, 0);
    m_list.FitToParent();
}

void CPickListDlg::OnItemActivate(int index, int) {
    if (index < 0) return;
    OnOK();
}
