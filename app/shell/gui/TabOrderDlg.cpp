#include "shell/gui/TabOrderDlg.h"

#include <utility>

#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "controls/CheckList.h"
#include "controls/ColorLabel.h"
#include "controls/NotifyButton.h"
#include "shell/TabOrder.h"

CTabOrderDlg::CTabOrderDlg(QWidget* parent) : CBaseDlg(parent) {
    setObjectName(QStringLiteral("tabOrderDlg"));
    SetTitle(LoadResString(kIdsTabOrder));
    SetHelpTopic(u"TabOrderDlg");
}

void CTabOrderDlg::CreateControls() {
    const QRect empty;
    m_explanation = new CColorLabel(this);
    m_explanation->Create(LoadResString(kIdsTabOrderHint), WS_VISIBLE, empty, this, kIdExplanation);
    m_list = new CCheckList(this);
    m_list->Create(WS_VISIBLE | WS_BORDER, empty, this, kIdList);
    m_list->SetListener(this);
    m_list->SetContextMenuEnabled(FALSE);
    m_up = new CNotifyButton(this);
    m_up->Create(LoadResString(kIdsMoveUp), WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, empty, this, kIdUp);
    m_up->SetListener(this);
    m_down = new CNotifyButton(this);
    m_down->Create(LoadResString(kIdsMoveDown), WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, empty, this,
                   kIdDown);
    m_down->SetListener(this);
}

BOOL CTabOrderDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    for (const TabOrderRow& row : LoadTabOrder())
        m_list->Rows().push_back({row.recordID, row.text, row.visible ? 1 : 0});
    m_list->Recompute();
    return result;
}

void CTabOrderDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int h = GetHeaderHeight();
    const int right = static_cast<int>(cx * 2.0 / 3.0 - 10);
    m_explanation->setGeometry(5, h + 5, cx - 10, 20);
    // The list keeps clear of the command bar below the client area.
    m_list->SetLayoutMargins(h + 27, height() - cy, 5, width() - right);
    m_list->FitToParent();
    m_up->setGeometry(right + 3, h + 27, cx - right - 8, 25);
    m_down->setGeometry(right + 3, h + 62, cx - right - 8, 25);
}

void CTabOrderDlg::OnSelChange(int index, BOOL, int) {
    const int last = static_cast<int>(m_list->Rows().size()) - 1;
    m_up->setEnabled(index > 0);
    m_down->setEnabled(index >= 0 && index < last);
}

void CTabOrderDlg::OnCommand(int id) {
    switch (id) {
        case kIdUp:
            Move(-1);
            break;
        case kIdDown:
            Move(1);
            break;
        default:
            CBaseDlg::OnCommand(id);
            break;
    }
}

void CTabOrderDlg::Move(int delta) {
    const int from = m_list->GetSelected();
    const int to = from + delta;
    auto& rows = m_list->Rows();
    if (from < 0 || to < 0 || to >= static_cast<int>(rows.size())) return;
    std::swap(rows[static_cast<std::size_t>(from)], rows[static_cast<std::size_t>(to)]);
    m_list->SetSelection(to, FALSE);
    m_list->Recompute();
}

void CTabOrderDlg::OnOK() {
    TabOrderRows rows;
    for (const CheckListRow& row : m_list->Rows())
        rows.push_back({row.itemId, row.text, row.checked ? TRUE : FALSE});
    if (!SaveTabOrder(rows)) {
        ui::MessageBox::Show(this, LoadResString(kIdsChangesNotSaved), g_appTitle,
                             kMbOk | kMbIconExclamation);
        return;
    }
    CBaseDlg::OnOK();
}
