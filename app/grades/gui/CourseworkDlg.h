// The coursework dialog: creates and edits one coursework (name, type, due date, score, possible,
// textbook, weight, completed, details) and keeps a task and an all-day appointment of the
// personal-information store in step with it. Its rules live in grades/CourseworkEdit.h.
#pragma once

#include <memory>
#include <vector>

#include "controls/BaseDlg.h"
#include "controls/IEditListener.h"
#include "grades/CourseworkEdit.h"

class CColorLabel;
class CMultiLineEdit;
class CNotifyComboBox;
class CNumericEdit;
class QDateTimeEdit;
class QLineEdit;
class QSlider;
class QTabBar;

class CCourseworkDlg : public CBaseDlg, public IEditListener {
    Q_OBJECT
  public:
    // Control ids.
    static constexpr int kIdTabs = 10;
    static constexpr int kIdDetails = 12;
    static constexpr int kIdName = 20;
    static constexpr int kIdType = 22;
    static constexpr int kIdDueDate = 23;
    static constexpr int kIdScore = 24;
    static constexpr int kIdPossible = 25;
    static constexpr int kIdTextbook = 26;
    static constexpr int kIdWeight = 27;
    static constexpr int kIdCompleted = 28;
    static constexpr int kIdPercent = 29;
    // The dialog's menu and its commands.
    static constexpr unsigned kMenu = 154;
    static constexpr int kCmdTaskLink = 32856;
    static constexpr int kCmdAppointmentLink = 32857;
    static constexpr int kCmdNewType = 40003;
    static constexpr int kCmdNewTextbook = 40004;

    // `courseworkID` kAllBits: a new coursework, in `courseID`, or, with `courseID` kAllBits, in a course
    // the user picks when the dialog opens. The personal-information store is logged on here; when it
    // cannot be, linking is off for this dialog and the coursework is saved all the same.
    CCourseworkDlg(DWORD courseworkID, DWORD courseID, QWidget* parent = nullptr);
    ~CCourseworkDlg() override;

    // For a new coursework without a course: asks for the course first and ends with kIdCancel, showing
    // nothing and creating nothing, when none is picked.
    int DoModal() override;

    DWORD GetCourseworkID() const { return m_edit.CourseworkID; }
    DWORD GetCourseID() const { return m_edit.CourseID; }
    BOOL IsLinkingAvailable() const { return ::IsLinkingAvailable(m_pim.get()); }
    const CourseworkEdit& GetEdit() const { return m_edit; }

    void OnCommand(int id) override;
    void OnUpdateCommand(ui::CmdUI& cmdUI) override;
    void OnEditSetFocus(int) override {}
    void OnEditKillFocus(int controlId) override;

  protected:
    BOOL OnInitDialog() override;
    void CreateControls() override;
    void OnSize(int cx, int cy) override;
    void OnOK() override;
    void OnCancel() override;

  private:
    // Picks the course when none was given, then makes or loads the record; FALSE: end with Cancel.
    BOOL PrepareRecord();
    void CreateFieldControls();
    void ShowFields();
    void FillTextbooks();
    void FillTypes();
    void ShowPage(int page);
    void ShowPercent(int value);
    void ReadFields();
    void ShowLinkFailures(const CourseworkSaveResult& result);

    DWORD m_courseworkID;
    DWORD m_courseID;
    BOOL m_new;
    BOOL m_prepared = FALSE;
    CourseworkEdit m_edit;
    std::unique_ptr<pim::CPimApplication> m_pim;

    QTabBar* m_tabs = nullptr;
    QLineEdit* m_name = nullptr;
    CNotifyComboBox* m_type = nullptr;
    QDateTimeEdit* m_dueDate = nullptr;
    CNumericEdit* m_score = nullptr;
    CNumericEdit* m_possible = nullptr;
    CNotifyComboBox* m_textbook = nullptr;
    CNumericEdit* m_weight = nullptr;
    QSlider* m_completed = nullptr;
    CColorLabel* m_percent = nullptr;
    CColorLabel* m_completedLabel = nullptr;
    CMultiLineEdit* m_details = nullptr;
    // The labels of the fields page, in row order, and the field of each row.
    std::vector<CColorLabel*> m_labels;
    std::vector<QWidget*> m_fields;
    CColorLabel* m_weightLabel = nullptr;
};
