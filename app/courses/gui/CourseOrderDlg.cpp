/*
 * Lets the user reorder courses, with COrderListDlg supplying the common dialog and this class its
 * look, list and row operations. The rows are loaded as name items when the dialog opens and
 * swapped only in memory. SaveRows turns them back into named records and stores the order they
 * have then.
 */
#include "courses/gui/CourseOrderDlg.h"

#include <utility>

#include "WindowStyles.h"
#include "common/ProgramResources.h"
#include "controls/NameList.h"
#include "courses/CourseOrder.h"
#include "courses/gui/NameItems.h"

namespace {

COrderListDlg::Look CourseOrderLook() {
    COrderListDlg::Look look;
    look.captionText = kIdsCourseOrderHint;
    look.captionStyle = SS_LEFT;
    look.upId = CCourseOrderDlg::kIdUp;
    look.downId = CCourseOrderDlg::kIdDown;
    look.captionTop = 10;
    look.captionHeight = 15;
    look.listTop = 30;
    look.buttonGap = 5;
    look.repaintMoved = TRUE;
    return look;
}

}  // namespace

CCourseOrderDlg::CCourseOrderDlg(QWidget* parent) : COrderListDlg(parent, CourseOrderLook()) {
    setObjectName(QStringLiteral("courseOrderDlg"));
    SetTitle(LoadResString(kIdsCourseOrder));
    SetHelpTopic(u"CourseOrderDlg");
}

COwnerDrawList* CCourseOrderDlg::CreateList() {
    m_list = new CNameList(this);
    m_list->Create(WS_VISIBLE | WS_BORDER, QRect(), this, kIdList);
    m_list->SetListener(this);
    m_list->SetContextMenuEnabled(FALSE);
    return m_list;
}

BOOL CCourseOrderDlg::OnInitDialog() {
    // The base call has to come first: m_list is null until CreateList has run, and the next line
    // uses it.
    const BOOL result = COrderListDlg::OnInitDialog();
    m_list->Items() = ToNameItems(LoadCourseOrder());
    m_list->Recompute();
    return result;
}

int CCourseOrderDlg::GetRowCount() const {
    return static_cast<int>(m_list->Items().size());
}

void CCourseOrderDlg::SwapRows(int a, int b) {
    auto& items = m_list->Items();
    std::swap(items[static_cast<std::size_t>(a)], items[static_cast<std::size_t>(b)]);
}

// The result of the write is passed back to the base class.
BOOL CCourseOrderDlg::SaveRows() {
    return SaveCourseOrder(ToNamedRecords(m_list->Items()));
}
