/*
 * Edits a working copy of the instructors, m_edit, through a single set of fields spread over
 * three tab pages. m_current is at once the index into m_edit.items and the row in the selector,
 * so rows are added and removed in both together. Show copies an item into the fields and
 * StoreShown copies the fields back, so a switch to another instructor stores first and shows
 * second. Office hours pass through an inline editor that answers with OnEditDone or OnEditCancel
 * while the other controls are disabled. OnOK stores the fields once more and hands the whole of
 * m_edit to SaveInstructors.
 */
#include "courses/gui/InstructorDlg.h"

#include <QLineEdit>
#include <QTabBar>

#include "ControlId.h"
#include "PimApplication.h"
#include "QtText.h"
#include "ResourceLibrary.h"
#include "TermwiseData.h"
#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "controls/ColorLabel.h"
#include "controls/NotifyComboBox.h"
#include "controls/NumericEdit.h"
#include "controls/PickListDlg.h"
#include "courses/gui/MeetingTimeList.h"
#include "courses/gui/NameItems.h"
#include "courses/gui/PopupMenu.h"

namespace {

constexpr int kTabStripHeight = 22;

// The label gets an empty rectangle here; OnSize gives it its place.
CColorLabel* MakeLabel(QWidget* parent, const CString& text, DWORD align) {
    auto* label = new CColorLabel(parent);
    label->Create(text, WS_VISIBLE | align, QRect(), parent, 0);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, int id, int maxLength) {
    auto* edit = new QLineEdit(parent);
    ui::SetControlId(edit, id);
    edit->setMaxLength(maxLength);
    return edit;
}

}  // namespace

CInstructorDlg::CInstructorDlg(QWidget* parent)
    : CBaseDlg(parent), m_contacts(std::make_unique<pim::CPimApplication>()) {
    setObjectName(QStringLiteral("instructorDlg"));
    SetTitle(LoadResString(kIdsInstructors));
    SetHelpTopic(u"InstructorDlg");
    // A null m_contacts stands for "no contact store" from here on. It is passed as it is to the
    // load and save functions.
    if (!m_contacts->Logon()) m_contacts.reset();
}

// Defined here because the header only forward-declares CPimApplication, and the unique_ptr needs
// the complete type to delete it.
CInstructorDlg::~CInstructorDlg() = default;

void CInstructorDlg::CreateControls() {
    m_selectorLabel = MakeLabel(this, LoadResString(kIdsInstructor) + u": ", SS_RIGHT);
    m_selector = new CNotifyComboBox(this);
    m_selector->Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, QRect(), this, kIdSelector);
    m_selector->SetListener(this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    ui::SetControlId(m_tabs, kIdTabs);
    m_tabs->setExpanding(false);
    // The tab order must match m_pages, since ShowPage uses the tab index as the page index: 0
    // general, 1 office hours, 2 location.
    for (unsigned text : {kIdsCourseGeneralPage, kIdsOfficeHours, kIdsLocation})
        m_tabs->addTab(ui::ToQString(LoadResString(text)));
    for (QWidget*& page : m_pages) page = new QWidget(this);
    CreatePages();
    // The editor is a child of the dialog, not of the hours page, and is created after the pages,
    // so it is stacked above them.
    m_hourEditor = new CMeetingTimeEditor(this);
    m_hourEditor->Create(this, QRect(), kIdHourEditor);
    m_hourEditor->SetListener(this);
    // Connected only now because QTabBar emits currentChanged when its first tab is added. At that
    // moment m_pages and m_name are still null and ShowPage would dereference them.
    connect(m_tabs, &QTabBar::currentChanged, this, &CInstructorDlg::ShowPage);
    m_name->setFocus();
}

