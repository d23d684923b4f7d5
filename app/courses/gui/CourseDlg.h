// The course dialog: a course's own fields, textbooks, weekly meeting times and location on four
// pages, with the grading policy, instructors and notes on its menu. A new course exists from the
// moment the dialog opens (so the grading and instructor dialogs can work on it) and is removed again
// when the dialog is cancelled. Everything else stays in the dialog until OK saves it as one write.
#pragma once

#include "controls/BaseDlg.h"
#include "controls/IEditorListener.h"
#include "controls/IListListener.h"
#include "controls/ListPopup.h"
#include "courses/CourseEdit.h"

class CMeetingTimeEditor;
class CMeetingTimeList;
class CNotifyButton;
class CNotifyComboBox;
class CNumericEdit;
class CTextbookEditor;
class CTextbookList;
class QMenu;
class QTabBar;

class CCourseDlg : public CBaseDlg, public IListListener, public IEditorListener {
    Q_OBJECT
  public:
    // Control ids (ids repeat across pages; each control also has an objectName).
    static constexpr int kIdTabs = 10;
    static constexpr int kIdName = 14;
    static constexpr int kIdNumber = 15;
    static constexpr int kIdSection = 16;
    static constexpr int kIdDepartment = 17;
    static constexpr int kIdHours = 18;
    static constexpr int kIdMeetingTimes = 24;
    static constexpr int kIdBuilding = 25;
    static constexpr int kIdRoom = 26;
    static constexpr int kIdTextbooks = 27;
    static constexpr int kIdWebSite = 27;
    static constexpr int kIdTextbookEditor = 28;
    static constexpr int kIdMeetingTimeEditor = 25;
    static constexpr int kIdInMajor = 30;
    static constexpr unsigned kMenu = 139;
    // Commands of the menu and of the lists' context menus.
    static constexpr int kCmdGradingPolicy = 32774;
    static constexpr int kCmdInstructors = 32778;
    static constexpr int kCmdNotes = 32828;
    static constexpr int kCmdAddTime = 1025;
    static constexpr int kCmdEditTime = 1026;
    static constexpr int kCmdRemoveTime = 1027;
    static constexpr int kCmdAddTextbook = 1028;
    static constexpr int kCmdEditTextbook = 1029;
    static constexpr int kCmdRemoveTextbook = 1030;
    static constexpr int kCmdTextbookUp = 1031;
    static constexpr int kCmdTextbookDown = 1032;

    explicit CCourseDlg(QWidget* parent = nullptr);

    // The course to edit; kAllBits (the default) makes a new course when the dialog opens.
    void SetCourseID(DWORD id) { m_courseID = id; }
    // The course's identifier: for a new course the one made when the dialog opened.
    DWORD GetCourseID() const { return m_edit.CourseID; }
    // Open on the textbook page with the editor open on a new textbook (the coursework dialog's way).
    void SetStartWithNewTextbook(BOOL on) { m_startWithNewTextbook = on; }

    void OnCommand(int id) override;
    void OnUpdateCommand(ui::CmdUI& cmdUI) override;

    // IListListener, IEditorListener.
    void OnSelChange(int index, BOOL byUser, int listId) override {}
    void OnItemActivate(int index, int listId) override;
    void OnContextMenu(int index, int x, int y, int listId) override;
    void OnEditDone(void* item, int editorId) override;
    void OnEditCancel(int editorId) override;

    CTextbookList* GetTextbookList() const { return m_textbooks; }
    CMeetingTimeList* GetMeetingTimeList() const { return m_times; }
    CTextbookEditor* GetTextbookEditor() const { return m_bookEditor; }
    CMeetingTimeEditor* GetMeetingTimeEditor() const { return m_timeEditor; }
    // The page shown, 0 to 3.
    int GetPage() const { return m_page; }
    // The context menu last opened; null once it is gone.
    QMenu* GetPopupMenu() const { return m_popup.Get(); }

  protected:
    BOOL OnInitDialog() override;
    void CreateControls() override;
    void OnSize(int cx, int cy) override;
    void OnOK() override;
    void OnCancel() override;

  private:
    void CreateGeneralPage();
    void CreateListPages();
    void CreateLocationPage();
    void LayOutGeneralPage();
    void LayOutListPage(int page);
    void LayOutLocationPage();
    void ShowPage(int page);
    void LoadControls();
    void FillBuildings();
    void ReadControls();
    void StartEdit(int command);
    void OpenNotes();
    void RefuseName(unsigned stringID);

    DWORD m_courseID = kAllBits;
    BOOL m_startWithNewTextbook = FALSE;
    CourseEdit m_edit;
    int m_page = 0;
    QTabBar* m_tabs = nullptr;
    QWidget* m_pages[4] = {};
    CNumericEdit* m_fields[5] = {};  // name, number, section, department, hours
    QWidget* m_fieldLabels[5] = {};
    CNotifyButton* m_inMajor = nullptr;
    QWidget* m_captions[2] = {};  // textbooks, meeting times
    CTextbookList* m_textbooks = nullptr;
    CMeetingTimeList* m_times = nullptr;
    CNumericEdit* m_room = nullptr;
    CNotifyComboBox* m_building = nullptr;
    CNumericEdit* m_webSite = nullptr;
    QWidget* m_locationLabels[3] = {};  // room, building, web site
    CTextbookEditor* m_bookEditor = nullptr;
    CMeetingTimeEditor* m_timeEditor = nullptr;
    CListPopup m_popup;
};
