/*
 * Lets the user set or clear an expected percentage for each coursework type, one course at a
 * time. All courses are loaded into m_data when the dialog opens, but the shown course is edited
 * in the list's own rows. StoreShown copies those rows back and ShowCourse replaces them, so
 * storing has to come first whenever the course changes. Setting a value goes through the inline
 * editor, which reports back to OnEditDone or OnEditCancel. Nothing is saved until OnOK.
 */
#include "grades/gui/GradePredictionDlg.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <algorithm>

#include "ControlId.h"
#include "QtText.h"
#include "WindowStyles.h"
#include "TermwiseData.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "controls/NotifyComboBox.h"
#include "controls/ValueEditor.h"
#include "controls/ValueList.h"

CGradePredictionDlg::CGradePredictionDlg(QWidget* parent) : CBaseDlg(parent) {
    SetHelpTopic(u"GradePredictionDlg");
    SetTitle(LoadResString(kIdsGradePrediction));
}

void CGradePredictionDlg::CreateControls() {
    m_coursesLabel = new QLabel(ui::ToQString(LoadResString(kIdsAllCourses)), this);
    m_coursesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_courses = new CNotifyComboBox(this);
    m_courses->Create(WS_VISIBLE, QRect(), this, kIdCourses);
    m_courses->SetListener(this);
    m_list = new CValueList(this);
    m_list->Create(WS_VISIBLE | WS_BORDER, QRect(), this, kIdList);
    m_list->SetListener(this);
    m_list->SetPlaceholder(LoadResString(kIdsPredictedLabel));
    // The doubled percent sign prints as a single one, so 85.5 appears as 85.50% after the label.
    m_list->SetValueFormat(LoadResString(kIdsPredictedLabel) + CString(u"%.2f%%"));
    m_list->SetContextMenuEnabled(FALSE);
    m_editor = new CValueEditor(this);
    m_editor->Create(this, QRect(), kIdEditor, LoadResString(kIdsPredictionQuestion));
    m_editor->SetListener(this);
}

BOOL CGradePredictionDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    m_data = LoadPredictions();
    m_courses->ResetContent();
    // With no courses the combo box holds one disabled text entry and m_shown stays -1, which
    // makes a later StoreShown do nothing.
    if (m_data.empty()) {
        m_courses->AddString(LoadResString(kIdsNoCourses));
        m_courses->SetCurSel(0);
        m_courses->setEnabled(false);
        return result;
    }
    // The first course is the fallback when the current one is not in the list. Combo positions
    // equal m_data indexes, and ShowCourse depends on that.
    int selected = 0;
    const DWORD current = g_appState->GetCurrentCourseID();
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        m_courses->AddString(m_data[i].name);
        m_courses->SetItemData(static_cast<int>(i), m_data[i].courseID);
        if (m_data[i].courseID == current) selected = static_cast<int>(i);
    }
    m_courses->SetCurSel(selected);
    ShowCourse(selected);
    return result;
}

void CGradePredictionDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int m = m_margin, r = m_rowHeight;
    const int y = GetHeaderHeight() + m;
    m_coursesLabel->setGeometry(m, y, cx / 3 - m, r);
    m_courses->setGeometry(cx / 3 + m, y, cx - cx / 3 - 2 * m, r);
    // The list takes the remaining height but never less than one row, even in a very low window.
    // The editor gets the same top left corner, so it opens over the list.
    m_list->setGeometry(m, y + r + m, cx - 2 * m, std::max(r, cy - (y + r + m) - m));
    m_editor->SetPosition(m, y + r + m);
}

// Discards the rows now in the list, so edits not yet stored are lost. The index must be valid for
// m_data.
void CGradePredictionDlg::ShowCourse(int index) {
    m_shown = index;
    auto& rows = m_list->Rows();
    rows.clear();
    for (const PredictionRow& row : m_data[static_cast<std::size_t>(index)].rows)
        rows.push_back({row.percent, row.typeName, row.cwTypeID});
    m_list->Recompute();
    m_list->update();
    m_list->SetContextMenuEnabled(m_list->GetSelected() >= 0);
}

void CGradePredictionDlg::StoreShown() {
    if (m_shown < 0) return;
    auto& rows = m_data[static_cast<std::size_t>(m_shown)].rows;
    rows.clear();
    for (const ValueListRow& row : m_list->Rows()) rows.push_back({row.value, row.text, row.data});
}

// The range check also rejects the text entry used when there are no courses, since m_data is then
// empty.
void CGradePredictionDlg::OnComboSelChange(int selectedIndex, int) {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(m_data.size())) return;
    StoreShown();
    ShowCourse(selectedIndex);
}

// A value of -1.0 means no prediction, so there is nothing to clear. The exact comparison works
// because clearing assigns that same literal.
std::vector<int> CGradePredictionDlg::ContextCommands() const {
    const int selected = m_list->GetSelected();
    if (selected < 0) return {};
    if (m_list->Rows()[static_cast<std::size_t>(selected)].value == -1.0) return {kCmdSet};
    return {kCmdSet, kCmdClear};
}

void CGradePredictionDlg::OnSelChange(int index, BOOL, int) {
    m_list->SetContextMenuEnabled(index >= 0);
}

void CGradePredictionDlg::OnItemActivate(int index, int) {
    if (index >= 0) OnCommand(kCmdSet);
}

void CGradePredictionDlg::OnContextMenu(int, int x, int y, int) {
    QMenu menu(this);
    for (int command : ContextCommands()) {
        const unsigned text = command == kCmdSet ? kIdsSetPrediction : kIdsClearPrediction;
        menu.addAction(ui::ToQString(LoadResString(text)))->setData(command);
    }
    // QMenu::exec returns null when the menu is dismissed, and then no command runs.
    if (QAction* chosen = menu.exec(QPoint(x, y))) OnCommand(chosen->data().toInt());
}

void CGradePredictionDlg::OnCommand(int id) {
    const int selected = m_list->GetSelected();
    if (id != kCmdSet && id != kCmdClear) {
        CBaseDlg::OnCommand(id);
        return;
    }
    if (selected < 0) return;
    ValueListRow& row = m_list->Rows()[static_cast<std::size_t>(selected)];
    if (id == kCmdClear) {
        row.value = -1.0;
        m_list->update();
        return;
    }
    m_editor->SetItem({row.value, LoadResString(kIdsPredictedLabel), row.data});
    // The other controls are disabled while the editor is open, so the user cannot move to another
    // row or course before OnEditDone writes to the selected row.
    EnableAllButOne(FALSE, m_editor);
    m_editor->Show();
}

// Expects the editor to hand over a ValueListRow and takes only its value; the row keeps its own
// text and type id.
void CGradePredictionDlg::OnEditDone(void* item, int) {
    const int selected = m_list->GetSelected();
    if (selected >= 0)
        m_list->Rows()[static_cast<std::size_t>(selected)].value = static_cast<ValueListRow*>(item)->value;
    m_list->update();
    EnableAllButOne(TRUE, nullptr);
}

// The list row was not touched during editing, so cancelling only has to enable the controls
// again.
void CGradePredictionDlg::OnEditCancel(int) {
    EnableAllButOne(TRUE, nullptr);
}

// OK is ignored while the editor is open, so a half-entered value is neither saved nor silently
// dropped. The shown course must be stored first, because its latest edits exist only in the list.
void CGradePredictionDlg::OnOK() {
    if (m_editor->isVisible()) return;
    StoreShown();
    SavePredictions(m_data);
    CBaseDlg::OnOK();
}
