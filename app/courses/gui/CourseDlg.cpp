/*
 * Creates or edits one course on four tab pages: general fields, textbooks, meeting times and
 * location. OnInitDialog makes a record first if the course is new, loads it into m_edit and fills
 * the controls from there. After that the fields and the two lists hold the current values until
 * OnOK gathers them with ReadControls, checks the name and saves; notes and the records of removed
 * rows go into m_edit straight away. Adding or editing a row runs from OnCommand through StartEdit
 * to an inline editor and back through OnEditDone. OnCancel takes back a record made for a new
 * course.
 */
#include "courses/gui/CourseDlg.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

#include "CommandBar.h"
#include "ControlId.h"
#include "QtText.h"
#include "ResourceLibrary.h"
#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/EditedItems.h"
#include "common/ProgramResources.h"
#include "controls/ColorLabel.h"
#include "controls/DialogRoutes.h"
#include "controls/NotifyButton.h"
#include "controls/NotifyComboBox.h"
#include "controls/NumericEdit.h"
#include "courses/BuildingEdit.h"
#include "courses/gui/CourseNotesDlg.h"
#include "courses/gui/MeetingTimeList.h"
#include "courses/gui/TextbookList.h"

namespace {

constexpr int kTabStripHeight = 22;

CColorLabel* MakeLabel(QWidget* parent, unsigned textID, DWORD style, int id = 0) {
    auto* label = new CColorLabel(parent);
    label->Create(LoadResString(textID), WS_VISIBLE | style, QRect(), parent, id);
    return label;
}

CNumericEdit* MakeEdit(QWidget* parent, int id, int maxLength, const char* name) {
    auto* edit = new CNumericEdit(parent);
    edit->Create(WS_VISIBLE | WS_BORDER, QRect(), parent, id);
    // A length of 0 leaves the control's own limit alone, as the hours field does.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

CCourseDlg::CCourseDlg(QWidget* parent) : CBaseDlg(parent) {
    SetHelpTopic(u"CourseDlg");
}

// ---- Opening ----

BOOL CCourseDlg::OnInitDialog() {
    // kAllBits as the course ID asks for a new course. Its record is made right here, not on OK,
    // so the grading policy and instructor dialogs have a real ID to work with while the course is
    // still being filled in.
    m_edit.NewCourse = m_courseID == kAllBits;
    m_edit.CourseID = m_edit.NewCourse ? StartNewCourse() : m_courseID;
    SetTitle(LoadResString(m_edit.NewCourse ? kIdsNewCourse : kIdsEditCourse));
    CBaseDlg::OnInitDialog();

    ui::MenuDesc menu;
    if (ui::ResourceLibrary::Of(ResourceLibraryHandle()).LoadMenu(kMenu, &menu))
        GetCommandBar()->InsertMenuBar(menu);

    // An ID of 0 means StartNewCourse failed, and the test skips the load in that case.
    const bool loaded = m_edit.CourseID != 0 && LoadCourse(m_edit.CourseID, m_edit);
    if (!loaded) {
        // No course to show: the new one could not be made, or the one asked for is gone.
        ui::MessageBox::Show(this, LoadResString(kIdsCourseNotSaved), g_appTitle, kMbOk | kMbIconExclamation);
        if (m_edit.NewCourse) m_edit.CourseID = 0;
        // The dialog is still being initialised, so closing waits for the event loop. Naming
        // QDialog::done directly closes it without going through OnCancel.
        QTimer::singleShot(0, this, [this] { QDialog::done(kIdCancel); });
        return TRUE;
    }
    LoadControls();
    // Has to follow LoadControls, which would otherwise replace the lists' contents under an open
    // editor. Changing the tab first brings the textbook page up behind the editor.
    if (m_startWithNewTextbook) {
        m_tabs->setCurrentIndex(1);
        OnCommand(kCmdAddTextbook);
    }
    return TRUE;
}

void CCourseDlg::CreateControls() {
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    ui::SetControlId(m_tabs, kIdTabs);
    m_tabs->setExpanding(false);
    // The order of the tabs is the order of m_pages: ShowPage uses the tab index as the page
    // index, and the code elsewhere counts on 0 general, 1 textbooks, 2 times and 3 location.
    for (unsigned text : {kIdsCourseGeneralPage, kIdsBooks, kIdsTimes, kIdsLocation})
        m_tabs->addTab(ui::ToQString(LoadResString(text)));
    for (int i = 0; i < 4; ++i) {
        m_pages[i] = new QWidget(this);
        m_pages[i]->setObjectName(QStringLiteral("page%1").arg(i));
        m_pages[i]->setVisible(i == 0);
    }
    CreateGeneralPage();
    CreateListPages();
    CreateLocationPage();

    // Both editors are children of the dialog, not of a page, and are made after the pages, so Qt
    // stacks them on top. As direct children they can also stay enabled while the pages are
    // disabled.
    m_bookEditor = new CTextbookEditor(this);
    m_bookEditor->Create(this, QRect(), kIdTextbookEditor);
    m_bookEditor->setObjectName(QStringLiteral("textbookEditor"));
    m_bookEditor->SetListener(this);
    m_timeEditor = new CMeetingTimeEditor(this);
    m_timeEditor->Create(this, QRect(), kIdMeetingTimeEditor);
    m_timeEditor->setObjectName(QStringLiteral("meetingTimeEditor"));
    m_timeEditor->SetListener(this);
    // Connected last on purpose: adding the first tab already changes the current index, and
    // ShowPage would then reach for pages that have not been made.
    connect(m_tabs, &QTabBar::currentChanged, this, &CCourseDlg::ShowPage);
}

void CCourseDlg::CreateGeneralPage() {
    QWidget* page = m_pages[0];
    // The four arrays run in parallel, and the position is also the index into m_fields that
    // LoadControls and ReadControls use. Inserting a field means changing all of them, the loops
    // over 5 and the use of index 4 for hours. The labels get the IDs 19 to 23.
    const int ids[] = {kIdName, kIdNumber, kIdSection, kIdDepartment, kIdHours};
    const int lengths[] = {50, 25, 25, 25, 0};
    const char* names[] = {"courseName", "courseNumber", "courseSection", "department", "hours"};
    const unsigned labels[] = {kIdsCourseNameLabel, kIdsNumberLabel, kIdsSectionLabel, kIdsDepartmentLabel,
                               kIdsHoursLabel};
    for (int i = 0; i < 5; ++i) {
        m_fields[i] = MakeEdit(page, ids[i], lengths[i], names[i]);
        m_fieldLabels[i] = MakeLabel(page, labels[i], SS_RIGHT, 19 + i);
    }
    m_fields[4]->SetMode(CNumericEdit::kModeDecimal);
    m_inMajor = new CNotifyButton(page);
    m_inMajor->Create(LoadResString(kIdsInMyMajor), WS_VISIBLE | BS_AUTOCHECKBOX, QRect(), page, kIdInMajor);
    m_inMajor->setObjectName(QStringLiteral("inMajor"));
}

void CCourseDlg::CreateListPages() {
    m_captions[0] = MakeLabel(m_pages[1], kIdsTextbooksHint, SS_CENTER);
    m_textbooks = new CTextbookList(m_pages[1]);
    m_textbooks->Create(WS_VISIBLE | WS_BORDER, QRect(), m_pages[1], kIdTextbooks);
    m_textbooks->setObjectName(QStringLiteral("textbookList"));
    m_textbooks->SetListener(this);
    m_captions[1] = MakeLabel(m_pages[2], kIdsMeetingTimesHint, SS_CENTER);
    m_times = new CMeetingTimeList(m_pages[2]);
    m_times->Create(WS_VISIBLE | WS_BORDER, QRect(), m_pages[2], kIdMeetingTimes);
    m_times->setObjectName(QStringLiteral("meetingTimeList"));
    m_times->SetListener(this);
    // The top margin of 36 clears the caption, which LayOutListPage places at 5 with a height of
    // 30, so it ends at 35.
    for (COwnerDrawList* list :
         {static_cast<COwnerDrawList*>(m_textbooks), static_cast<COwnerDrawList*>(m_times)})
        list->SetLayoutMargins(36, 5, 5, 5);
}

void CCourseDlg::CreateLocationPage() {
    QWidget* page = m_pages[3];
    m_room = MakeEdit(page, kIdRoom, 20, "room");
    m_building = new CNotifyComboBox(page);
    m_building->Create(WS_VISIBLE | CBS_DROPDOWN, QRect(), page, kIdBuilding);
    m_building->setObjectName(QStringLiteral("building"));
    m_webSite = MakeEdit(page, kIdWebSite, 100, "webSite");
    m_locationLabels[0] = MakeLabel(page, kIdsRoomLabel, SS_RIGHT);
    m_locationLabels[1] = MakeLabel(page, kIdsCourseBuildingLabel, SS_RIGHT);
    m_locationLabels[2] = MakeLabel(page, kIdsWebSiteLabel, SS_RIGHT);
}

// ---- Layout ----

void CCourseDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    // A resize can come before CreateControls has made anything to lay out.
    if (!m_tabs) return;
    const int header = GetHeaderHeight();
    m_tabs->setGeometry(5, header + 5, cx - 10, kTabStripHeight);
    // The page starts where the tab strip ends, 5 + 22 = 27 below the header, and stops 6 above
    // the bottom. With a header of 30 and cy = 300 it starts at 57, is 237 high and ends at 294.
    // The pages must be sized before the layout calls below, which read their widths.
    for (QWidget* page : m_pages) page->setGeometry(6, header + 27, cx - 12, cy - 6 - (header + 27));
    LayOutGeneralPage();
    LayOutListPage(1);
    LayOutListPage(2);
    LayOutLocationPage();
    m_bookEditor->SetPosition(10, header + 20);
    m_timeEditor->SetPosition(10, header + 20);
}

void CCourseDlg::LayOutGeneralPage() {
    const int width = m_pages[0]->width();
    for (int i = 0; i < 5; ++i) {
        // Rows are 22 apart, giving 2, 24, 46, 68 and 90, with the check box following at 112. On
        // a page 300 wide the labels end at 100, where the fields start, and the fields end at
        // 295.
        const int y = 2 + 22 * i;
        m_fieldLabels[i]->setGeometry(1, y, width / 3 - 1, 20);
        m_fields[i]->setGeometry(width / 3, y, width - 5 - width / 3, 20);
    }
    m_inMajor->setGeometry(width / 3, 2 + 22 * 5, width - 5 - width / 3, 20);
}

void CCourseDlg::LayOutListPage(int page) {
    const int width = m_pages[page]->width();
    // The general page has no caption, so the captions are numbered one behind the pages.
    m_captions[page - 1]->setGeometry(5, 5, width - 10, 30);
    if (page == 1)
        m_textbooks->FitToParent();
    else
        m_times->FitToParent();
}

void CCourseDlg::LayOutLocationPage() {
    const int width = m_pages[3]->width();
    // Multiplying before dividing keeps the fraction in integer arithmetic: a width of 300 gives 5
    // + 130 = 135, which leaves the fields 160 wide with a margin of 5.
    const int labelWidth = 5 + width * 13 / 30;
    QWidget* fields[] = {m_room, m_building, m_webSite};
    for (int i = 0; i < 3; ++i) {
        const int y = 20 + 25 * i;
        m_locationLabels[i]->setGeometry(0, y, labelWidth, 20);
        fields[i]->setGeometry(labelWidth, y, width - 5 - labelWidth, 20);
    }
}

void CCourseDlg::ShowPage(int page) {
    // QTabBar reports -1 when it has no current tab, which must not be used as an index into
    // m_pages.
    if (page < 0 || page > 3) return;
    m_page = page;
    for (int i = 0; i < 4; ++i) m_pages[i]->setVisible(i == page);
    m_pages[page]->setFocus();
}

// ---- Loading and saving ----

void CCourseDlg::LoadControls() {
    m_fields[0]->setText(ui::ToQString(m_edit.Name));
    m_fields[1]->setText(ui::ToQString(m_edit.Number));
    m_fields[2]->setText(ui::ToQString(m_edit.Section));
    m_fields[3]->setText(ui::ToQString(m_edit.Department));
    ShowNumber(*m_fields[4], m_edit.Hours, TRUE);
    m_inMajor->SetCheck(m_edit.InMajor ? 1 : 0);
    m_room->setText(ui::ToQString(m_edit.Room));
    m_webSite->setText(ui::ToQString(m_edit.WebSite));
    m_times->Items() = m_edit.Times;
    m_times->Recompute();
    m_textbooks->Items() = m_edit.Textbooks;
    m_textbooks->Recompute();
    FillBuildings();
}

// Each entry carries its building's ID as item data, and the course's building is found by that
// ID, not by its name. Selection and text are cleared first, so a course without a building, or
// with one that is no longer listed, shows an empty box.
void CCourseDlg::FillBuildings() {
    m_building->ResetContent();
    for (const NamedRecord& building : LoadBuildings())
        m_building->SetItemData(m_building->AddString(building.text), building.id);
    m_building->SetCurSel(-1);
    m_building->setEditText(QString());
    for (int i = 0; i < m_building->GetCount(); ++i) {
        // A BuildingID of 0 stands for no building and must not match an entry.
        if (m_edit.BuildingID == 0 || m_building->GetItemData(i) != m_edit.BuildingID) continue;
        m_building->SetCurSel(i);
        break;
    }
}

void CCourseDlg::ReadControls() {
    m_edit.Name = TextOf(*m_fields[0]);
    m_edit.Number = TextOf(*m_fields[1]);
    m_edit.Section = TextOf(*m_fields[2]);
    m_edit.Department = TextOf(*m_fields[3]);
    // An empty hours field is no hours, not the -999 an empty number field reads as.
    m_edit.Hours = TextOf(*m_fields[4]).IsEmpty() ? 0.0 : ReadNumber(*m_fields[4]);
    m_edit.InMajor = m_inMajor->GetCheck() ? TRUE : FALSE;
    m_edit.Room = TextOf(*m_room);
    m_edit.WebSite = TextOf(*m_webSite);
    // Takes the text of the box, not the ID of the chosen entry, so a name typed by hand reaches
    // SaveCourse just like a picked one.
    m_edit.BuildingName = ui::FromQString(m_building->currentText());
    m_edit.Times = m_times->Items();
    m_edit.Textbooks = m_textbooks->Items();
}

// Only the message about a taken name is formatted with the name. It uses m_edit.Name, so
// ReadControls must have run before.
void CCourseDlg::RefuseName(unsigned stringID) {
    const CString text = stringID == kIdsCourseNameTaken
                             ? CString::FormatText(LoadResString(stringID), m_edit.Name)
                             : LoadResString(stringID);
    ui::MessageBox::Show(this, text, g_appTitle, kMbOk);
    // The order matters: a tab change runs ShowPage, which gives the focus to the page. Focusing
    // the name field first would lose it again, and on a hidden page the user would not see it.
    m_tabs->setCurrentIndex(0);
    m_fields[0]->setFocus();
}

void CCourseDlg::OnOK() {
    ReadControls();
    // A result of 0 accepts the name; any other value is the string ID of the reason, which
    // RefuseName shows. Nothing has been saved at this point.
    if (const unsigned refusal = CheckCourseName(m_edit.Name, m_edit.CourseID)) {
        RefuseName(refusal);
        return;
    }
    if (!SaveCourse(m_edit)) {
        ui::MessageBox::Show(this, LoadResString(kIdsCourseNotSaved), g_appTitle, kMbOk | kMbIconExclamation);
        return;
    }
    CBaseDlg::OnOK();
}

void CCourseDlg::OnCancel() {
    // A new course was made when the dialog opened; cancelling takes it back with all made for it.
    if (m_edit.NewCourse && m_edit.CourseID != 0 && m_edit.CourseID != kAllBits) {
        CancelNewCourse(m_edit.CourseID);
        // Clearing the ID keeps a second pass through here from cancelling the same record again.
        m_edit.CourseID = 0;
    }
    CBaseDlg::OnCancel();
}

// ---- Commands ----

void CCourseDlg::OnCommand(int id) {
    DialogRoutes& routes = GetDialogRoutes();
    switch (id) {
        case kCmdGradingPolicy:
            // The route is a function set from elsewhere and may be empty, and calling an empty
            // one would fail. OnUpdateCommand disables the command under the same condition.
            if (routes.openGradingPolicy) routes.openGradingPolicy(this, m_edit.CourseID, FALSE);
            break;
        case kCmdInstructors:
            if (routes.openInstructors) routes.openInstructors(this, m_edit.CourseID);
            break;
        case kCmdNotes:
            OpenNotes();
            break;
        case kCmdAddTime:
        case kCmdEditTime:
        case kCmdAddTextbook:
        case kCmdEditTextbook:
            StartEdit(id);
            break;
        case kCmdRemoveTime:
            // Removes the selected row from the list and passes DeletedTimes along for the removal
            // to be noted in, which SaveCourse receives with the rest of m_edit. A false result
            // means nothing was removed, so selection and layout stay as they are.
            if (!RemoveEditedItem<&MeetingTimeItem::RecordID>(m_times->Items(), m_edit.DeletedTimes,
                                                              m_times->GetSelected()))
                break;
            m_times->SetSelection(-1, TRUE);
            m_times->Recompute();
            break;
        case kCmdRemoveTextbook:
            if (!RemoveEditedItem<&TextbookItem::RecordID>(m_textbooks->Items(), m_edit.DeletedTextbooks,
                                                           m_textbooks->GetSelected()))
                break;
            // The removed row's index no longer names an item.
            m_textbooks->SetSelection(-1, TRUE);
            m_textbooks->Recompute();
            break;
        case kCmdTextbookUp:
        case kCmdTextbookDown: {
            const int moved = MoveEditedItem(m_textbooks->Items(), m_textbooks->GetSelected(),
                                             id == kCmdTextbookUp ? -1 : 1);
            if (moved < 0) break;
            // The selection follows the book to its new place, so repeating the command keeps
            // moving the same one: a book moved up from row 2 is then selected at row 1.
            m_textbooks->SetSelection(moved, TRUE);
            m_textbooks->update();
            break;
        }
        default:
            CBaseDlg::OnCommand(id);
            break;
    }
}

void CCourseDlg::OnUpdateCommand(ui::CmdUI& cmdUI) {
    const DialogRoutes& routes = GetDialogRoutes();
    if (cmdUI.GetID() == kCmdGradingPolicy) cmdUI.Enable(static_cast<bool>(routes.openGradingPolicy));
    if (cmdUI.GetID() == kCmdInstructors) cmdUI.Enable(static_cast<bool>(routes.openInstructors));
}

// Serves add and edit for both lists. Adding starts from a fresh item and needs no selection;
// editing starts from the selected row and does nothing without a valid one, so with three rows
// only 0 to 2 go on.
void CCourseDlg::StartEdit(int command) {
    const bool times = command == kCmdAddTime || command == kCmdEditTime;
    const bool adding = command == kCmdAddTime || command == kCmdAddTextbook;
    const int selected = times ? m_times->GetSelected() : m_textbooks->GetSelected();
    const int count = static_cast<int>(times ? m_times->Items().size() : m_textbooks->Items().size());
    if (!adding && (selected < 0 || selected >= count)) return;
    CInlineEditor* editor = nullptr;
    if (times) {
        m_timeEditor->SetItem(adding ? NewMeetingTimeItem()
                                     : m_times->Items()[static_cast<std::size_t>(selected)]);
        editor = m_timeEditor;
    } else {
        m_bookEditor->SetItem(adding ? NewTextbookItem()
                                     : m_textbooks->Items()[static_cast<std::size_t>(selected)]);
        editor = m_bookEditor;
    }
    // Blocks the lists until the editor closes, because OnEditDone asks for the selection again to
    // find the row being edited.
    EnableAllButOne(FALSE, editor);
    editor->Show();
}

void CCourseDlg::OpenNotes() {
    CCourseNotesDlg notes(this);
    notes.SetNotes(m_edit.Details);
    // The notes go only into m_edit here. They are stored with the course on OK and are lost if
    // the course dialog is cancelled.
    if (notes.DoModal() != kIdCancel) m_edit.Details = notes.GetNotes();
}

// ---- Lists and editors ----

void CCourseDlg::OnItemActivate(int index, int listId) {
    if (index == -1) return;
    // Only the list decides the command; the row is taken from that list's selection in StartEdit.
    OnCommand(listId == kIdMeetingTimes ? kCmdEditTime : kCmdEditTextbook);
}

void CCourseDlg::OnContextMenu(int index, int x, int y, int listId) {
    std::vector<ui::MenuItemDesc> items;
    auto add = [&items](int command, unsigned text) { items.emplace_back(LoadResString(text), command); };
    if (listId == kIdMeetingTimes) {
        add(kCmdAddTime, kIdsAddTime);
        if (index != -1) {
            add(kCmdEditTime, kIdsEditTime);
            add(kCmdRemoveTime, kIdsRemoveTime);
        }
    } else {
        add(kCmdAddTextbook, kIdsAddTextbook);
        const int count = static_cast<int>(m_textbooks->Items().size());
        if (index != -1) {
            add(kCmdEditTextbook, kIdsEditTextbook);
            add(kCmdRemoveTextbook, kIdsRemoveTextbook);
            // Moving needs a second book, and each end lacks one direction: of three books, the
            // first gets only the move down, the middle one both and the last only the move up. A
            // single book gets neither, nor the separator.
            if (count > 1) {
                items.push_back(ui::MenuItemDesc::Separator());
                if (index != 0) add(kCmdTextbookUp, kIdsMoveUp);
                if (index != count - 1) add(kCmdTextbookDown, kIdsMoveDown);
            }
        }
    }
    m_popup.Show(this, this, items, x, y);
}

void CCourseDlg::OnEditDone(void* item, int editorId) {
    // The item arrives as an untyped pointer, so the editor ID alone decides which type it is cast
    // to. A further editor would need its own branch, or its item would be treated as a textbook.
    if (editorId == kIdMeetingTimeEditor) {
        ApplyEditedItem<&MeetingTimeItem::RecordID>(m_times->Items(), m_times->GetSelected(),
                                                    *static_cast<MeetingTimeItem*>(item));
        m_times->Recompute();
    } else {
        ApplyEditedItem<&TextbookItem::RecordID>(m_textbooks->Items(), m_textbooks->GetSelected(),
                                                 *static_cast<TextbookItem*>(item));
        m_textbooks->Recompute();
    }
    EnableAllButOne(TRUE, nullptr);
}

// The lists take an editor's result only in OnEditDone, so there is nothing to undo here, just the
// controls to enable again.
void CCourseDlg::OnEditCancel(int) {
    EnableAllButOne(TRUE, nullptr);
}
