/*
 * Lets the user rename, delete, archive and choose semesters on a working copy, m_edit, loaded
 * when the dialog opens. Rows of the list match m_edit.items index by index, so handlers change
 * m_edit, call Refresh to copy it into the list and then UpdateButtons. Buttons and menu entries
 * both arrive in OnCommand and act on the selected row. Save writes the working copy; OnOK calls
 * it, and Select does so only when an archive is pending and the user answers Yes.
 */
#include "courses/gui/SemesterDlg.h"

#include "TermwiseData.h"
#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "controls/NameEditor.h"
#include "controls/NameList.h"
#include "controls/NotifyButton.h"
#include "courses/gui/ArchiveSemesterDlg.h"
#include "courses/gui/NameItems.h"
#include "courses/gui/PopupMenu.h"
#include "grades/WhatIfState.h"

CSemesterDlg::CSemesterDlg(QWidget* parent) : CBaseDlg(parent) {
    setObjectName(QStringLiteral("semesterDlg"));
    SetTitle(LoadResString(kIdsSemesters));
    SetHelpTopic(u"SemesterDlg");
}

void CSemesterDlg::CreateControls() {
    // The controls start with empty rectangles because OnSize places them.
    const QRect empty;
    m_archive = new CNotifyButton(this);
    m_archive->Create(LoadResString(kIdsArchiveCourses), WS_VISIBLE | BS_PUSHBUTTON, empty, this, kIdArchive);
    m_archive->SetListener(this);
    m_select = new CNotifyButton(this);
    // Starts disabled, as no row is selected yet; UpdateButtons enables it later.
    m_select->Create(LoadResString(kIdsViewSemester), WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, empty, this,
                     kIdSelect);
    m_select->SetListener(this);
    m_list = new CNameList(this);
    m_list->Create(WS_VISIBLE | WS_BORDER, empty, this, kIdList);
    m_list->SetListener(this);
    m_editor = new CNameEditor(this);
    m_editor->Create(this, empty, kIdEditor, LoadResString(kIdsSemesterNameLabel));
    m_editor->SetListener(this);
}

BOOL CSemesterDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    // The controls must exist by now, since Refresh writes to m_list.
    m_edit = LoadSemesters();
    Refresh();
    return result;
}

void CSemesterDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int h = GetHeaderHeight();
    m_archive->setGeometry(25, h + 5, cx - 50, 25);
    m_select->setGeometry(25, h + 35, cx - 50, 25);
    // The select button ends at h + 60, so the list starts 5 pixels below it.
    m_list->SetLayoutMargins(h + 65, height() - cy + 5, 5, 5);
    m_list->FitToParent();
    m_editor->SetPosition(25, h + 55);
}

void CSemesterDlg::Refresh() {
    m_list->Items() = ToNameItems(m_edit.items);
    m_list->Recompute();
}

// Gives -1 for no selection and also for a row beyond the current items, so callers need one test
// before indexing.
int CSemesterDlg::SelectedIndex() const {
    const int selected = m_list->GetSelected();
    return selected >= 0 && selected < static_cast<int>(m_edit.items.size()) ? selected : -1;
}

// Only ever disables the archive button; enabling is left to EnableAllButOne. An id of 0 marks a
// semester that is not stored yet and so cannot be shown.
void CSemesterDlg::UpdateButtons() {
    if (m_edit.archivePending) m_archive->setEnabled(false);
    const int selected = SelectedIndex();
    m_select->setEnabled(selected >= 0 && m_edit.items[static_cast<std::size_t>(selected)].id != 0);
}

void CSemesterDlg::OnSelChange(int, BOOL, int) {
    UpdateButtons();
}

// Activating a row opens the editor with the other controls left enabled, unlike the menu's
// rename, which disables them.
void CSemesterDlg::OnItemActivate(int index, int) {
    if (index >= 0) Rename(FALSE);
}

void CSemesterDlg::OnContextMenu(int index, int x, int y, int) {
    if (index < 0 || index >= static_cast<int>(m_edit.items.size())) return;
    PopupCommandMenu(
        this, this,
        {{LoadResString(kIdsRenameSemester), kCmdRename}, {LoadResString(kIdsDeleteSemester), kCmdDelete}}, x,
        y, &m_popup);
}

