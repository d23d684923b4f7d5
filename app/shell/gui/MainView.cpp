/*
 * Builds the main view and ties its tabs, selectors, coursework list and grade label to the
 * selection kept in g_appState. User actions arrive as listener calls, Qt signals or commands;
 * they change that selection or open a dialog, and the Fill, Show and LayOut steps that depend on
 * the change then read the state back into the controls. OnCmdMsg and OnUpdateCmdMsg take just the
 * ids listed in HandlesCommand, so the frame can offer the rest elsewhere. Create has to run
 * before the controls are used, and m_filling marks changes made by code so that the tab and date
 * handlers ignore them.
 */
#include "shell/gui/MainView.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QTabBar>

#include "TermwiseData.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "controls/BaseDlg.h"
#include "controls/ColorLabel.h"
#include "controls/DialogRoutes.h"
#include "courses/gui/CourseDlg.h"
#include "grades/gui/GradingDlg.h"
#include "CommandBar.h"
#include "ControlId.h"
#include "courses/CourseLifecycle.h"
#include "courses/gui/BuildingDlg.h"
#include "courses/gui/CourseOrderDlg.h"
#include "courses/gui/InstructorDlg.h"
#include "controls/DialogRoutes.h"
#include "courses/gui/SemesterDlg.h"
#include "grades/CourseworkRemoval.h"
#include "DateTime.h"
#include "Fonts.h"
#include "grades/GradeCalculation.h"
#include "grades/gui/CourseworkDlg.h"
#include "grades/gui/GradePredictionDlg.h"
#include "grades/gui/InstitutionDlg.h"
#include "grades/gui/ProgressReportDlg.h"
#include "grades/gui/ReportCardDlg.h"
#include "shell/gui/DatabaseOptionsDlg.h"
#include "shell/gui/MainFrame.h"
#include "shell/gui/TabOrderDlg.h"
#include "shell/MainListModel.h"
#include "shell/MainViewState.h"
#include "controls/NotifyButton.h"
#include "controls/NotifyComboBox.h"
#include "courses/OrderQueries.h"
#include "QtText.h"
#include "ResourceLibrary.h"
#include "common/ProgramResources.h"
#include "UiMessageBox.h"
#include "grades/WhatIfState.h"
#include "WindowStyles.h"
#include "WriteScope.h"

namespace {

// A COLORREF keeps red in its lowest byte, so 255 is full red with no green or blue.
constexpr COLORREF kBannerRed = 255;

// Gives an invalid QDate when the number cannot be split into date parts.
QDate DateFromAutomation(double date) {
    datetime::DateParts parts;
    if (!datetime::ToParts(date, &parts)) return {};
    return QDate(parts.year, parts.month, parts.day);
}

// The way back from DateFromAutomation: turns the day chosen in the picker into the number that
// SelectDueByDay takes.
double AutomationFromDate(const QDate& date) {
    datetime::DateParts parts;
    parts.year = date.year();
    parts.month = date.month();
    parts.day = date.day();
    double result = 0.0;
    datetime::FromParts(parts, &result);
    return result;
}

// The dialogs one subsystem opens from another's go through these routes.
void InstallDialogRoutes() {
    // The lambdas capture nothing and get their parent with each call, so the routes hold no
    // pointer to the view that installed them. Running this again just puts equal routes in place.
    DialogRoutes& routes = GetDialogRoutes();
    routes.openCourse = [](QWidget* parent, DWORD courseID, BOOL newTextbook) {
        CCourseDlg dialog(parent);
        dialog.SetCourseID(courseID);
        dialog.SetStartWithNewTextbook(newTextbook);
        return dialog.DoModal();
    };
    routes.openGradingPolicy = [](QWidget* parent, DWORD courseID, BOOL newType) {
        CGradingDlg dialog(parent);
        dialog.SetCourseID(courseID);
        dialog.SetNewType(newType);
        return dialog.DoModal();
    };
}

}  // namespace

CMainView::CMainView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainView"));
}

CMainView::~CMainView() = default;

