/*
 * Edits a copy of the building list held in m_edit and hands it to SaveBuildings only on OK. Menu
 * picks and row activation meet in OnCommand, which removes a building from the copy at once or
 * opens the inline editor; the editor answers through OnEditDone or OnEditCancel. Refresh rebuilds
 * the list control from m_edit after a change. The code relies on row i of the list being item i
 * of m_edit.items, since the selected row is used directly as an index.
 */
#include "courses/gui/BuildingDlg.h"

#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "controls/NameEditor.h"
#include "controls/NameList.h"
#include "courses/gui/NameItems.h"
#include "courses/gui/PopupMenu.h"

CBuildingDlg::CBuildingDlg(QWidget* parent) : CBaseDlg(parent) {
    setObjectName(QStringLiteral("buildingDlg"));
    SetTitle(LoadResString(kIdsBuildings));
    SetHelpTopic(u"BuildingDlg");
}

void CBuildingDlg::CreateControls() {
    m_list = new CNameList(this);
    m_list->Create(WS_VISIBLE, QRect(), this, kIdList);
    m_list->SetListener(this);
    m_editor = new CNameEditor(this);
    m_editor->Create(this, QRect(), kIdEditor, LoadResString(kIdsBuildingLabel));
    m_editor->SetListener(this);
}

BOOL CBuildingDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    m_edit = BuildingEdit{LoadBuildings(), {}};
    Refresh();
    return result;
}

void CBuildingDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    m_list->SetLayoutMargins(GetHeaderHeight(), height() - cy, 0, 0);
    m_list->FitToParent();
    m_editor->SetPosition(10, GetHeaderHeight() + 10);
}

void CBuildingDlg::Refresh() {
    m_list->Items() = ToNameItems(m_edit.items);
    m_list->Recompute();
}

void CBuildingDlg::OnItemActivate(int index, int) {
    // A negative index means no row was hit. The index itself is not passed on, because OnCommand
    // works on the list's selection.
    if (index >= 0) OnCommand(kCmdRename);
}

void CBuildingDlg::OnContextMenu(int index, int x, int y, int) {
    std::vector<ui::MenuItemDesc> entries = {{LoadResString(kIdsAddBuilding), kCmdAdd}};
    if (index >= 0 && index < static_cast<int>(m_edit.items.size())) {
        entries.push_back({LoadResString(kIdsRenameBuilding), kCmdRename});
        entries.push_back({LoadResString(kIdsRemoveBuilding), kCmdRemove});
    }
    PopupCommandMenu(this, this, entries, x, y, &m_popup);
}

void CBuildingDlg::Edit(DWORD recordID, const CString& text) {
    // The rest of the dialog stays disabled while the editor is open, so the selected row cannot
    // be changed by the user before OnEditDone uses it. Both OnEditDone and OnEditCancel must
    // enable everything again, or the dialog would stay locked.
    EnableAllButOne(FALSE, m_editor);
    m_editor->SetItem({recordID, text});
    m_editor->Show();
}

void CBuildingDlg::OnCommand(int id) {
    const int selected = m_list->GetSelected();
    const bool onRow = selected >= 0 && selected < static_cast<int>(m_edit.items.size());
    switch (id) {
        case kCmdAdd:
            // kAllBits marks an item that is not in the list yet; OnEditDone looks for it to
            // choose between appending and replacing.
            Edit(kAllBits, CString());
            break;
        case kCmdRename:
            if (onRow)
                Edit(m_edit.items[static_cast<std::size_t>(selected)].id,
                     m_edit.items[static_cast<std::size_t>(selected)].text);
            break;
        case kCmdRemove:
            RemoveBuilding(m_edit, selected);
            Refresh();
            break;
        default:
            CBaseDlg::OnCommand(id);
            break;
    }
}

void CBuildingDlg::OnEditDone(void* item, int) {
    const auto* edited = static_cast<const NameItem*>(item);
    const int selected = m_list->GetSelected();
    if (edited->RecordID == kAllBits) {
        // The new item gets ID 0 rather than kAllBits. If it is renamed before OK, the editor
        // carries 0, so the branch below replaces the row instead of adding a second one.
        m_edit.items.push_back({0, edited->Text});
    } else if (selected >= 0 && selected < static_cast<int>(m_edit.items.size())) {
        m_edit.items[static_cast<std::size_t>(selected)] = {edited->RecordID, edited->Text};
    }
    Refresh();
    EnableAllButOne(TRUE, nullptr);
}

void CBuildingDlg::OnEditCancel(int) {
    EnableAllButOne(TRUE, nullptr);
}

void CBuildingDlg::OnOK() {
    if (!SaveBuildings(m_edit)) {
        ui::MessageBox::Show(this, LoadResString(kIdsChangesNotSaved), g_appTitle,
                             kMbOk | kMbIconExclamation);
        return;
    }
    CBaseDlg::OnOK();
}
