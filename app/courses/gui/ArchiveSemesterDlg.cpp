/*
 * Lets the user pick courses to archive and name the semester they go into. OnInitDialog fills the
 * list and the name box once the controls exist, and OnOK copies the typed name to m_name only
 * after it passes the check. The ticks are not copied anywhere: GetCheckedCourses reads them from
 * the list control on each call, so the owner has to ask while the dialog object still exists.
 */
#include "courses/gui/ArchiveSemesterDlg.h"

#include <QLineEdit>

#include "QtText.h"
#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ProgramResources.h"
#include "controls/CheckList.h"
#include "controls/ColorLabel.h"
#include "controls/NotifyComboBox.h"
#include "courses/SemesterEdit.h"

CArchiveSemesterDlg::CArchiveSemesterDlg(QWidget* parent) : CBaseDlg(parent) {
    setObjectName(QStringLiteral("archiveSemesterDlg"));
    SetTitle(LoadResString(kIdsArchiveSemester));
    SetHelpTopic(u"ArchiveSemesterDlg");
}

void CArchiveSemesterDlg::CreateControls() {
    const QRect empty;
    m_nameLabel = new CColorLabel(this);
    m_nameLabel->Create(LoadResString(kIdsSemesterLabel), WS_VISIBLE | SS_RIGHT, empty, this, 0);
    m_nameBox = new CNotifyComboBox(this);
    m_nameBox->Create(WS_VISIBLE | CBS_DROPDOWN, empty, this, kIdName);
    m_listLabel = new CColorLabel(this);
    m_listLabel->Create(LoadResString(kIdsCoursesToMoveLabel), WS_VISIBLE | SS_CENTER, empty, this, 0);
    m_list = new CCheckList(this);
    m_list->Create(WS_VISIBLE | WS_BORDER, empty, this, kIdList);
}

BOOL CArchiveSemesterDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    for (const NamedRecord& course : LoadArchiveCandidates())
        m_list->Rows().push_back({course.id, course.text, 1});
    m_list->Recompute();
    const SemesterNameProposal proposal = ProposeSemesterNames(ClockNow());
    for (const CString& name : proposal.names) m_nameBox->AddString(name);
    // The index counts within proposal.names, so the names must already be in the box, in that
    // order.
    m_nameBox->SetCurSel(proposal.selected);
    return result;
}

void CArchiveSemesterDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int h = GetHeaderHeight();
    m_nameLabel->setGeometry(5, h + 5, cx / 2 - 5, 20);
    // Taking the width as what is left after cx / 2 keeps the right margin at 5 for odd widths
    // too: with cx = 241 the box starts at 120, is 116 wide and ends at 236.
    m_nameBox->setGeometry(cx / 2, h + 5, cx - 5 - cx / 2, 20);
    m_listLabel->setGeometry(5, h + 30, cx - 10, 20);
    m_list->SetLayoutMargins(h + 55, height() - cy + 5, 5, 5);
    m_list->FitToParent();
}

std::vector<DWORD> CArchiveSemesterDlg::GetCheckedCourses() const {
    std::vector<DWORD> courses;
    for (const CheckListRow& row : m_list->Rows())
        if (row.checked) courses.push_back(row.itemId);
    return courses;
}

void CArchiveSemesterDlg::OnOK() {
    CString name;
    // CheckSemesterName answers 0 for a usable name, otherwise the string ID of the message to
    // show. On a refusal m_name keeps its earlier value.
    if (const unsigned complaint = CheckSemesterName(ui::FromQString(m_nameBox->currentText()), &name)) {
        ui::MessageBox::Show(this, LoadResString(complaint), g_appTitle, kMbOk | kMbIconExclamation);
        m_nameBox->setFocus();
        return;
    }
    m_name = name;
    CBaseDlg::OnOK();
}