// The order matters: the controls must exist before they are filled, and the type selector must be
// filled before ShowFilterControl looks for the stored type in it. `commandBar` may be null, as it
// is when CMainFrame makes the view; AttachCommandBar then supplies the bar and loads the menus
// later.
BOOL CMainView::Create(ui::CommandBar* commandBar) {
    m_commandBar = commandBar;
    InstallDialogRoutes();
    GetDialogRoutes().openInstructors = [](QWidget* parent, DWORD courseID) {
        CInstructorDlg dialog(parent);
        dialog.SetCourseID(courseID);
        return dialog.DoModal();
    };
    CreateControls();
    FillTabs();
    FillCourses();
    FillTypes();
    FillList();
    ShowGrade();
    ShowFilterControl(GetFilterControl());
    if (m_commandBar) RebuildMenuBar();
    // Comes last and moves the focus to the list, so a start leaves the keyboard there even when
    // ShowFilterControl had focused a filter control.
    LayOut();
    return TRUE;
}

// For changes that can touch both course and semester. LayOut shows or hides the banner, and the
// course selector, types, menu bar, list and grade are then read again from g_appState.
void CMainView::RefreshAll() {
    LayOut();
    FillCourses();
    FillTypes();
    // The current course may have changed: the menu bar follows it.
    RebuildMenuBar();
    FillList();
    ShowGrade();
}

void CMainView::CreateControls() {
    // The controls start with an empty rectangle; LayOut gives them their real places.
    const QRect empty;
    m_tabStrip = new QTabBar(this);
    ui::SetControlId(m_tabStrip, kIdTabStrip);
    // Tabs keep their natural width instead of being stretched over the whole strip.
    m_tabStrip->setExpanding(false);
    m_tabStrip->setDrawBase(true);
    // Connected before the tabs are added, which is why FillTabs has to raise m_filling.
    connect(m_tabStrip, &QTabBar::currentChanged, this, &CMainView::OnTabChanged);

    m_courseSelector = new CNotifyComboBox(this);
    m_courseSelector->Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST, empty, this,
                             kIdCourseSelector);
    m_courseSelector->SetListener(this);

    m_list = new CCourseworkList(this);
    m_list->Create(WS_VISIBLE, empty, this, kIdMainList);
    m_list->SetListener(this);

    m_gradeHeader = new CColorLabel(this);
    m_gradeHeader->Create(LoadResString(kIdsGradeLabel) + u": ", WS_VISIBLE | SS_CENTERIMAGE, empty, this,
                          kIdGradeHeader);
    m_gradeHeader->setFont(ui::MakeFont(u"Arial", 9));

    m_showDone = new CNotifyButton(this);
    m_showDone->Create(LoadResString(kIdsShowDone), WS_VISIBLE | BS_AUTOCHECKBOX, empty, this, kIdShowDone);
    m_showDone->SetCheck(g_appState->GetShowDone() ? 1 : 0);
    m_showDone->SetListener(this);

    m_typeSelector = new CNotifyComboBox(this);
    // Made without WS_VISIBLE, unlike the course selector: it appears when ShowFilterControl is
    // asked for the type filter.
    m_typeSelector->Create(WS_VSCROLL | CBS_DROPDOWNLIST, empty, this, kIdTypeSelector);
    m_typeSelector->SetListener(this);

    m_banner = new CColorLabel(this);
    m_banner->Create(LoadResString(kIdsWhatIfBanner), WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, empty, this,
                     kIdBanner);
    m_banner->setFont(ui::MakeFont(u"Arial", 12));
    m_banner->SetBkColor(kBannerRed);
    m_banner->SetListener(this);
}

// Returns the picker, making it on the first call. Code that may run before that has to test
// m_dueBy for null, as LayOut and ShowFilterControl do.
QDateEdit* CMainView::DueByPicker() {
    if (m_dueBy) return m_dueBy;
    // Made when first shown: a date picker costs more than the rest of the view's controls together, and
    // most starts show another tab.
    m_dueBy = new QDateEdit(this);
    ui::SetControlId(m_dueBy, kIdDueBy);
    m_dueBy->setCalendarPopup(true);
    m_dueBy->hide();
    m_filling = true;
    m_dueBy->setDate(DateFromAutomation(ClockToday()));
    m_filling = false;
    connect(m_dueBy, &QDateEdit::dateChanged, this, &CMainView::OnDueByChanged);
    // Earlier layouts skipped the missing picker, so it is placed now. This also moves the focus
    // to the list; ShowFilterControl gives it to the picker afterwards.
    LayOut();
    return m_dueBy;
}

