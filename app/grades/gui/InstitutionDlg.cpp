/*
 * Lets the user pick a grade scale, edit its grades and enter totals from earlier studies, all on
 * an in-memory copy that is saved on OK. OnInitDialog loads that copy into m_edit, and ShowScale
 * puts one of its scales into the list. From then on the list's rows hold the current grades, so
 * StoreShown has to copy them back before another scale is shown or the data is saved. Adding and
 * editing go through m_editor, which answers with OnEditDone or OnEditCancel while the other
 * controls are disabled.
 */
#include "grades/gui/InstitutionDlg.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

#include <algorithm>

#include "ControlId.h"
#include "QtText.h"
#include "WindowStyles.h"
#include "common/NumberText.h"
#include "common/ProgramResources.h"
#include "controls/ColorLabel.h"
#include "controls/NotifyButton.h"
#include "controls/NotifyComboBox.h"
#include "controls/NumericEdit.h"
#include "controls/ValueList.h"
#include "grades/gui/GradeEditor.h"

namespace {

// These labels share the id -1, so a label that must be found by id, such as m_pastValue, is
// created separately. The empty rectangle is replaced in OnSize.
CColorLabel* MakeLabel(QWidget* parent, unsigned textId, DWORD style) {
    auto* label = new CColorLabel(parent);
    label->Create(LoadResString(textId), WS_VISIBLE | style, QRect(), parent, -1);
    return label;
}

CNumericEdit* MakeNumber(QWidget* parent, int id, IEditListener* listener) {
    auto* edit = new CNumericEdit(parent);
    edit->Create(WS_VISIBLE | WS_BORDER, QRect(), parent, id);
    edit->SetMode(CNumericEdit::kModeDecimal);
    edit->SetListener(listener);
    return edit;
}

}  // namespace

CInstitutionDlg::CInstitutionDlg(QWidget* parent, std::filesystem::path scaleFile)
    : CBaseDlg(parent), m_scaleFile(std::move(scaleFile)) {
    SetHelpTopic(u"InstitutionDlg");
    SetTitle(LoadResString(kIdsGradeScale));
}

void CInstitutionDlg::CreateControls() {
    m_tabs = new QTabBar(this);
    ui::SetControlId(m_tabs, kIdTabs);
    m_tabs->addTab(ui::ToQString(LoadResString(kIdsScalePage)));
    m_tabs->addTab(ui::ToQString(LoadResString(kIdsGpaLabel)));

    m_scaleLabel = MakeLabel(this, kIdsScaleLabel, SS_RIGHT | SS_CENTERIMAGE);
    m_scaleBox = new CNotifyComboBox(this);
    m_scaleBox->Create(WS_VISIBLE, QRect(), this, kIdScale);
    m_scaleBox->SetListener(this);
    m_heading = MakeLabel(this, kIdsScaleGradesHint, 0);
    m_list = new CValueList(this);
    m_list->Create(WS_VISIBLE | WS_BORDER, QRect(), this, kIdList);
    m_list->SetListener(this);
    m_editor = new CGradeEditor(this);
    m_editor->Create(this, QRect(), kIdEditor);
    m_editor->SetListener(this);

    m_weightByHours = new CNotifyButton(this);
    m_weightByHours->Create(LoadResString(kIdsWeightByHours), WS_VISIBLE | BS_AUTOCHECKBOX, QRect(), this,
                            kIdWeightByHours);
    m_hoursLabel = MakeLabel(this, kIdsPastHoursLabel, SS_CENTERIMAGE);
    m_hours = MakeNumber(this, kIdPastHours, this);
    m_pointsLabel = MakeLabel(this, kIdsPastGradePointsLabel, SS_CENTERIMAGE);
    m_points = MakeNumber(this, kIdPastPoints, this);
    m_pastLabel = MakeLabel(this, kIdsPastGpaLabel, SS_CENTERIMAGE);
    m_pastValue = new CColorLabel(this);
    m_pastValue->Create(CString(), WS_VISIBLE | SS_CENTERIMAGE, QRect(), this, kIdPastAverage);
    // Connected last: adding the first tab already reports a change, before the pages exist.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int page) { ShowPage(page); });
}

BOOL CInstitutionDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    m_edit = LoadInstitution(m_scaleFile);
    // Names are added in vector order, so a combo index is also an index into m_edit.scales.
    // ShowScale(0) below indexes without a check and needs at least one scale.
    for (const GradeScale& scale : m_edit.scales) m_scaleBox->AddString(scale.name);
    m_scaleBox->SetCurSel(0);
    ShowScale(0);
    m_weightByHours->SetCheck(m_edit.showWithHours ? 1 : 0);
    ShowNumber(*m_hours, m_edit.pastHours, TRUE);
    ShowNumber(*m_points, m_edit.pastPoints, TRUE);
    UpdatePastAverage();
    ShowPage(0);
    return result;
}

void CInstitutionDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int m = m_margin, r = m_rowHeight;
    int y = GetHeaderHeight();
    m_tabs->setGeometry(0, y, cx, r + 4);
    y += r + 4 + m;
    // With cx = 300 and m = 5, the label spans 5 to 100 and the box 105 to 295, which leaves the
    // same margin at both edges.
    m_scaleLabel->setGeometry(m, y, cx / 3 - m, r);
    m_scaleBox->setGeometry(cx / 3 + m, y, cx - cx / 3 - 2 * m, r);
    m_heading->setGeometry(m, y + r + m, cx - 2 * m, r);
    // The height is at least one row, even when the window is too short and the subtraction goes
    // negative. The editor is placed at the list's top left corner.
    m_list->setGeometry(m, y + 2 * (r + m), cx - 2 * m, std::max(r, cy - (y + 2 * (r + m)) - m));
    m_editor->SetPosition(m, y + 2 * (r + m));

    // The averages page starts from the same y as the scale page; the two may overlap because
    // ShowPage hides one of them.
    m_weightByHours->setGeometry(m, y, cx - 2 * m, r);
    const int half = cx / 2;
    m_hoursLabel->setGeometry(m, y + r + m, half - m, r);
    m_hours->setGeometry(half, y + r + m, half - m, r);
    m_pointsLabel->setGeometry(m, y + 2 * (r + m), half - m, r);
    m_points->setGeometry(half, y + 2 * (r + m), half - m, r);
    m_pastLabel->setGeometry(m, y + 3 * (r + m), half - m, r);
    m_pastValue->setGeometry(half, y + 3 * (r + m), half - m, r);
}

void CInstitutionDlg::ShowPage(int page) {
    // Changing the tab emits currentChanged, which enters ShowPage again. The nested call finds
    // the index already equal, so the recursion stops there.
    if (m_tabs->currentIndex() != page) m_tabs->setCurrentIndex(page);
    const bool scale = page == 0;
    for (QWidget* w : {static_cast<QWidget*>(m_scaleLabel), static_cast<QWidget*>(m_scaleBox),
                       static_cast<QWidget*>(m_heading), static_cast<QWidget*>(m_list)})
        w->setVisible(scale);
    // The editor lies over the scale page, so an edit still open is cancelled when that page is
    // left.
    if (!scale && m_editor->isVisible()) m_editor->OnCancel();
    for (QWidget* w : {static_cast<QWidget*>(m_weightByHours), static_cast<QWidget*>(m_hoursLabel),
                       static_cast<QWidget*>(m_hours), static_cast<QWidget*>(m_pointsLabel),
                       static_cast<QWidget*>(m_points)})
        w->setVisible(!scale);
    // The past average and its label are missing from the lists above because their visibility
    // also depends on the entered numbers.
    UpdatePastAverage();
}

void CInstitutionDlg::ShowScale(std::size_t index) {
    // Set before UpdateMenuSwitch runs below, since ShownIsEditable reads it. Each item's id
    // travels in the row's data field, from which StoreShown restores it.
    m_edit.shown = index;
    auto& rows = m_list->Rows();
    rows.clear();
    for (const ScaleItem& item : m_edit.scales[index].items)
        rows.push_back({item.points, item.name, item.id});
    m_list->Recompute();
    m_list->update();
    UpdateMenuSwitch();
}

// Writes to the scale at m_edit.shown, so it must run before ShowScale changes that index;
// otherwise the rows would overwrite the wrong scale.
void CInstitutionDlg::StoreShown() {
    auto& items = m_edit.scales[m_edit.shown].items;
    items.clear();
    for (const ValueListRow& row : m_list->Rows()) items.push_back({row.value, row.text, row.data});
}

// Decides whether grades can be added: the first scale and the last one allow it. With four scales
// these are indexes 0 and 3.
BOOL CInstitutionDlg::ShownIsEditable() const {
    return m_edit.shown == 0 || m_edit.shown + 1 == m_edit.scales.size();
}

void CInstitutionDlg::UpdateMenuSwitch() {
    m_list->SetContextMenuEnabled(!ContextCommands().empty());
}

