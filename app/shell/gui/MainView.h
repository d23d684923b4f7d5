// The home screen: a tab strip of views over the coursework, a course selector, filters, the grade
// header, a red banner for what-if mode and archived semesters, and the coursework list. Everything it
// shows is rebuilt from g_appState and the tables; every change the user makes is written to
// g_appState at once, so the next start shows the same view.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "controls/CmdTarget.h"
#include "grades/gui/CourseworkList.h"
#include "Commands.h"
#include "controls/IButtonListener.h"
#include "controls/IComboListener.h"
#include "controls/ILabelListener.h"
#include "controls/IListListener.h"
#include "TermwiseData.h"
#include "shell/MainViewState.h"

class CColorLabel;
class CNotifyButton;
class CNotifyComboBox;
class QDateEdit;
class QTabBar;

namespace ui {
class CommandBar;
}

class CMainView : public QWidget,
                  public IListListener,
                  public ILabelListener,
                  public IComboListener,
                  public IButtonListener,
                  public ui::ICommandTarget,
                  public CCmdTarget {
    Q_OBJECT
  public:
    // Control ids.
    static constexpr int kIdTabStrip = 10;
    static constexpr int kIdCourseSelector = 11;
    static constexpr int kIdMainList = 12;
    static constexpr int kIdGradeHeader = 13;
    static constexpr int kIdShowDone = 14;
    static constexpr int kIdTypeSelector = 15;
    static constexpr int kIdDueBy = 16;
    static constexpr int kIdBanner = 17;
    // Menu bars of the resource library for "all courses" and "one course", and the toolbar.
    static constexpr unsigned kMenuAllCourses = 128;
    static constexpr unsigned kMenuOneCourse = 148;
    static constexpr unsigned kToolbar = 128;

    // Command ids.
    static constexpr int kCmdNewCourse = 32798;
    static constexpr int kCmdEditCourse = 32807;
    static constexpr int kCmdRemoveCourse = 32821;
    static constexpr int kCmdCourseOrder = 32802;
    static constexpr int kCmdTabOrder = 32801;
    static constexpr int kCmdNewCoursework = 32806;
    static constexpr int kCmdDeleteCoursework = 1025;
    static constexpr int kCmdGradingPolicy = 32810;
    static constexpr int kCmdCourseInstructors = 32808;
    static constexpr int kCmdAllInstructors = 32842;
    static constexpr int kCmdBuildings = 32838;
    static constexpr int kCmdGradeScale = 32843;
    static constexpr int kCmdReportCard = 32846;
    static constexpr int kCmdProgressReport = 32848;
    static constexpr int kCmdGradePrediction = 40002;
    static constexpr int kCmdWhatIf = 40006;
    static constexpr int kCmdBanner = 1029;
    static constexpr int kCmdSemesters = 40015;
    static constexpr int kCmdDatabaseOptions = 40014;
    static constexpr int kCmdHelp = 32849;
    static constexpr int kCmdAbout = 57664;

    explicit CMainView(QWidget* parent = nullptr);
    ~CMainView() override;

    // Creates the controls and fills them from g_appState and the tables. `commandBar` (may be null:
    // no menu bar to swap) is the frame's bar; the view swaps its menu bar with the course selection
    // and must not outlive it. Always TRUE.
    BOOL Create(ui::CommandBar* commandBar);

    // Makes `commandBar` the bar whose menu bar follows the course selection (the frame makes its bar
    // after the view) and loads the menu bar now. FALSE when the resource library has not the menu bar
    // or toolbar.
    bool AttachCommandBar(ui::CommandBar* commandBar);

    // Rebuilds one part of the screen from g_appState and the tables.
    void FillTabs();
    void FillCourses();
    void FillTypes();
    void FillList();
    void ShowGrade();
    // Rebuilds the whole screen from g_appState and the tables, in this order: lay out, fill courses,
    // fill types (and the menu bar of the current course), fill list, show grade. What every dialog's
    // return and every change of semester or course needs.
    void RefreshAll();
    // Puts the frame's bar on menu bar 148 with a course chosen, 128 without; refills the types then.
    void RebuildMenuBar();
    // Places the controls for the current size and shows or hides the banner.
    void LayOut();

    // TRUE for the commands the view carries out itself (the frame offers every command here first).
    // Commands whose dialogs the program does not have yet are the view's too: they stay disabled.
    BOOL HandlesCommand(int id) const;
    // The frame's routing: carry out (or decide the item state of) the commands the view handles.
    BOOL OnCmdMsg(int id) override;
    BOOL OnUpdateCmdMsg(ui::CmdUI& cmdUI) override;
    void OnCommand(int id) override;
    void OnUpdateCommand(ui::CmdUI& cmdUI) override;

    // IListListener, ILabelListener, IComboListener, IButtonListener.
    void OnSelChange(int index, BOOL byUser, int listId) override;
    void OnItemActivate(int index, int listId) override;
    void OnContextMenu(int index, int x, int y, int listId) override;
    void OnLabelContextMenu(int x, int y, int controlId) override;
    void OnComboSelChange(int selectedIndex, int controlId) override;
    void OnButtonClicked(int controlId) override;

    // The menu bar last put on the command bar (0 before the first).
    unsigned GetMenuBarId() const { return m_menuBarId; }
    CCourseworkList* GetList() const { return m_list; }
    // The row or banner menu last opened; null once it is gone.
    QMenu* GetPopupMenu() const { return m_popup; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Delete in the list asks to delete the selected coursework, as the row's menu does.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CreateControls();
    void ShowFilterControl(FilterControl control);
    // The due-by date picker, made on first use.
    QDateEdit* DueByPicker();
    void OnTabChanged(int index);
    void OnDueByChanged();
    void SwitchCourse(DWORD courseID);
    void ApplyTypeFilter();
    void ShowPopup(int command, unsigned textId, int x, int y);
    void NewCourse();
    void EditCourse();
    void EditGradingPolicy();
    void RemoveCourse();
    void DeleteSelectedCoursework();
    void ToggleWhatIf();
    // The coursework dialog for `courseworkID` (kAllBits: new) in `courseID`, then the banner check,
    // then the list and grade unless the dialog was cancelled and the banner stayed.
    void OpenCoursework(DWORD courseworkID, DWORD courseID);
    // After a dialog that can end what-if mode: lays out again when the banner is shown though neither
    // what-if mode nor an archived semester wants it, and then answers TRUE.
    BOOL BannerCheck();
    void OnBannerCommand();
    // The organizing dialogs and the refresh each needs afterwards.
    void OpenOrganizer(int id);

    ui::CommandBar* m_commandBar = nullptr;
    CColorLabel* m_banner = nullptr;
    CCourseworkList* m_list = nullptr;
    BOOL m_allCourses = FALSE;
    CNotifyComboBox* m_courseSelector = nullptr;
    QTabBar* m_tabStrip = nullptr;
    CColorLabel* m_gradeHeader = nullptr;
    CNotifyButton* m_showDone = nullptr;
    CNotifyComboBox* m_typeSelector = nullptr;
    QDateEdit* m_dueBy = nullptr;  // made by DueByPicker() when first shown
    CCourseworkTable m_coursework;
    unsigned m_menuBarId = 0;
    QPointer<QMenu> m_popup;
    bool m_filling = false;  // true while code, not the user, changes the tab strip or the picker
};