void CInstructorDlg::CreatePages() {
    int row = 0;
    // The labels have the same row order as the fields array in OnSize: name, phone, e-mail.
    for (unsigned text : {kIdsCourseNameLabel, kIdsPhoneLabel, kIdsEmailLabel})
        m_labels[row++] = MakeLabel(m_pages[0], LoadResString(text), SS_RIGHT);
    m_name = new CNumericEdit(m_pages[0]);
    m_name->Create(WS_VISIBLE | WS_BORDER, QRect(), m_pages[0], kIdName);
    m_name->SetMode(CNumericEdit::kModeText);
    m_name->setMaxLength(50);
    m_name->SetListener(this);
    m_phone = MakeEdit(m_pages[0], kIdPhone, 15);
    m_email = MakeEdit(m_pages[0], kIdEmail, 50);

    m_hoursCaption = MakeLabel(m_pages[1], LoadResString(kIdsMeetingTimesHint), SS_CENTER);
    m_hours = new CMeetingTimeList(m_pages[1]);
    m_hours->Create(WS_VISIBLE | WS_BORDER, QRect(), m_pages[1], kIdHours);
    m_hours->SetListener(this);

    m_roomLabel = MakeLabel(m_pages[2], LoadResString(kIdsRoomLabel), SS_RIGHT);
    m_room = MakeEdit(m_pages[2], kIdRoom, 20);
    m_buildingLabel = MakeLabel(m_pages[2], LoadResString(kIdsCourseBuildingLabel), SS_RIGHT);
    m_building = new CNotifyComboBox(m_pages[2]);
    // Unlike the selector, this box has CBS_DROPDOWN, so a building that is not in the list can be
    // typed. StoreShown therefore reads its text, not its selected row.
    m_building->Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, QRect(), m_pages[2], kIdBuilding);
}

BOOL CInstructorDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    ui::MenuDesc menu;
    if (ui::ResourceLibrary::Of(ResourceLibraryHandle())
            .LoadMenu(m_courseID != 0 ? kMenuCourse : kMenuAll, &menu))
        GetCommandBar()->InsertMenuBar(menu);
    // Picking an existing instructor needs a course to add to and at least one stored instructor
    // to pick. This is worked out once, when the dialog opens.
    m_addExistingAllowed = m_courseID != 0 && !LoadInstructorNames().empty();
    // The buildings must be in the list before the first Show, which looks up the instructor's
    // building there.
    FillBuildings();
    m_edit = LoadInstructors(m_courseID, m_contacts.get());
    // Rows are added in item order and without a sort style, which is what makes row i stand for
    // m_edit.items[i].
    for (const InstructorItem& item : m_edit.items) {
        const int index = m_selector->AddString(item.InstructorName);
        m_selector->SetItemData(index, item.RecordID);
    }
    // With no instructors m_current stays -1, and the fields stay disabled until one is added.
    if (m_edit.items.empty()) {
        EnableFields(false);
    } else {
        m_selector->SetCurSel(0);
        m_current = 0;
        Show(0);
    }
    ShowPage(0);
    return result;
}

void CInstructorDlg::FillBuildings() {
    m_building->ResetContent();
    CBuildingTable buildings;
    // If the table can't be opened the list is simply empty; building names can still be typed.
    if (!buildings.Open()) return;
    for (BOOL more = buildings.MoveFirst(); more; more = buildings.MoveNext()) {
        const int index = m_building->AddString(buildings.GetBuildingName());
        m_building->SetItemData(index, buildings.GetRecordID());
    }
}

void CInstructorDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int h = GetHeaderHeight();
    m_selectorLabel->setGeometry(5, h + 5, cx / 2 - 5, 20);
    // The width is taken from what is left, so an odd cx loses no pixel: for cx = 301 the box
    // starts at 150, is 146 wide and ends at 296, which is cx - 5.
    m_selector->setGeometry(cx / 2, h + 5, cx - 5 - cx / 2, 20);
    m_tabs->setGeometry(5, h + 30, cx - 10, kTabStripHeight);
    // The page starts right under the tab strip. With h = 30 and cy = 400 its top is 82 and its
    // height 400 - 5 - 82 - 1 = 312; qMax stops the height from going negative in a very low
    // window.
    const QRect page(6, h + 30 + kTabStripHeight, cx - 12, qMax(0, cy - 5 - (h + 30 + kTabStripHeight) - 1));
    for (QWidget* widget : m_pages) widget->setGeometry(page);
    const int p = page.width();
    QWidget* fields[] = {m_name, m_phone, m_email};
    for (int row = 0; row < 3; ++row) {
        m_labels[row]->setGeometry(1, 5 + 25 * row, p / 3 - 1, 20);
        fields[row]->setGeometry(p / 3, 5 + 25 * row, p - 5 - p / 3, 20);
    }
    m_hoursCaption->setGeometry(5, 5, p - 10, 30);
    m_hours->SetLayoutMargins(36, 5, 5, 5);
    m_hours->FitToParent();
    m_hourEditor->SetPosition(10, h + 20);
    // Multiplied before dividing, as 13 / 30 alone would be 0 in integers. For p = 288 the split
    // is 3744 / 30 = 124, which leaves 288 - 5 - 124 = 159 for the field.
    const int split = p * 13 / 30;
    m_roomLabel->setGeometry(0, 20, split, 20);
    m_room->setGeometry(split, 20, p - 5 - split, 20);
    m_buildingLabel->setGeometry(0, 45, split, 20);
    m_building->setGeometry(split, 45, p - 5 - split, 20);
}

