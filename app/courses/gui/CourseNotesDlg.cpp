/*
 * Edits a course's notes in one text control: the caller's text is loaded when the control is made
 * and replaced only on OK, so after a cancel GetNotes still returns the old text.
 */
#include "courses/gui/CourseNotesDlg.h"

#include "WindowStyles.h"
#include "common/ProgramResources.h"
#include "controls/MultiLineEdit.h"

CCourseNotesDlg::CCourseNotesDlg(QWidget* parent) : CBaseDlg(parent) {
    SetTitle(LoadResString(kIdsCourseNotes));
}

void CCourseNotesDlg::CreateControls() {
    m_text = new CMultiLineEdit(this);
    m_text->Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL, QRect(), this, kIdText);
    m_text->SetLimitText(kMaxLength);
    m_text->SetText(m_notes);
}

void CCourseNotesDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    // The control is null until CreateControls has run.
    if (m_text) m_text->setGeometry(0, GetHeaderHeight(), cx, cy - GetHeaderHeight());
}

void CCourseNotesDlg::OnOK() {
    m_notes = TextOf(*m_text);
    CBaseDlg::OnOK();
}
