// The notes of a course: one multi-line text filling the dialog. OK hands the text back.
#pragma once

#include "controls/BaseDlg.h"

class CMultiLineEdit;

class CCourseNotesDlg : public CBaseDlg {
    Q_OBJECT
  public:
    static constexpr int kIdText = 10;
    static constexpr int kMaxLength = 10000;

    explicit CCourseNotesDlg(QWidget* parent = nullptr);

    // The text shown when the dialog opens; after OK, the text the user left.
    void SetNotes(const CString& notes) { m_notes = notes; }
    const CString& GetNotes() const { return m_notes; }

  protected:
    void CreateControls() override;
    void OnSize(int cx, int cy) override;
    void OnOK() override;

  private:
    CString m_notes;
    CMultiLineEdit* m_text = nullptr;
};