// The type selector and the date picker share one place, so showing one hides the other.
// kUnchanged leaves both as they are.
void CMainView::ShowFilterControl(FilterControl control) {
    switch (control) {
        case FilterControl::kNone:
            m_typeSelector->hide();
            if (m_dueBy) m_dueBy->hide();
            break;
        case FilterControl::kTypeSelector: {
            if (m_dueBy) m_dueBy->hide();
            m_typeSelector->show();
            const DWORD filter = g_appState->GetViewTabCwType();
            // When no entry carries the stored type, the selection stays where it was.
            for (int i = 0; i < m_typeSelector->GetCount(); ++i) {
                if (m_typeSelector->GetItemData(i) == filter) m_typeSelector->SetCurSel(i);
            }
            m_typeSelector->setFocus();
            break;
        }
        case FilterControl::kDueByPicker:
            m_typeSelector->hide();
            // Must come before m_dueBy is used below, since this call may be the one that makes
            // it.
            DueByPicker()->show();
            // Setting the stored day emits dateChanged; without the flag OnDueByChanged would
            // treat it as the user's choice and select that day again.
            m_filling = true;
            m_dueBy->setDate(DateFromAutomation(GetDueByDay(g_appState->GetViewTabDueBy(), ClockToday())));
            m_filling = false;
            m_dueBy->setFocus();
            break;
        case FilterControl::kUnchanged:
            break;
    }
}