// Gives null when nothing is current, which callers must check. The pointer is good only until
// m_edit.items grows or shrinks.
InstructorItem* CInstructorDlg::Shown() {
    if (m_current < 0 || m_current >= static_cast<int>(m_edit.items.size())) return nullptr;
    return &m_edit.items[static_cast<std::size_t>(m_current)];
}

// Disabling page 0 takes the phone and e-mail fields with it. Pages 1 and 2 are not in the list;
// the disabled tab bar keeps the user from reaching them, so page 0 should be the one in front.
void CInstructorDlg::EnableFields(bool enable) {
    for (QWidget* widget : {static_cast<QWidget*>(m_selector), static_cast<QWidget*>(m_name),
                            static_cast<QWidget*>(m_tabs), m_pages[0]})
        widget->setEnabled(enable);
}

// Overwrites the fields without saving them, so callers must run StoreShown first if the present
// contents matter.
void CInstructorDlg::Show(int index) {
    m_current = index;
    const InstructorItem* item = Shown();
    if (!item) return;
    m_name->setText(ui::ToQString(item->InstructorName));
    m_phone->setText(ui::ToQString(item->PhoneNumber));
    m_email->setText(ui::ToQString(item->Email));
    m_room->setText(ui::ToQString(item->RoomNumber));
    const int building = m_building->FindStringExact(item->BuildingName);
    if (building >= 0)
        m_building->SetCurSel(building);
    else
        m_building->setEditText(QString());
    // The list works on its own copy of the hours. Changes to it reach m_edit only through
    // StoreShown.
    m_hours->Items() = item->OfficeHours;
    m_hours->Recompute();
    EnableFields(true);
    ShowPage(m_tabs->currentIndex());
    // Focus ends on the dialog itself. On page 0 ShowPage has just focused the name, which clears
    // a placeholder; moving the focus away lets OnEditKillFocus put it back.
    setFocus();
}

void CInstructorDlg::StoreShown() {
    InstructorItem* item = Shown();
    if (!item) return;
    item->InstructorName = ui::FromQString(m_name->text());
    item->PhoneNumber = ui::FromQString(m_phone->text());
    item->Email = ui::FromQString(m_email->text());
    item->RoomNumber = ui::FromQString(m_room->text());
    // The name can have changed without a loss of focus having updated the selector yet, so the
    // row is brought into line here.
    if (m_selector->GetLBText(m_current) != item->InstructorName)
        m_selector->setItemText(m_current, ui::ToQString(item->InstructorName));
    item->BuildingName = ui::FromQString(m_building->currentText());
    // A newly typed building joins the list, so it can be chosen for the other instructors while
    // the dialog is open.
    if (!item->BuildingName.IsEmpty() && m_building->FindStringExact(item->BuildingName) < 0)
        m_building->AddString(item->BuildingName);
    item->OfficeHours = m_hours->Items();
}

void CInstructorDlg::ShowPage(int index) {
    if (index < 0 || index > 2) return;
    for (int page = 0; page < 3; ++page) m_pages[page]->setVisible(page == index);
    if (index == 0)
        m_name->setFocus();
    else
        m_pages[index]->setFocus();
}

void CInstructorDlg::OnComboSelChange(int selectedIndex, int controlId) {
    if (controlId != kIdSelector || selectedIndex < 0) return;
    // Must come before Show, while m_current is still the old row. Going from row 0 to row 2
    // writes the fields to item 0 and then loads item 2.
    StoreShown();
    Show(selectedIndex);
}

void CInstructorDlg::OnEditSetFocus(int controlId) {
    // The placeholder is recognised by its text alone, so a name typed exactly like it is cleared
    // too.
    if (controlId == kIdName && ui::FromQString(m_name->text()) == LoadResString(kIdsNewInstructor))
        m_name->clear();
}

