/*
 * Lets the user reorder the view tabs and tick the visible ones, on top of COrderListDlg.
 * CreateList makes the check list, OnInitDialog fills it from LoadTabOrder, and SaveRows passes it
 * to SaveTabOrder. The rows in m_list are the working copy, so moves and ticks are stored only
 * through SaveRows.
 */
#include "shell/gui/TabOrderDlg.h"

#include <utility>

#include "WindowStyles.h"
#include "common/ProgramResources.h"
#include "controls/CheckList.h"
#include "shell/TabOrder.h"

namespace {

COrderListDlg::Look TabOrderLook() {
    COrderListDlg::Look look;
    look.captionText = kIdsTabOrderHint;
    look.captionId = CTabOrderDlg::kIdExplanation;
    look.upId = CTabOrderDlg::kIdUp;
    look.downId = CTabOrderDlg::kIdDown;
    look.captionTop = 5;
    look.captionHeight = 20;
    look.listTop = 27;
    look.buttonGap = 3;
    look.repaintMoved = FALSE;
    return look;
}

}  // namespace

CTabOrderDlg::CTabOrderDlg(QWidget* parent) : COrderListDlg(parent, TabOrderLook()) {
    setObjectName(QStringLiteral("tabOrderDlg"));
    SetTitle(LoadResString(kIdsTabOrder));
    SetHelpTopic(u"TabOrderDlg");
}

COwnerDrawList* CTabOrderDlg::CreateList() {
    m_list = new CCheckList(this);
    m_list->Create(WS_VISIBLE | WS_BORDER, QRect(), this, kIdList);
    m_list->SetListener(this);
    m_list->SetContextMenuEnabled(FALSE);
    return m_list;
}

BOOL CTabOrderDlg::OnInitDialog() {
    const BOOL result = COrderListDlg::OnInitDialog();
    for (const TabOrderRow& row : LoadTabOrder())
        m_list->Rows().push_back({row.recordID, row.text, row.visible ? 1 : 0});
    // The rows were pushed straight into the vector, so the list is told to catch up once, after
    // the last.
    m_list->Recompute();
    return result;
}

int CTabOrderDlg::GetRowCount() const {
    return static_cast<int>(m_list->Rows().size());
}

// Swaps whole records, so id, text and tick move together. Both indexes must lie between 0 and
// GetRowCount() - 1.
void CTabOrderDlg::SwapRows(int a, int b) {
    auto& rows = m_list->Rows();
    std::swap(rows[static_cast<std::size_t>(a)], rows[static_cast<std::size_t>(b)]);
}

BOOL CTabOrderDlg::SaveRows() {
    TabOrderRows rows;
    for (const CheckListRow& row : m_list->Rows())
        rows.push_back({row.itemId, row.text, row.checked ? TRUE : FALSE});
    return SaveTabOrder(rows);
}