void CSemesterDlg::Rename(BOOL disableOthers) {
    const int selected = SelectedIndex();
    if (selected < 0) return;
    if (disableOthers) EnableAllButOne(FALSE, m_editor);
    const NamedRecord& item = m_edit.items[static_cast<std::size_t>(selected)];
    m_editor->SetItem({item.id, item.text});
    m_editor->Show();
}

void CSemesterDlg::OnCommand(int id) {
    switch (id) {
        case kIdArchive:
            Archive();
            break;
        case kIdSelect:
            Select();
            break;
        case kCmdRename:
            Rename(TRUE);
            break;
        case kCmdDelete:
            if (SelectedIndex() < 0) break;
            DeleteSemester(m_edit, SelectedIndex());
            // Refresh goes first so that the buttons are judged against the rows left after the
            // deletion.
            Refresh();
            UpdateButtons();
            break;
        default:
            CBaseDlg::OnCommand(id);
            break;
    }
}

void CSemesterDlg::OnEditDone(void* item, int) {
    const auto* edited = static_cast<const NameItem*>(item);
    if (const int selected = SelectedIndex(); selected >= 0)
        m_edit.items[static_cast<std::size_t>(selected)] = {edited->RecordID, edited->Text};
    Refresh();
    // This enables everything, including an archive button already used up, so UpdateButtons must
    // follow to disable it again.
    EnableAllButOne(TRUE, nullptr);
    UpdateButtons();
}

void CSemesterDlg::OnEditCancel(int) {
    EnableAllButOne(TRUE, nullptr);
    UpdateButtons();
}

void CSemesterDlg::Archive() {
    // One archive per dialog, checked here too because the command can arrive without the button.
    if (m_edit.archivePending) return;
    CArchiveSemesterDlg archive(this);
    // Leaving the archive dialog without OK changes nothing in m_edit, so archiving can be tried
    // again.
    if (archive.DoModal() != kIdOk) return;
    ConfirmArchive(m_edit, archive.GetSemesterName(), archive.GetCheckedCourses());
    Refresh();
    UpdateButtons();
}

// Reports a failed write itself; callers only have to stay open when it returns FALSE.
BOOL CSemesterDlg::Save() {
    if (SaveSemesters(m_edit)) return TRUE;
    ui::MessageBox::Show(this, LoadResString(kIdsChangesNotSaved), g_appTitle, kMbOk | kMbIconExclamation);
    return FALSE;
}

void CSemesterDlg::Select() {
    const int selected = SelectedIndex();
    if (selected < 0 || m_edit.items[static_cast<std::size_t>(selected)].id == 0) return;
    const DWORD semesterID = m_edit.items[static_cast<std::size_t>(selected)].id;
    // Remembered so that a failed save can put the shown semester back.
    const DWORD shownBefore = g_appState->GetCurrentSemesterID();
    if (m_edit.archivePending) {
        const int answer = ui::MessageBox::Show(this, LoadResString(kIdsSaveArchiveQuestion), g_appTitle,
                                                kMbYesNoCancel | kMbIconQuestion);
        // Cancel changes nothing: the home screen keeps showing the semester it shows.
        if (answer == kIdCancel) return;
        if (answer == kIdYes) {
            // Set before Save so that the choice and the archive go out in the same write.
            // Answering No skips the save, and the edits are dropped with the dialog.
            g_appState->SetCurrentSemesterID(semesterID);
            if (!Save()) {
                g_appState->SetCurrentSemesterID(shownBefore);
                return;
            }
        }
    }
    g_appState->SetCurrentSemesterID(semesterID);
    CWhatIfState::Instance().SetActive(FALSE);
    // Calls the base directly, because this class's own OnOK would save, even after the answer No.
    CBaseDlg::OnOK();
}

void CSemesterDlg::OnOK() {
    if (!Save()) return;
    CBaseDlg::OnOK();
}