void CInstructorDlg::OnEditKillFocus(int controlId) {
    // The enabled check matters in Remove: when the last instructor goes, the emptied name field
    // loses focus by being disabled and must not be given the placeholder.
    if (controlId != kIdName || !m_name->isEnabled() || m_current < 0) return;
    if (m_name->text().isEmpty()) m_name->setText(ui::ToQString(LoadResString(kIdsNewInstructor)));
    m_selector->setItemText(m_current, m_name->text());
    m_selector->SetCurSel(m_current);
}

void CInstructorDlg::OnCommand(int id) {
    switch (id) {
        case kCmdNew:
            NewInstructor();
            break;
        case kCmdAddExisting:
            // Tested again because OnUpdateCommand only governs how the command is displayed,
            // while OnCommand can be called directly.
            if (m_addExistingAllowed) AddExisting();
            break;
        case kCmdRemove:
            Remove();
            break;
        case kCmdContact:
            // Only flips the wish in the working copy; SaveInstructors acts on it at OK.
            if (InstructorItem* item = Shown()) item->LinkWanted = !item->LinkWanted;
            break;
        case kCmdAddHour:
        case kCmdEditHour:
            EditHour(id == kCmdAddHour);
            break;
        case kCmdRemoveHour:
            RemoveHour();
            break;
        default:
            CBaseDlg::OnCommand(id);
            break;
    }
}

void CInstructorDlg::OnUpdateCommand(ui::CmdUI& cmdUI) {
    switch (cmdUI.GetID()) {
        case kCmdAddExisting:
            cmdUI.Enable(m_addExistingAllowed != FALSE);
            break;
        case kCmdRemove:
            cmdUI.Enable(m_selector->GetCount() > 0);
            break;
        case kCmdContact: {
            const InstructorItem* item = Shown();
            cmdUI.Enable(item != nullptr);
            cmdUI.SetCheck(item && item->LinkWanted ? 1 : 0);
            break;
        }
        default:
            CBaseDlg::OnUpdateCommand(cmdUI);
            break;
    }
}

// The caller stores the shown fields first. The item must not be an element of m_edit.items,
// because it is read again after push_back may have moved the elements.
void CInstructorDlg::AppendAndShow(const InstructorItem& item) {
    m_edit.items.push_back(item);
    const int index = m_selector->AddString(item.InstructorName);
    m_selector->SetItemData(index, item.RecordID);
    m_selector->SetCurSel(index);
    Show(index);
}

void CInstructorDlg::NewInstructor() {
    EnableFields(true);
    StoreShown();
    AppendAndShow(NewInstructorItem());
}

void CInstructorDlg::AddExisting() {
    CPickListDlg pick(this);
    pick.SetTitle(LoadResString(kIdsInstructor));
    pick.SetItems(ToNameItems(LoadInstructorNames()));
    if (pick.DoModal() != kIdOk) return;
    const DWORD id = pick.GetSelectedID();
    // Neither 0 nor kAllBits is taken as the ID of a stored instructor.
    if (id == 0 || id == kAllBits) return;
    StoreShown();
    // An instructor who is already listed is selected, not added again, so the course gets no
    // second link.
    for (std::size_t i = 0; i < m_edit.items.size(); ++i) {
        if (m_edit.items[i].RecordID != id) continue;
        m_selector->SetCurSel(static_cast<int>(i));
        Show(static_cast<int>(i));
        return;
    }
    InstructorItem item;
    if (LoadInstructor(id, m_contacts.get(), &item)) AppendAndShow(item);
}

