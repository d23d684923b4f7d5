#include "courses/gui/CourseOrderDlg.h"

#include <utility>

#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "controls/ColorLabel.h"
#include "controls/NameList.h"
#include "controls/NotifyButton.h"
#include "courses/CourseOrder.h"
#include "courses/gui/NameItems.h"

CCourseOrderDlg::CCourseOrderDlg(QWidget* parent) : CBaseDlg(parent) {
    setObjectName(QStringLiteral("courseOrderDlg"));
    SetTitle(LoadResString(kIdsCourseOrder));
    SetHelpTopic(u"CourseOrderDlg");
}

void CCourseOrderDlg::CreateControls() {
    const QRect empty;
    m_caption = new CColorLabel(this);
    m_caption->Create(LoadResString(kIdsCourseOrderHint), WS_VISIBLE | SS_LEFT, empty, this, 0);
    m_list = new CNameList(this);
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

BOOL CCourseOrderDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    m_list->Items() = ToNameItems(LoadCourseOrder());
    m_list->Recompute();
    return result;
}

void CCourseOrderDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int h = GetHeaderHeight();
    const int r = static_cast<int>(cx * 2.0 / 3.0 - 10);
    m_caption->setGeometry(5, h + 10, cx - 10, 15);
    // The list keeps clear of the command bar below the client area.
    m_list->SetLayoutMargins(h + 30, height() - cy, 5, width() - r);
    m_list->FitToParent();
    m_up->setGeometry(r + 5, h + 30, cx - r - 10, 25);
    m_down->setGeometry(r + 5, h + 65, cx - r - 10, 25);
}

void CCourseOrderDlg::OnSelChange(int index, BOOL, int) {
    const int last = static_cast<int>(m_list->Items().size()) - 1;
    m_up->setEnabled(index > 0);
    m_down->setEnabled(index >= 0 && index < last);
}

void CCourseOrderDlg::OnCommand(int id) {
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

void CCourseOrderDlg::Move(int delta) {
    const int from = m_list->GetSelected();
    const int to = from + delta;
    auto& items = m_list->Items();
    if (from < 0 || to < 0 || to >= static_cast<int>(items.size())) return;
    std::swap(items[static_cast<std::size_t>(from)], items[static_cast<std::size_t>(to)]);
    m_list->SetSelection(to, TRUE);
    m_list->Recompute();
}

void CCourseOrderDlg::OnOK() {
    if (!SaveCourseOrder(ToNamedRecords(m_list->Items()))) {
        ui::MessageBox::Show(this, LoadResString(kIdsChangesNotSaved), g_appTitle,
                             kMbOk | kMbIconExclamation);
        return;
    }
    CBaseDlg::OnOK();
}