// Edit and Remove depend on a selection alone, so they are offered for the ready-made scales too.
// Without a selection such a scale yields an empty list, and UpdateMenuSwitch then turns the
// context menu off.
std::vector<int> CInstitutionDlg::ContextCommands() const {
    std::vector<int> commands;
    if (ShownIsEditable()) commands.push_back(kCmdAdd);
    if (m_list->GetSelected() >= 0) {
        commands.push_back(kCmdEdit);
        commands.push_back(kCmdRemove);
    }
    return commands;
}

void CInstitutionDlg::UpdatePastAverage() {
    const CString text = PastAverageText(ReadNumber(*m_hours), ReadNumber(*m_points));
    // The text is empty when there is no average to show, for example at zero hours. The tab check
    // keeps a call made from the scale page from revealing these labels there.
    const bool shown = !text.IsEmpty() && m_tabs->currentIndex() == 1;
    m_pastValue->SetText(text);
    m_pastValue->setVisible(shown);
    m_pastLabel->setVisible(shown);
}

void CInstitutionDlg::OnComboSelChange(int selectedIndex, int) {
    if (selectedIndex < 0 || static_cast<std::size_t>(selectedIndex) >= m_edit.scales.size()) return;
    StoreShown();
    ShowScale(static_cast<std::size_t>(selectedIndex));
}

void CInstitutionDlg::OnSelChange(int, BOOL, int) {
    UpdateMenuSwitch();
}

void CInstitutionDlg::OnItemActivate(int index, int) {
    if (index >= 0) OnCommand(kCmdEdit);
}

void CInstitutionDlg::OnContextMenu(int, int x, int y, int) {
    QMenu menu(this);
    for (int command : ContextCommands()) {
        const unsigned text = command == kCmdAdd    ? kIdsAddGrade
                              : command == kCmdEdit ? kIdsEditGrade
                                                    : kIdsRemoveGrade;
        menu.addAction(ui::ToQString(LoadResString(text)))->setData(command);
    }
    // exec takes a screen position and returns null when the menu is dismissed without a choice.
    if (QAction* chosen = menu.exec(QPoint(x, y))) OnCommand(chosen->data().toInt());
}

void CInstitutionDlg::OnCommand(int id) {
    const int selected = m_list->GetSelected();
    switch (id) {
        case kCmdAdd:
            // The id kAllBits marks the item as new, which tells OnEditDone to append a row
            // instead of replacing the selected one.
            m_editor->SetItem({0.0, LoadResString(kIdsGradeColumn), kAllBits});
            break;
        case kCmdEdit:
            if (selected < 0) return;
            m_editor->SetItem({m_list->Rows()[selected].value, m_list->Rows()[selected].text,
                               m_list->Rows()[selected].data});
            break;
        case kCmdRemove:
            if (selected < 0) return;
            m_list->Rows().erase(m_list->Rows().begin() + selected);
            m_list->Recompute();
            m_list->update();
            UpdateMenuSwitch();
            return;
        default:
            CBaseDlg::OnCommand(id);
            return;
    }
    // Keeps the selection and the rows from being changed through the other controls during the
    // edit. OnEditDone and OnEditCancel both enable them again.
    EnableAllButOne(FALSE, m_editor);
    m_editor->Show();
}

void CInstitutionDlg::OnEditDone(void* item, int) {
    const ScaleItem& edited = *static_cast<const ScaleItem*>(item);
    auto& rows = m_list->Rows();
    if (edited.id == kAllBits) {
        // The new row gets id 0 in place of the kAllBits marker; with the marker kept, editing
        // this row later would append a second one.
        rows.push_back({edited.points, edited.name, 0});
        m_list->Recompute();
    } else if (m_list->GetSelected() >= 0) {
        rows[m_list->GetSelected()] = {edited.points, edited.name, edited.id};
    }
    EnableAllButOne(TRUE, nullptr);
    m_list->update();
    UpdateMenuSwitch();
}

void CInstitutionDlg::OnEditCancel(int) {
    EnableAllButOne(TRUE, nullptr);
}

void CInstitutionDlg::OnEditKillFocus(int controlId) {
    if (controlId == kIdPastHours || controlId == kIdPastPoints) UpdatePastAverage();
}

void CInstitutionDlg::OnOK() {
    // OK is ignored during an edit, because the editor's values have not reached the list yet and
    // would be missing from the saved scale.
    if (m_editor->isVisible()) return;
    StoreShown();
    m_edit.showWithHours = m_weightByHours->GetCheck() ? TRUE : FALSE;
    m_edit.pastHours = ReadNumber(*m_hours);
    m_edit.pastPoints = ReadNumber(*m_points);
    // A failed write keeps the dialog open with the user's edits rather than losing them silently.
    if (!SaveInstitution(m_edit)) return;
    CBaseDlg::OnOK();
}