void CInstructorDlg::Remove() {
    if (m_current < 0 || m_current >= m_selector->GetCount()) return;
    const DWORD id = m_selector->GetItemData(m_current);
    // Only the all-instructors mode asks, and only for a nonzero ID. In course mode the
    // instructor's record stays and just the link to this course goes.
    if (m_courseID == 0 && id != 0) {
        const unsigned question =
            IsInstructorOfSomeCourse(id) ? kIdsInstructorLinkedQuestion : kIdsDeleteInstructorQuestion;
        if (ui::MessageBox::Show(this, LoadResString(question), LoadResString(kIdsConfirmDelete),
                                 kMbYesNo | kMbIconQuestion | kMbDefButton2) == kIdNo)
            return;
    }
    RemoveInstructor(m_edit, m_current);
    m_selector->removeItem(m_current);
    // Row 0 is shown next whichever row went. From A, B, C, removing C shows A, and removing A
    // shows B, which has moved up to row 0.
    if (m_current > 0) m_current = 0;
    if (!m_edit.items.empty()) {
        m_selector->SetCurSel(m_current);
        Show(m_current);
        return;
    }
    m_name->clear();
    m_phone->clear();
    m_email->clear();
    m_selector->SetCurSel(-1);
    // Brings page 0 to the front before EnableFields, which does not disable the other two pages.
    m_tabs->setCurrentIndex(0);
    EnableFields(false);
    setFocus();
    m_current = -1;
}

void CInstructorDlg::EditHour(bool adding) {
    const int selected = m_hours->GetSelected();
    if (!adding && (selected < 0 || selected >= static_cast<int>(m_hours->Items().size()))) return;
    // With everything else disabled the list selection can't change by user input, and OnEditDone
    // relies on that when it asks for the selected row again.
    EnableAllButOne(FALSE, m_hourEditor);
    m_hourEditor->SetItem(adding ? NewMeetingTimeItem()
                                 : m_hours->Items()[static_cast<std::size_t>(selected)]);
    m_hourEditor->Show();
}

void CInstructorDlg::RemoveHour() {
    const int selected = m_hours->GetSelected();
    MeetingTimeItems& items = m_hours->Items();
    if (selected < 0 || selected >= static_cast<int>(items.size())) return;
    const DWORD id = items[static_cast<std::size_t>(selected)].RecordID;
    // Only hours with a stored record are noted for deletion. An hour added in this session has ID
    // 0 and just disappears from the list.
    if (id != 0 && id != kAllBits) m_edit.deletedOfficeHours.push_back(id);
    items.erase(items.begin() + selected);
    // The old index would now point at the following row or past the end.
    m_hours->SetSelection(-1, TRUE);
    m_hours->Recompute();
}

void CInstructorDlg::OnItemActivate(int index, int listId) {
    if (listId == kIdHours && index >= 0) EditHour(false);
}

void CInstructorDlg::OnContextMenu(int index, int x, int y, int listId) {
    if (listId != kIdHours) return;
    std::vector<ui::MenuItemDesc> entries = {{LoadResString(kIdsAddTime), kCmdAddHour}};
    if (index >= 0 && index < static_cast<int>(m_hours->Items().size())) {
        entries.push_back({LoadResString(kIdsEditTime), kCmdEditHour});
        entries.push_back({LoadResString(kIdsRemoveTime), kCmdRemoveHour});
    }
    PopupCommandMenu(this, this, entries, x, y, &m_popup);
}

void CInstructorDlg::OnEditDone(void* item, int) {
    const auto& edited = *static_cast<const MeetingTimeItem*>(item);
    MeetingTimeItems& items = m_hours->Items();
    const int selected = m_hours->GetSelected();
    // kAllBits marks an hour that is being added. It becomes 0 once it is in the list, so editing
    // the same hour again takes the replacing branch below instead of appending a second copy.
    if (edited.RecordID == kAllBits) {
        items.push_back(edited);
        items.back().RecordID = 0;
    } else if (selected >= 0 && selected < static_cast<int>(items.size())) {
        items[static_cast<std::size_t>(selected)] = edited;
    }
    m_hours->Recompute();
    EnableAllButOne(TRUE, nullptr);
}

void CInstructorDlg::OnEditCancel(int) {
    EnableAllButOne(TRUE, nullptr);
}

void CInstructorDlg::OnOK() {
    // The current instructor's latest input is still only in the controls, so it has to be stored
    // before saving.
    StoreShown();
    const InstructorSaveResult result = SaveInstructors(m_edit, m_contacts.get(), UserTimeFormat());
    // Contacts that could not be written are reported separately and do not by themselves keep the
    // dialog open.
    if (result.contactsNotWritten > 0)
        ui::MessageBox::Show(this, LoadResString(kIdsContactNotCreated), CString(), kMbOk);
    if (!result.saved) {
        ui::MessageBox::Show(this, LoadResString(kIdsChangesNotSaved), g_appTitle,
                             kMbOk | kMbIconExclamation);
        return;
    }
    CBaseDlg::OnOK();
}
