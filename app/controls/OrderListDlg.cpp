/*
 * Lets the user put rows in order by moving the selected one up or down a place. A button click
 * reaches Move() through OnButtonClicked() and OnCommand(); Move() swaps the row data first and
 * then lets the selection follow. The list reports that change to OnSelChange(), which sets both
 * buttons for the new position. CreateControls() must run before OnSize() and OnSelChange(), since
 * both use the controls it makes.
 */
#include "controls/OrderListDlg.h"

#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "controls/ColorLabel.h"
#include "controls/NotifyButton.h"
#include "controls/OwnerDrawList.h"

COrderListDlg::COrderListDlg(QWidget* parent, const Look& look) : CBaseDlg(parent), m_look(look) {}

void COrderListDlg::CreateControls() {
    const QRect empty;
    m_caption = new CColorLabel(this);
    m_caption->Create(LoadResString(m_look.captionText), WS_VISIBLE | m_look.captionStyle, empty, this,
                      m_look.captionId);
    // The buttons do not exist yet, so CreateList() must not cause a selection report:
    // OnSelChange() uses both of them.
    m_orderList = CreateList();
    m_up = new CNotifyButton(this);
    m_up->Create(LoadResString(kIdsMoveUp), WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, empty, this,
                 m_look.upId);
    m_up->SetListener(this);
    m_down = new CNotifyButton(this);
    m_down->Create(LoadResString(kIdsMoveDown), WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, empty, this,
                   m_look.downId);
    m_down->SetListener(this);
}

void COrderListDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int h = GetHeaderHeight();
    // With cx 240 and buttonGap 10, right is 160 - 10 = 150; the buttons start at 160 and are 75
    // wide, ending at 235.
    const int right = static_cast<int>(cx * 2.0 / 3.0 - 10);
    const int top = h + m_look.listTop;
    const int buttonX = right + m_look.buttonGap;
    const int buttonWidth = cx - right - m_look.buttonGap - 5;
    m_caption->setGeometry(5, h + m_look.captionTop, cx - 10, m_look.captionHeight);
    // The list keeps clear of the command bar below the client area.
    m_orderList->SetLayoutMargins(top, height() - cy, 5, width() - right);
    m_orderList->FitToParent();
    m_up->setGeometry(buttonX, top, buttonWidth, 25);
    m_down->setGeometry(buttonX, top + 35, buttonWidth, 25);
}

void COrderListDlg::OnSelChange(int index, BOOL, int) {
    const int last = GetRowCount() - 1;
    m_up->setEnabled(index > 0);
    m_down->setEnabled(index >= 0 && index < last);
}

void COrderListDlg::OnCommand(int id) {
    if (id == m_look.upId)
        Move(-1);
    else if (id == m_look.downId)
        Move(1);
    else
        CBaseDlg::OnCommand(id);
}

void COrderListDlg::Move(int delta) {
    const int from = m_orderList->GetSelected();
    const int to = from + delta;
    // `from` needs its own test: with no selection, moving down gives -1 + 1 = 0, which would pass
    // as a row.
    if (from < 0 || to < 0 || to >= GetRowCount()) return;
    SwapRows(from, to);
    m_orderList->SetSelection(to, m_look.repaintMoved);
    // Repaints the whole list, so the swapped rows show even when repaintMoved is FALSE.
    m_orderList->Recompute();
}

void COrderListDlg::OnOK() {
    if (!SaveRows()) {
        ui::MessageBox::Show(this, LoadResString(kIdsChangesNotSaved), g_appTitle,
                             kMbOk | kMbIconExclamation);
        return;
    }
    CBaseDlg::OnOK();
}