void CMainView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void CMainView::keyPressEvent(QKeyEvent* event) {
    // Applies while the list has the focus and no modifier is held. Shift+Delete goes on to the
    // base class, and so does the keypad's Delete, which Qt reports with a keypad modifier.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_list->hasFocus()) {
        DeleteSelectedCoursework();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Places the controls by fixed rows and the view's width, and brings the banner up to date. At
// width 240 the grade takes x 5 to 120 and the course selector 120 to 235; below them the check
// box takes 10 to 118 and the filter control 118 to 230.
void CMainView::LayOut() {
    // A resize event can arrive before Create has made the controls.
    if (!m_list) return;
    const int cx = width();
    const int cy = height();
    auto place = [](QWidget* widget, int left, int top, int right, int bottom) {
        // The arguments are edges while setGeometry wants a size. In a very small view the edges
        // can cross, and the size is then held at 0.
        widget->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    };
    place(m_gradeHeader, 5, 5, cx / 2, 29);
    // A combo box's rectangle on the handheld includes its drop-down list; here it is its own height.
    const int comboHeight = m_courseSelector->sizeHint().height();
    place(m_courseSelector, cx / 2, 5, cx - 5, 5 + std::min(comboHeight, 24));
    place(m_tabStrip, 5, 30, cx - 5, 30 + std::min(m_tabStrip->sizeHint().height(), 23));
    place(m_showDone, 10, 53, (cx - 3) / 2, 73);
    if (m_dueBy) place(m_dueBy, (cx - 3) / 2, 53, cx - 10, 73);
    place(m_typeSelector, (cx - 3) / 2, 53, cx - 10, 73);
    // The banner takes 20 pixels from the top of the list. In a view 290 high the list runs from
    // 94 to 279 with the banner and from 74 to 279 without it.
    if (IsBannerWanted()) {
        m_banner->SetText(
            LoadResString(CWhatIfState::Instance().IsActive() ? kIdsWhatIfBanner : kIdsArchivedBanner));
        place(m_banner, 6, 74, cx - 9, 94);
        m_banner->show();
        place(m_list, 6, 94, cx - 9, cy - 11);
    } else {
        m_banner->hide();
        place(m_list, 6, 74, cx - 9, cy - 11);
    }
    // Every layout, including one caused by a resize, ends with the focus on the list. Code that
    // wants it elsewhere has to set it after this call.
    m_list->setFocus();
}

// Rebuilds the strip from the first, fixed tab and the visible rows of the tab table in their
// stored order. It selects the tab named in g_appState but does not change g_appState.
void CMainView::FillTabs() {
    // Adding, removing and selecting tabs emit currentChanged; the flag keeps OnTabChanged from
    // storing these passing states as the user's choice.
    m_filling = true;
    while (m_tabStrip->count() > 0) m_tabStrip->removeTab(0);
    const int first = m_tabStrip->addTab(ui::ToQString(LoadResString(kIdsFirstTab)));
    m_tabStrip->setTabData(first, 0);
    CViewTabTable tabs;
    if (tabs.Open(CViewTabTable::kPropTabOrder)) {
        for (BOOL more = tabs.MoveFirst(); more; more = tabs.MoveNext()) {
            if (!tabs.GetIsVisible()) continue;
            const int index = m_tabStrip->addTab(ui::ToQString(tabs.GetTabText()));
            // The tab carries its id because its position says nothing about it: if the visible
            // tabs are 3 and then 1, they stand at positions 1 and 2, and a current id of 1
            // selects position 2.
            m_tabStrip->setTabData(index, static_cast<int>(tabs.GetViewTabID()));
        }
        tabs.Close();
    }
    const int current = g_appState->GetCurrentTabID();
    // The first tab is the fallback, kept when the current tab is hidden and the loop finds no
    // match.
    m_tabStrip->setCurrentIndex(0);
    for (int i = 0; i < m_tabStrip->count(); ++i) {
        if (m_tabStrip->tabData(i).toInt() == current) m_tabStrip->setCurrentIndex(i);
    }
    m_filling = false;
}

// Lists the courses of the current semester after an entry for all of them, whose item data is
// kAllBits. That entry stays selected when the current course is not in the list or the course
// table cannot be opened.
void CMainView::FillCourses() {
    m_courseSelector->ResetContent();
    m_courseSelector->SetItemData(m_courseSelector->AddString(LoadResString(kIdsAllCourses)), kAllBits);
    m_courseSelector->SetCurSel(0);
    IdPositionList courses;
    GetSemesterCourses(courses, g_appState->GetCurrentSemesterID());
    if (courses.empty()) {
        // A drop-down list cannot show a text of its own: the one entry says so instead.
        m_courseSelector->setItemText(0, ui::ToQString(LoadResString(kIdsNoCourses)));
        m_courseSelector->setEnabled(false);
        return;
    }
    m_courseSelector->setEnabled(true);
    const DWORD current = g_appState->GetCurrentCourseID();
    CCourseTable table;
    table.SetFilter(1, CCourseTable::kPropCourseName);
    if (!table.Open()) return;
    for (const IdPosition& course : courses) {
        // A course id without a record gets no entry. Item data, not position, identifies a
        // course, so a skipped one does not shift the others.
        if (!table.MoveToRecord(course.id)) continue;
        const int index = m_courseSelector->AddString(table.GetCourseName());
        m_courseSelector->SetItemData(index, course.id);
        if (course.id == current) m_courseSelector->SetCurSel(index);
    }
}

void CMainView::FillTypes() {
    m_typeSelector->ResetContent();
    IdPositionList types;
    GetCwTypesInOrder(g_appState->GetCurrentCourseID(), types);
    CCwTypeTable table;
    table.SetFilter(1, CCwTypeTable::kPropCwTypeName);
    // The entry of the stored filter stays chosen when the course has it: refilling (as every menu-bar
    // rebuild does) must not show one type while the list is filtered by another.
    const DWORD filter = g_appState->GetViewTabCwType();
    // The first entry is chosen when the stored filter is not a type of this course.
    int chosen = 0;
    if (table.Open()) {
        for (const IdPosition& type : types) {
            if (!table.MoveToRecord(type.id)) continue;
            const int index = m_typeSelector->AddString(table.GetCwTypeName());
            m_typeSelector->SetItemData(index, type.id);
            if (type.id == filter) chosen = index;
        }
    }
    m_typeSelector->SetCurSel(chosen);
}

// Puts new rows into the list control and then the flag that tells whether they cover all courses.
// Recompute follows once both are set. Row indexes taken before this call no longer hold.
void CMainView::FillList() {
    m_allCourses = FillMainListRows(m_list->GetRows(), GetCurrentMainListFilter(), m_coursework);
    m_list->SetAllCourses(m_allCourses);
    m_list->Recompute();
}

void CMainView::ShowGrade() {
    m_gradeHeader->SetText(GetGradeHeaderText());
}

// Picks the menu bar by whether a course is chosen. m_menuBarId changes only after a successful
// load, which AttachCommandBar uses to detect failure. The types are refilled even without a
// command bar.
void CMainView::RebuildMenuBar() {
    const bool oneCourse = g_appState->GetCurrentCourseID() != kAllBits;
    const unsigned id = oneCourse ? kMenuOneCourse : kMenuAllCourses;
    if (m_commandBar && CMainFrame::LoadCommandBar(*m_commandBar, id)) m_menuBarId = id;
    if (oneCourse) FillTypes();
}

// ---- Switching ----

void CMainView::OnTabChanged(int index) {
    // Ignores changes made by FillTabs, and index -1, which Qt reports when the strip has no
    // current tab.
    if (m_filling || index < 0) return;
    const WORD tab = static_cast<WORD>(m_tabStrip->tabData(index).toInt());
    // Read before the switch, since SelectTab needs a type to start from if the new tab filters by
    // type.
    const DWORD firstType = m_typeSelector->GetItemData(0);
    const FilterControl control = SelectTab(tab, firstType);
    // A new tab starts at the first type, not at the entry of the previous filter.
    if (control == FilterControl::kTypeSelector) m_typeSelector->SetCurSel(0);
    ShowFilterControl(control);
    FillList();
}

// Does nothing further when SelectCourse returns false. Otherwise the types are filled before
// ShowFilterControl searches them, and the list comes last, when course and filter are both
// settled.
void CMainView::SwitchCourse(DWORD courseID) {
    if (!SelectCourse(courseID)) return;
    // Needed although RebuildMenuBar can fill the types too: that one does so only when a single
    // course is chosen, not for all courses.
    FillTypes();
    RebuildMenuBar();
    ShowGrade();
    if (g_appState->GetCurrentTabID() == CViewTabTable::TabByType) ShowFilterControl(GetFilterControl());
    FillList();
}

void CMainView::ApplyTypeFilter() {
    const int selected = m_typeSelector->GetCurSel();
    // Nothing is selected when the selector is empty, so there is no type to filter by.
    if (selected < 0) return;
    if (SelectTypeFilter(m_typeSelector->GetItemData(selected))) FillList();
}

void CMainView::OnDueByChanged() {
    if (m_filling) return;
    // The list is refilled only if SelectDueByDay returns true.
    if (SelectDueByDay(AutomationFromDate(m_dueBy->date()))) FillList();
}

void CMainView::OnComboSelChange(int selectedIndex, int controlId) {
    if (controlId == kIdCourseSelector && selectedIndex >= 0) {
        SwitchCourse(m_courseSelector->GetItemData(selectedIndex));
    } else if (controlId == kIdTypeSelector) {
        ApplyTypeFilter();
    }
}

void CMainView::OnButtonClicked(int controlId) {
    if (controlId != kIdShowDone) return;
    ToggleShowDone();
    FillList();
}

// ---- Lists and labels ----

void CMainView::OnSelChange(int, BOOL, int) {}

// Opens a coursework row in its dialog. Another kind of row stands for a course: activating it
// makes that course the current one, stores the choice and refreshes the whole view, so the
// selector and menu bar follow.
void CMainView::OnItemActivate(int index, int) {
    const MainListRows& rows = m_list->GetRows();
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    const CMainListRow& row = rows[static_cast<std::size_t>(index)];
    if (row.RowType == CMainListRow::kCoursework) {
        OpenCoursework(row.Item.CourseworkID, row.Item.CourseID);
        return;
    }
    g_appState->SetCurrentCourseID(row.CourseID);
    WriteAppState();
    RefreshAll();
}

void CMainView::ShowPopup(int command, unsigned textId, int x, int y) {
    // Closes the previous popup first, so that two are not open together.
    if (m_popup) m_popup->close();
    auto* menu = new QMenu(this);
    // The menu is deleted when it closes, chosen from or not; nothing else here frees it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("popupMenu"));
    ui::FillMenu(menu, {ui::MenuItemDesc(LoadResString(textId), command)}, this);
    m_popup = menu;
    // Not modal: the command arrives through OnCommand when the entry is chosen.
    menu->popup(QPoint(x, y));
}

// Offers deletion for coursework rows; a click outside the rows or on a course row opens nothing.
// The popup passes on just the command id, and DeleteSelectedCoursework looks up the selected row
// when it runs.
void CMainView::OnContextMenu(int index, int x, int y, int) {
    const MainListRows& rows = m_list->GetRows();
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    if (rows[static_cast<std::size_t>(index)].RowType != CMainListRow::kCoursework) return;
    ShowPopup(kCmdDeleteCoursework, kIdsDeleteCoursework, x, y);
}

void CMainView::OnLabelContextMenu(int x, int y, int controlId) {
    if (controlId != kIdBanner) return;
    // One command serves both banners: OnBannerCommand checks the mode again when the entry is
    // chosen.
    ShowPopup(kCmdBanner, CWhatIfState::Instance().IsActive() ? kIdsEndWhatIf : kIdsBackToCurrent, x, y);
}

// ---- Commands ----

BOOL CMainView::HandlesCommand(int id) const {
    switch (id) {
        case kCmdNewCourse:
        case kCmdEditCourse:
        case kCmdGradingPolicy:
        case kCmdRemoveCourse:
        case kCmdNewCoursework:
        case kCmdDeleteCoursework:
        case kCmdWhatIf:
        case kCmdBanner:
        case kCmdCourseOrder:
        case kCmdTabOrder:
        case kCmdBuildings:
        case kCmdSemesters:
        case kCmdCourseInstructors:
        case kCmdAllInstructors:
        case kCmdGradeScale:
        case kCmdReportCard:
        case kCmdProgressReport:
        case kCmdGradePrediction:
        case kCmdDatabaseOptions:
            return TRUE;
        default:
            return FALSE;
    }
}

bool CMainView::AttachCommandBar(ui::CommandBar* commandBar) {
    m_commandBar = commandBar;
    // Zero means that no menu bar is loaded. RebuildMenuBar replaces it only on success, so the
    // comparison below tells whether this bar got its menus.
    m_menuBarId = 0;
    RebuildMenuBar();
    return m_menuBarId != 0;
}

// TRUE means the id belongs to the view, not that something was done: a command that is refused or
// cancelled still stops here.
BOOL CMainView::OnCmdMsg(int id) {
    if (!HandlesCommand(id)) return FALSE;
    OnCommand(id);
    return TRUE;
}

BOOL CMainView::OnUpdateCmdMsg(ui::CmdUI& cmdUI) {
    if (!HandlesCommand(cmdUI.GetID())) return FALSE;
    OnUpdateCommand(cmdUI);
    return TRUE;
}

void CMainView::OnCommand(int id) {
    switch (id) {
        case kCmdNewCourse:
            NewCourse();
            break;
        case kCmdEditCourse:
            EditCourse();
            break;
        case kCmdGradingPolicy:
            EditGradingPolicy();
            break;
        case kCmdRemoveCourse:
            RemoveCourse();
            break;
        case kCmdNewCoursework:
            // kAllBits in place of a coursework id asks for a new entry, under the current course.
            OpenCoursework(kAllBits, g_appState->GetCurrentCourseID());
            break;
        case kCmdDeleteCoursework:
            DeleteSelectedCoursework();
            break;
        case kCmdWhatIf:
            // The same condition that enables the menu item is tested again here, so the command
            // has no effect outside semester 0 however it arrives.
            if (g_appState->GetCurrentSemesterID() == 0) ToggleWhatIf();
            break;
        case kCmdBanner:
            OnBannerCommand();
            break;
        case kCmdCourseOrder:
        case kCmdTabOrder:
        case kCmdBuildings:
        case kCmdSemesters:
        case kCmdCourseInstructors:
        case kCmdAllInstructors:
            OpenOrganizer(id);
            break;
        case kCmdGradePrediction: {
            if (g_appState->GetCurrentSemesterID() != 0) break;
            CGradePredictionDlg dialog;
            if (dialog.DoModal() == CBaseDlg::kIdCancel) break;
            ShowGrade();
            FillList();
            break;
        }
        case kCmdGradeScale: {
            CInstitutionDlg dialog;
            // The grade label is refreshed only when the dialog was not cancelled and no single
            // course is chosen.
            if (dialog.DoModal() != CBaseDlg::kIdCancel && g_appState->GetCurrentCourseID() == kAllBits)
                ShowGrade();
            break;
        }
        case kCmdReportCard:
        case kCmdProgressReport: {
            if (id == kCmdReportCard) {
                CReportCardDlg dialog;
                dialog.DoModal();
            } else {
                CProgressReportDlg dialog;
                dialog.SetCourseID(g_appState->GetCurrentCourseID());
                dialog.DoModal();
            }
            // What-if mode may have ended inside the dialog: then the banner goes and the list follows.
            if (m_banner->isVisible() && !CWhatIfState::Instance().IsActive() &&
                g_appState->GetCurrentSemesterID() == 0) {
                // Reached when the banner is still up although what-if mode is off and the
                // semester is 0. In another semester the banner marks the archive and stays.
                LayOut();
                FillList();
                ShowGrade();
            }
            break;
        }
        case kCmdDatabaseOptions: {
            CDatabaseOptionsDlg dialog;
            dialog.DoModal();
            // The dialog's result is not looked at: tabs, courses, types, list and grade are read
            // again however it was closed.
            FillTabs();
            FillCourses();
            FillTypes();
            FillList();
            ShowGrade();
            break;
        }
        default:
            break;
    }
}

void CMainView::OnUpdateCommand(ui::CmdUI& cmdUI) {
    const int id = cmdUI.GetID();
    // Every command the view carries out is active whenever a menu offers it, unless a rule below
    // says otherwise; an item disabled before is enabled again.
    if (HandlesCommand(id)) cmdUI.Enable(true);
    switch (id) {
        case kCmdWhatIf:
            cmdUI.Enable(g_appState->GetCurrentSemesterID() == 0);
            // The entry names what choosing it would do, so its text changes with the mode.
            cmdUI.SetText(LoadResString(CWhatIfState::Instance().IsActive() ? kIdsWhatIfOff : kIdsWhatIfOn));
            break;
        case kCmdRemoveCourse:
            cmdUI.Enable(g_appState->GetCurrentCourseID() != kAllBits);
            break;
        case kCmdGradePrediction:
            cmdUI.Enable(g_appState->GetCurrentSemesterID() == 0);
            break;
        default:
            break;
    }
}

void CMainView::NewCourse() {
    // kAllBits in place of a course id asks the dialog for a new course.
    if (GetDialogRoutes().openCourse(this, kAllBits, FALSE) == CBaseDlg::kIdCancel) return;
    ShowGrade();
    FillCourses();
    RebuildMenuBar();
    FillList();
}

void CMainView::EditCourse() {
    const DWORD courseID = g_appState->GetCurrentCourseID();
    if (courseID == kAllBits) return;
    if (GetDialogRoutes().openCourse(this, courseID, FALSE) == CBaseDlg::kIdCancel) return;
    FillCourses();
    FillTypes();
    // The list is refilled only on the tab that filters by type, where the types just reloaded
    // matter.
    if (g_appState->GetCurrentTabID() == CViewTabTable::TabByType) FillList();
}

void CMainView::EditGradingPolicy() {
    const DWORD courseID = g_appState->GetCurrentCourseID();
    if (courseID == kAllBits) return;
    if (GetDialogRoutes().openGradingPolicy(this, courseID, FALSE) == CBaseDlg::kIdCancel) return;
    // The grade is recalculated under the edited policy before ShowGrade reads it for the label.
    CalculateCurrentGrade(courseID);
    FillTypes();
    if (g_appState->GetCurrentTabID() == CViewTabTable::TabByType) FillList();
    ShowGrade();
}

// Asks first, with No as the default button. The member has the same name as the free function
// that removes the course, so the call below needs its leading `::`; without it the name would
// mean this method.
void CMainView::RemoveCourse() {
    const DWORD courseID = g_appState->GetCurrentCourseID();
    if (courseID == kAllBits) return;
    // The question takes the course name from the selector, which therefore has to be showing the
    // current course.
    const CString text = CString::FormatText(LoadResString(kIdsRemoveCourseQuestion),
                                             ui::FromQString(m_courseSelector->currentText()));
    if (ui::MessageBox::Show(this, text, LoadResString(kIdsConfirmDelete),
                             kMbYesNo | kMbIconQuestion | kMbDefButton2) == kIdNo)
        return;
    ::RemoveCourse(courseID);
    RefreshAll();
}

void CMainView::DeleteSelectedCoursework() {
    // Nothing to ask about unless a coursework row is selected.
    const MainListRows& rows = m_list->GetRows();
    const int selected = m_list->GetSelected();
    if (selected < 0 || selected >= static_cast<int>(rows.size())) return;
    const CMainListRow& row = rows[static_cast<std::size_t>(selected)];
    if (row.RowType != CMainListRow::kCoursework) return;
    // The id is copied before the question is shown, so `row` is not read after the message box
    // has run its event loop.
    const DWORD courseworkID = row.Item.CourseworkID;
    const CString text = LoadResString(kIdsDeleteCourseworkQuestion);
    if (ui::MessageBox::Show(this, text, LoadResString(kIdsConfirmDelete),
                             kMbYesNo | kMbIconQuestion | kMbDefButton2) == kIdNo)
        return;
    // If the deletion fails, the list and the grade stay as they are.
    if (!DeleteCourseworkWithLinks(courseworkID)) return;
    FillList();
    ShowGrade();
}

void CMainView::OpenCoursework(DWORD courseworkID, DWORD courseID) {
    CCourseworkDlg dialog(courseworkID, courseID, this);
    const int result = dialog.DoModal();
    // Runs before the result is tested, because a cancelled dialog may still have ended what-if
    // mode, and the list and grade must then be refreshed all the same.
    const BOOL fired = BannerCheck();
    if (result == CBaseDlg::kIdCancel && !fired) return;
    FillList();
    ShowGrade();
}

// Returns TRUE when it had to take down a banner left over from what-if mode, which tells the
// caller that the displayed figures are out of date too.
BOOL CMainView::BannerCheck() {
    // A dialog may have ended what-if mode from its title strip: the banner must go.
    if (m_banner->isHidden() || CWhatIfState::Instance().IsActive() ||
        g_appState->GetCurrentSemesterID() != 0)
        return FALSE;
    LayOut();
    return TRUE;
}

void CMainView::ToggleWhatIf() {
    CWhatIfState::Instance().Toggle();
    ShowGrade();
    FillList();
    // Shows or hides the banner for the new mode and moves the list's top edge with it.
    LayOut();
}

void CMainView::OnBannerCommand() {
    // What-if mode is ended first if it is on; only otherwise does the banner lead back from an
    // archived semester.
    if (CWhatIfState::Instance().IsActive()) {
        ToggleWhatIf();
        return;
    }
    ReturnToCurrentSemester();
    RefreshAll();
}

void CMainView::OpenOrganizer(int id) {
    switch (id) {
        case kCmdCourseOrder: {
            CCourseOrderDlg dialog(this);
            if (dialog.DoModal() == CBaseDlg::kIdCancel) return;
            FillCourses();
            // The order of courses matters to the list only when it covers all of them.
            if (g_appState->GetCurrentCourseID() == kAllBits) FillList();
            break;
        }
        case kCmdTabOrder: {
            CTabOrderDlg dialog(this);
            if (dialog.DoModal() == CBaseDlg::kIdCancel) return;
            FillTabs();
            // A hidden current tab gives way to the first tab, so the list matches the tab shown.
            const int shown = m_tabStrip->currentIndex();
            // FillTabs selects tabs with the handlers silenced, so the switch is made by hand. If
            // the current tab 3 was hidden, position 0 with id 0 is shown, the ids differ, and
            // OnTabChanged(0) stores the first tab and refills the list.
            if (m_tabStrip->tabData(shown).toInt() != g_appState->GetCurrentTabID()) OnTabChanged(shown);
            break;
        }
        case kCmdCourseInstructors:
            if (g_appState->GetCurrentCourseID() != kAllBits)
                GetDialogRoutes().openInstructors(this, g_appState->GetCurrentCourseID());
            break;
        case kCmdAllInstructors:
            // Course id 0 asks for the instructors without tying them to one course.
            GetDialogRoutes().openInstructors(this, 0);
            break;
        case kCmdBuildings: {
            CBuildingDlg dialog(this);
            dialog.DoModal();
            break;
        }
        case kCmdSemesters: {
            CSemesterDlg dialog(this);
            if (dialog.DoModal() == CBaseDlg::kIdCancel) return;
            LayOut();
            // A course of the former semester may not belong to the new one, so the view goes back
            // to all courses. This has to be set before the fills below, which read it from
            // g_appState.
            g_appState->SetCurrentCourseID(kAllBits);
            WriteAppState();
            FillCourses();
            FillTypes();
            FillList();
            ShowGrade();
            break;
        }
        default:
            break;
    }
}
