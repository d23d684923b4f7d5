/*
 * Runs backup, restore and delete-all from three buttons while the dialog holds the database
 * released. OnInitDialog lets the database go, and TakeBack attaches it again from OnOK, OnCancel
 * or the destructor, whichever comes first. Button clicks arrive through the listener interface
 * and go on to OnCommand, which picks the handler. Each handler asks its question first, returns
 * without a word if the user backs out, and otherwise ends with a message box.
 */
#include "shell/gui/DatabaseOptionsDlg.h"

#include <filesystem>

#include "FileChooser.h"
#include "MessageBox.h"
#include "TermwiseData.h"
#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/ProgramResources.h"
#include "controls/ColorLabel.h"
#include "controls/NotifyButton.h"

namespace {

void Tell(QWidget* parent, unsigned textId, unsigned style = kMbOk) {
    ui::MessageBox::Show(parent, LoadResString(textId), g_appTitle, style);
}

}  // namespace

CDatabaseOptionsDlg::CDatabaseOptionsDlg(QWidget* parent) : CBaseDlg(parent) {
    SetHelpTopic(u"DatabaseOptionsDlg");
    SetTitle(LoadResString(kIdsDatabaseOptions));
}

CDatabaseOptionsDlg::~CDatabaseOptionsDlg() {
    TakeBack();
}

BOOL CDatabaseOptionsDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    // Released after the base class has finished its own set-up. The flag records that there is
    // something to take back; without it TakeBack would do nothing.
    m_release.Release();
    m_released = TRUE;
    return result;
}

void CDatabaseOptionsDlg::CreateControls() {
    const DWORD push = WS_VISIBLE | BS_PUSHBUTTON;
    m_backup = new CNotifyButton(this);
    m_backup->Create(LoadResString(kIdsBackUp), push, QRect(), this, kIdBackup);
    m_backup->SetListener(this);
    m_restore = new CNotifyButton(this);
    m_restore->Create(LoadResString(kIdsRestore), push, QRect(), this, kIdRestore);
    m_restore->SetListener(this);
    m_explanation = new CColorLabel(this);
    m_explanation->Create(LoadResString(kIdsDatabaseOptionsHint), WS_VISIBLE | SS_CENTER, QRect(), this, -1);
    m_deleteAll = new CNotifyButton(this);
    m_deleteAll->Create(LoadResString(kIdsDeleteAllCourses), push, QRect(), this, kIdDeleteAll);
    m_deleteAll->SetListener(this);
}

void CDatabaseOptionsDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int h = GetHeaderHeight(), m = m_margin, r = m_rowHeight;
    m_explanation->setGeometry(m, h + m, cx - 2 * m, r * 3 / 2);
    m_backup->setGeometry(5 * m, 64, cx - 10 * m, m + r);
    m_restore->setGeometry(5 * m, 94, cx - 10 * m, m + r);
    m_deleteAll->setGeometry(5 * m, 124, cx - 10 * m, m + r);
}

// Passes clicks on as commands, so a button and a direct OnCommand call with the same id behave
// alike.
void CDatabaseOptionsDlg::OnButtonClicked(int controlId) {
    OnCommand(controlId);
}

void CDatabaseOptionsDlg::OnCommand(int id) {
    switch (id) {
        case kIdBackup:
            Backup();
            break;
        case kIdRestore:
            Restore();
            break;
        case kIdDeleteAll:
            DeleteAll();
            break;
        default:
            CBaseDlg::OnCommand(id);
            break;
    }
}

void CDatabaseOptionsDlg::Backup() {
    // The proposed file lies in the database's own folder, under a name made from the current
    // time.
    const std::filesystem::path folder = std::filesystem::path(GetDatabasePath().ToUtf8()).parent_path();
    const CString proposed = CString((folder / BackupFileName(ClockNow()).ToUtf8()).string());
    auto chosen = ui::FileChooser::GetSaveFileName(this, LoadResString(kIdsBackUp), proposed,
                                                   u"Database Files (*.db);;All Files (*)");
    if (!chosen) return;
    std::filesystem::path target(chosen->ToUtf8());
    // A name typed without an extension gets one: "spring" becomes "spring.db", while "spring.bak"
    // is kept as it is.
    if (!target.has_extension()) target += ".db";
    Tell(this, BackupDatabase(target) ? kIdsBackupDone : kIdsBackupFailed);
}

void CDatabaseOptionsDlg::Restore() {
    const std::filesystem::path folder = std::filesystem::path(GetDatabasePath().ToUtf8()).parent_path();
    auto chosen = ui::FileChooser::GetOpenFileName(this, LoadResString(kIdsRestore), CString(folder.string()),
                                                   u"Database Files (*.db);;All Files (*)");
    if (!chosen) return;
    // RestoreDatabase returns the id of the text to show, so success and refusal are both reported
    // here without a branch.
    Tell(this, RestoreDatabase(std::filesystem::path(chosen->ToUtf8())));
}

void CDatabaseOptionsDlg::DeleteAll() {
    // The second button, No, is the default, so pressing Enter by habit deletes nothing. An answer
    // other than Yes counts as No.
    if (ui::MessageBox::Show(this, LoadResString(kIdsDeleteAllCoursesQuestion), g_appTitle,
                             kMbYesNo | kMbDefButton2) != kIdYes)
        return;
    DeleteAllCourses();
    Tell(this, kIdsAllCoursesDeleted);
}

void CDatabaseOptionsDlg::TakeBack() {
    if (!m_released) return;
    // Cleared before attaching, so the destructor's call after OK or Cancel finds nothing left to
    // do and each release is matched by one Attach.
    m_released = FALSE;
    m_release.Attach();
}

void CDatabaseOptionsDlg::OnOK() {
    // Comes before the base class ends the dialog, so the database is attached again by the time
    // the caller learns of the close.
    TakeBack();
    CBaseDlg::OnOK();
}

void CDatabaseOptionsDlg::OnCancel() {
    TakeBack();
    CBaseDlg::OnCancel();
}
