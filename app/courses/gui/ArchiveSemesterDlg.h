// The archive dialog: which courses of the current semester move into a new archived semester, and its
// name. After kIdOk the owner reads the name and the checked courses; nothing is written here.
#pragma once

#include <vector>

#include "controls/BaseDlg.h"

class CCheckList;
class CColorLabel;
class CNotifyComboBox;

class CArchiveSemesterDlg : public CBaseDlg {
    Q_OBJECT
  public:
    static constexpr int kIdList = 10;
    static constexpr int kIdName = 11;

    explicit CArchiveSemesterDlg(QWidget* parent = nullptr);

    // The confirmed name, trimmed; empty before OK.
    const CString& GetSemesterName() const { return m_name; }
    // The checked courses in list order.
    std::vector<DWORD> GetCheckedCourses() const;

    CCheckList* GetList() const { return m_list; }
    CNotifyComboBox* GetNameBox() const { return m_nameBox; }

  protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    // Refuses an empty name (message, focus on the name) and stays open.
    void OnOK() override;

  private:
    CColorLabel* m_nameLabel = nullptr;
    CNotifyComboBox* m_nameBox = nullptr;
    CColorLabel* m_listLabel = nullptr;
    CCheckList* m_list = nullptr;
    CString m_name;
};
