// The instructor dialog: the instructors of one course (course mode) or every instructor (course ID
// 0), with name, phone, e-mail, office hours and office, and each one's link to a contact of the
// personal-information store. Everything lives in the dialog until OK, which saves as one write.
#pragma once

#include <QMenu>
#include <QPointer>

#include <memory>

#include "controls/BaseDlg.h"
#include "controls/IComboListener.h"
#include "controls/IEditListener.h"
#include "controls/IEditorListener.h"
#include "controls/IListListener.h"
#include "courses/InstructorEdit.h"

class CColorLabel;
class CMeetingTimeEditor;
class CMeetingTimeList;
class CNotifyComboBox;
class CNumericEdit;
class QLineEdit;
class QTabBar;

namespace pim {
class CPimApplication;
}

class CInstructorDlg : public CBaseDlg,
                       public IListListener,
                       public IEditorListener,
                       public IEditListener,
                       public IComboListener {
    Q_OBJECT
  public:
    static constexpr int kIdTabs = 10;
    static constexpr int kIdName = 14;
    static constexpr int kIdPhone = 15;
    static constexpr int kIdEmail = 16;
    static constexpr int kIdHours = 20;
    static constexpr int kIdHourEditor = 21;
    static constexpr int kIdBuilding = 30;
    static constexpr int kIdRoom = 31;
    static constexpr int kIdSelector = 40;
    static constexpr int kCmdAddHour = 1025;
    static constexpr int kCmdEditHour = 1026;
    static constexpr int kCmdRemoveHour = 1027;
    static constexpr int kCmdAddExisting = 32832;
    static constexpr int kCmdNew = 32833;
    static constexpr int kCmdRemove = 32837;
    static constexpr int kCmdContact = 32860;
    static constexpr unsigned kMenuCourse = 152;
    static constexpr unsigned kMenuAll = 153;

    // Logs on to the contact store; when that fails contacts are unavailable for this dialog.
    explicit CInstructorDlg(QWidget* parent = nullptr);
    ~CInstructorDlg() override;

    // 0: every instructor; else the instructors of that course. Set before the dialog is shown.
    void SetCourseID(DWORD courseID) { m_courseID = courseID; }

    void OnCommand(int id) override;
    void OnUpdateCommand(ui::CmdUI& cmdUI) override;

    void OnSelChange(int, BOOL, int) override {}
    void OnItemActivate(int index, int listId) override;
    void OnContextMenu(int index, int x, int y, int listId) override;
    void OnEditDone(void* item, int editorId) override;
    void OnEditCancel(int editorId) override;
    void OnEditSetFocus(int controlId) override;
    void OnEditKillFocus(int controlId) override;
    void OnComboSelChange(int selectedIndex, int controlId) override;

    // For tests: what the dialog holds and shows.
    const InstructorEdit& GetEdit() const { return m_edit; }
    int GetCurrentIndex() const { return m_current; }
    CNotifyComboBox* GetSelector() const { return m_selector; }
    CNotifyComboBox* GetBuildingBox() const { return m_building; }
    CNumericEdit* GetNameEdit() const { return m_name; }
    QLineEdit* GetPhoneEdit() const { return m_phone; }
    QLineEdit* GetEmailEdit() const { return m_email; }
    QLineEdit* GetRoomEdit() const { return m_room; }
    QTabBar* GetTabs() const { return m_tabs; }
    CMeetingTimeList* GetHoursList() const { return m_hours; }
    CMeetingTimeEditor* GetHourEditor() const { return m_hourEditor; }
    QMenu* GetPopupMenu() const { return m_popup; }
    BOOL HasContacts() const { return m_contacts != nullptr; }

  protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    // Saves; a failed write is reported and the dialog stays open.
    void OnOK() override;

  private:
    void CreatePages();
    void FillBuildings();
    void Show(int index);
    void StoreShown();
    void EnableFields(bool enable);
    void ShowPage(int index);
    void NewInstructor();
    void AddExisting();
    void Remove();
    void AppendAndShow(const InstructorItem& item);
    void EditHour(bool adding);
    void RemoveHour();
    InstructorItem* Shown();

    DWORD m_courseID = 0;
    BOOL m_addExistingAllowed = FALSE;
    int m_current = -1;
    InstructorEdit m_edit;
    std::unique_ptr<pim::CPimApplication> m_contacts;

    CColorLabel* m_selectorLabel = nullptr;
    CNotifyComboBox* m_selector = nullptr;
    QTabBar* m_tabs = nullptr;
    QWidget* m_pages[3] = {};
    CColorLabel* m_labels[3] = {};
    CNumericEdit* m_name = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    CColorLabel* m_hoursCaption = nullptr;
    CMeetingTimeList* m_hours = nullptr;
    CMeetingTimeEditor* m_hourEditor = nullptr;
    CColorLabel* m_roomLabel = nullptr;
    QLineEdit* m_room = nullptr;
    CColorLabel* m_buildingLabel = nullptr;
    CNotifyComboBox* m_building = nullptr;
    QPointer<QMenu> m_popup;
};
