/*
 * Runs the dialog that edits one coursework, with m_edit as the working copy between the record
 * and the controls. PrepareRecord fills m_edit, ShowFields copies it to the controls, ReadFields
 * copies them back, and OnOK checks and saves the result. Commands that open other dialogs read
 * the controls back before refilling a combo box, so the user's entries survive. m_prepared tells
 * whether m_edit holds a record, and both OnOK and OnCancel depend on it.
 */
#include "grades/gui/CourseworkDlg.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTimer>

#include "CommandBar.h"
#include "ControlId.h"
#include "DateTime.h"
#include "QtText.h"
#include "ResourceLibrary.h"
#include "TermwiseData.h"
#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/ProgramResources.h"
#include "controls/ColorLabel.h"
#include "controls/DialogRoutes.h"
#include "controls/MultiLineEdit.h"
#include "controls/NotifyComboBox.h"
#include "controls/NumericEdit.h"
#include "controls/PickListDlg.h"
#include "grades/GradeFormat.h"

namespace {

constexpr int kFieldsPage = 0;
constexpr int kDetailsPage = 1;
constexpr int kTabHeight = 24;

QDateTime ToQDateTime(double date) {
    datetime::DateParts parts;
    // A date that can't be split into parts is shown as the present moment, so the edit has a
    // valid value to start from.
    if (!datetime::ToParts(date, &parts)) return QDateTime::currentDateTime();
    return QDateTime(QDate(parts.year, parts.month, parts.day),
                     QTime(parts.hour, parts.minute, parts.second));
}

double FromQDateTime(const QDateTime& value, double fallback) {
    datetime::DateParts parts;
    parts.year = value.date().year();
    parts.month = value.date().month();
    parts.day = value.date().day();
    parts.hour = value.time().hour();
    parts.minute = value.time().minute();
    parts.second = value.time().second();
    // Starting from the fallback means that a conversion which writes nothing yields the earlier
    // date.
    double date = fallback;
    datetime::FromParts(parts, &date);
    return date;
}

// Only -1.0 shows as an empty edit; a score of 0 is a real score and shows as a number.
// ReadOptionalNumber is the inverse.
void ShowOptionalNumber(CNumericEdit& edit, double value) {
    edit.setText(value == -1.0 ? QString() : ui::ToQString(FormatNumber(value)));
}

// The number in a score or possible edit; -1.0 (not entered) when it is empty.
double ReadOptionalNumber(const CNumericEdit& edit) {
    return TextOf(edit).IsEmpty() ? -1.0 : ReadNumber(edit);
}

// Each entry carries its record id as item data, which ReadFields later reads back. When no record
// matches `selected`, the selection stays as the caller left it; FillTextbooks and FillTypes both
// build on that.
void FillCombo(CNotifyComboBox& combo, const NamedRecords& records, DWORD selected) {
    for (const NamedRecord& record : records) {
        const int index = combo.AddString(record.text);
        combo.SetItemData(index, record.id);
        if (record.id == selected) combo.SetCurSel(index);
    }
}

}  // namespace

CCourseworkDlg::CCourseworkDlg(DWORD courseworkID, DWORD courseID, QWidget* parent)
    : CBaseDlg(parent), m_courseworkID(courseworkID), m_courseID(courseID), m_new(courseworkID == kAllBits) {
    SetHelpTopic(u"CourseworkDlg");
    m_pim = std::make_unique<pim::CPimApplication>();
    // A null m_pim is how the rest of the dialog knows that linking is off; it is passed on as it
    // is to loading and saving.
    if (!m_pim->Logon()) m_pim.reset();
}

// The application object logs off as it is destroyed.
CCourseworkDlg::~CCourseworkDlg() = default;

// Reached from DoModal and again from OnInitDialog. The first success sets m_prepared, so the
// second call neither asks for a course nor makes a record again. When the dialog is shown with
// open(), OnInitDialog makes the first call.
BOOL CCourseworkDlg::PrepareRecord() {
    if (m_prepared) return TRUE;
    if (!m_new) {
        m_prepared = LoadCoursework(m_courseworkID, m_edit, m_pim.get());
        return m_prepared;
    }
    DWORD courseID = m_courseID;
    if (courseID == kAllBits) {
        // The pick list is parented to this dialog's parent, because this dialog isn't on screen
        // yet.
        CPickListDlg pick(parentWidget());
        pick.SetTitle(LoadResString(kIdsChooseCourse));
        std::vector<NameItem> items;
        for (const NamedRecord& course : GetCoursesToPick()) items.push_back({course.id, course.text});
        pick.SetItems(items);
        if (pick.DoModal() != kIdOk) return FALSE;
        courseID = pick.GetSelectedID();
    }
    // The new record exists from here on, before anything is typed, which is why OnCancel has to
    // undo it.
    m_prepared = BeginNewCoursework(courseID, m_edit);
    return m_prepared;
}

int CCourseworkDlg::DoModal() {
    // Asking before the base class runs keeps the dialog off the screen when no course is picked.
    if (!PrepareRecord()) return kIdCancel;
    return CBaseDlg::DoModal();
}

BOOL CCourseworkDlg::OnInitDialog() {
    // The record comes before the controls are laid out or shown, since OnSize and ShowPage read
    // m_edit.Weighting to decide on the weight row.
    const BOOL prepared = PrepareRecord();
    SetTitle(LoadResString(m_new ? kIdsNewCoursework : kIdsEditCoursework));
    CBaseDlg::OnInitDialog();
    LoadResourceLibrary();
    ui::MenuDesc menu;
    if (ui::ResourceLibrary::Of(ResourceLibraryHandle()).LoadMenu(kMenu, &menu))
        GetCommandBar()->InsertMenuBar(menu);
    // The zero timer puts off closing until control is back in the event loop, when opening has
    // finished.
    if (!prepared) {
        // Shown without a record (none picked, or it is gone): nothing to edit.
        QTimer::singleShot(0, this, [this] { QDialog::done(kIdCancel); });
        return TRUE;
    }
    ShowFields();
    ShowPage(kFieldsPage);
    return TRUE;
}

// ---- Controls ----

void CCourseworkDlg::CreateControls() {
    m_tabs = new QTabBar(this);
    ui::SetControlId(m_tabs, kIdTabs);
    m_tabs->addTab(ui::ToQString(LoadResString(kIdsCourseworkGeneralPage)));
    m_tabs->addTab(ui::ToQString(LoadResString(kIdsCourseworkDetailsPage)));
    // Connected after the tabs are added: the first tab added to a QTabBar becomes current and
    // emits currentChanged, which would run ShowPage before the fields exist.
    connect(m_tabs, &QTabBar::currentChanged, this, &CCourseworkDlg::ShowPage);
    CreateFieldControls();
    m_details = new CMultiLineEdit(this);
    // Created without WS_VISIBLE, because the dialog opens on the fields page; ShowPage reveals
    // it.
    m_details->Create(WS_BORDER | WS_VSCROLL, QRect(), this, kIdDetails);
    m_details->SetLimitText(10000);
}

void CCourseworkDlg::CreateFieldControls() {
    const QRect none;
    auto label = [&](unsigned textId, DWORD style = SS_RIGHT | SS_CENTERIMAGE) {
        auto* text = new CColorLabel(this);
        text->Create(LoadResString(textId), WS_VISIBLE | style, none, this, 0);
        return text;
    };
    m_name = new QLineEdit(this);
    ui::SetControlId(m_name, kIdName);
    m_name->setMaxLength(100);
    m_type = new CNotifyComboBox(this);
    m_type->Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, none, this, kIdType);
    m_dueDate = new QDateTimeEdit(this);
    ui::SetControlId(m_dueDate, kIdDueDate);
    m_dueDate->setCalendarPopup(true);
    m_score = new CNumericEdit(this);
    m_score->Create(WS_VISIBLE | WS_BORDER, none, this, kIdScore);
    m_possible = new CNumericEdit(this);
    m_possible->Create(WS_VISIBLE | WS_BORDER, none, this, kIdPossible);
    m_textbook = new CNotifyComboBox(this);
    m_textbook->Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, none, this, kIdTextbook);
    m_weight = new CNumericEdit(this);
    // Left hidden here, as is its label below: whether they appear depends on the course's
    // weighting, which ShowPage checks.
    m_weight->Create(WS_BORDER, none, this, kIdWeight);
    // All three report focus changes to this dialog; OnEditKillFocus then ignores the weight.
    for (CNumericEdit* number : {m_score, m_possible, m_weight}) {
        number->SetMode(CNumericEdit::kModeDecimal);
        number->SetListener(this);
    }
    // Parallel to m_fields: OnSize pairs the two by index, so a field added to one needs its label
    // at the same place in the other. The weight is kept out of both because its row is
    // conditional.
    m_labels = {label(kIdsCourseNameLabel), label(kIdsTypeLabel),     label(kIdsDueLabel),
                label(kIdsScoreLabel),      label(kIdsPossibleLabel), label(kIdsTextbookLabel)};
    m_fields = {m_name, m_type, m_dueDate, m_score, m_possible, m_textbook};
    m_weightLabel = new CColorLabel(this);
    m_weightLabel->Create(LoadResString(kIdsWeightLabel), SS_RIGHT | SS_CENTERIMAGE, none, this, 0);
    m_completedLabel = label(kIdsPercentCompleted, SS_CENTER | SS_CENTERIMAGE);
    m_completed = new QSlider(Qt::Horizontal, this);
    ui::SetControlId(m_completed, kIdCompleted);
    m_completed->setRange(0, 100);
    connect(m_completed, &QSlider::valueChanged, this, &CCourseworkDlg::ShowPercent);
    m_percent = new CColorLabel(this);
    m_percent->Create(CString(), WS_VISIBLE | SS_CENTERIMAGE, none, this, kIdPercent);
}

void CCourseworkDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    // Without the tab bar the controls haven't been created, and there is nothing to place.
    if (!m_tabs) return;
    int y = GetHeaderHeight();
    m_tabs->setGeometry(0, y, cx, kTabHeight);
    y += kTabHeight + m_margin;
    // The details take the same area as the fields, so y is not advanced; ShowPage shows one or
    // the other. qMax keeps the height from going negative in a very low window.
    m_details->setGeometry(m_margin, y, cx - 2 * m_margin, qMax(0, cy - y - m_margin));
    // Labels fill a left column a third of the page wide, the fields the rest, one row per field.
    const int column = cx / 3;
    // With cx = 240 and a margin of 4, the column is 80 and the field 240 - 80 - 8 = 152 wide,
    // running from 84 to 236 and leaving the margin on the right.
    const int fieldWidth = cx - column - 2 * m_margin;
    const int step = m_rowHeight + m_gap;
    // Captures y by reference, so each row placed moves the next one down.
    auto row = [&](QWidget* label, QWidget* field) {
        label->setGeometry(m_margin, y, column - m_margin, m_rowHeight);
        field->setGeometry(column + m_margin, y, fieldWidth, m_rowHeight);
        y += step;
    };
    for (std::size_t i = 0; i < m_fields.size(); ++i) row(m_labels[i], m_fields[i]);
    // The weight takes up a row only when it is shown; otherwise the completed slider moves up
    // into its place.
    if (m_edit.Weighting == CGradingPolicyTable::WeightByCoursework) row(m_weightLabel, m_weight);
    m_completedLabel->setGeometry(m_margin, y, cx - 2 * m_margin, m_rowHeight);
    y += step;
    // The split is mirrored here: with cx = 240 and a margin of 4, the slider runs from 4 to 160
    // and the percentage from 164 to 236.
    m_completed->setGeometry(m_margin, y, cx - column - m_margin, m_rowHeight);
    m_percent->setGeometry(cx - column + m_margin, y, column - 2 * m_margin, m_rowHeight);
}

// ---- Loading ----

void CCourseworkDlg::ShowFields() {
    m_completed->setValue(m_edit.Completed);
    m_name->setText(ui::ToQString(m_edit.Name));
    m_dueDate->setDateTime(ToQDateTime(m_edit.DueDate));
    m_details->SetText(m_edit.Details);
    // Needed besides the valueChanged connection: a new slider already stands at 0, so setting 0
    // emits no signal and the percentage would stay blank.
    ShowPercent(m_completed->value());
    ShowOptionalNumber(*m_possible, m_edit.Possible);
    ShowOptionalNumber(*m_score, m_edit.Score);
    // The weight is always shown as stored, so a hidden weight field saves it unchanged.
    ShowNumber(*m_weight, m_edit.Weight, TRUE);
    FillTextbooks();
    FillTypes();
}

void CCourseworkDlg::FillTextbooks() {
    m_textbook->ResetContent();
    // Item data 0 stands for no textbook. It is selected first, so a stored textbook that isn't in
    // the list ends up as none.
    m_textbook->SetItemData(m_textbook->AddString(LoadResString(kIdsNoneItem)), 0);
    m_textbook->SetCurSel(0);
    FillCombo(*m_textbook, m_edit.Textbooks, m_edit.TextbookID);
}

void CCourseworkDlg::FillTypes() {
    m_type->ResetContent();
    FillCombo(*m_type, m_edit.Types, m_edit.CwTypeID);
    // There is no entry for "none" here, so an unknown or missing type falls back to the first
    // one, which ReadFields then stores. With no types at all the selection stays empty and
    // ReadFields stores 0.
    if (m_type->GetCurSel() < 0 && m_type->GetCount() > 0) m_type->SetCurSel(0);
}

// Serves both as the tab bar's slot and as a direct call from OnInitDialog. It sets the visibility
// of every control that belongs to a page, so it can be called again for the same page.
void CCourseworkDlg::ShowPage(int page) {
    const bool fields = page == kFieldsPage;
    const bool weightShown = m_edit.Weighting == CGradingPolicyTable::WeightByCoursework;
    for (QWidget* widget : m_labels) widget->setVisible(fields);
    for (QWidget* widget : m_fields) widget->setVisible(fields);
    for (QWidget* widget : {static_cast<QWidget*>(m_completedLabel), static_cast<QWidget*>(m_completed),
                            static_cast<QWidget*>(m_percent)})
        widget->setVisible(fields);
    m_weightLabel->setVisible(fields && weightShown);
    m_weight->setVisible(fields && weightShown);
    m_details->setVisible(!fields);
    // Changing the index emits currentChanged and calls this method once more; the comparison ends
    // it there, because the index then equals the page.
    if (m_tabs->currentIndex() != page) m_tabs->setCurrentIndex(page);
    if (fields) {
        m_name->setFocus();
    } else {
        m_details->setFocus();
    }
}

void CCourseworkDlg::ShowPercent(int value) {
    m_percent->SetText(CString::FormatText(u"%d%%", value));
}

void CCourseworkDlg::OnEditKillFocus(int controlId) {
    // The weight edit reports here as well but says nothing about completion.
    if (controlId != kIdScore && controlId != kIdPossible) return;
    // A scored coursework is done.
    if (TextOf(*m_score).IsEmpty() || TextOf(*m_possible).IsEmpty()) return;
    // Runs when the focus leaves either edit, not at each keystroke, so a half-typed score leaves
    // the slider alone. The user can still move the slider back afterwards.
    m_completed->setValue(100);
    ShowPercent(100);
}

// ---- Commands ----

void CCourseworkDlg::OnCommand(int id) {
    DialogRoutes& routes = GetDialogRoutes();
    switch (id) {
        case kCmdTaskLink:
            // Only the wish is flipped here; the task itself is created, updated or unlinked when
            // the coursework is saved.
            m_edit.Links.Task.Wanted = !m_edit.Links.Task.Wanted;
            break;
        case kCmdAppointmentLink:
            m_edit.Links.Appointment.Wanted = !m_edit.Links.Appointment.Wanted;
            break;
        case kCmdNewType:
            // The route is tested first, since calling an empty one would throw. Any result but
            // Cancel counts as a possible change of the list.
            if (routes.openGradingPolicy &&
                routes.openGradingPolicy(this, m_edit.CourseID, TRUE) != kIdCancel) {
                // FillTypes selects by m_edit.CwTypeID, so the current choice has to be in m_edit
                // first; otherwise the selection would jump back to the type loaded earlier.
                ReadFields();
                m_edit.Types = ReadCourseTypes(m_edit.CourseID);
                FillTypes();
            }
            break;
        case kCmdNewTextbook:
            if (routes.openCourse && routes.openCourse(this, m_edit.CourseID, TRUE) != kIdCancel) {
                // Saves the chosen textbook into m_edit for the same reason, before the list is
                // rebuilt.
                ReadFields();
                m_edit.Textbooks = ReadCourseTextbooks(m_edit.CourseID);
                FillTextbooks();
            }
            break;
        default:
            CBaseDlg::OnCommand(id);
            break;
    }
}

void CCourseworkDlg::OnUpdateCommand(ui::CmdUI& cmdUI) {
    const DialogRoutes& routes = GetDialogRoutes();
    switch (cmdUI.GetID()) {
        case kCmdTaskLink:
            cmdUI.SetCheck(m_edit.Links.Task.Wanted ? 1 : 0);
            break;
        case kCmdAppointmentLink:
            cmdUI.SetCheck(m_edit.Links.Appointment.Wanted ? 1 : 0);
            break;
        case kCmdNewType:
            // Enabled under the same condition that OnCommand tests, so the item is grayed when it
            // would do nothing.
            cmdUI.Enable(static_cast<bool>(routes.openGradingPolicy));
            break;
        case kCmdNewTextbook:
            cmdUI.Enable(static_cast<bool>(routes.openCourse));
            break;
        default:
            break;
    }
}

// ---- Saving ----

void CCourseworkDlg::ReadFields() {
    m_edit.Completed = static_cast<WORD>(qBound(0, m_completed->value(), 100));
    m_edit.Name = ui::FromQString(m_name->text());
    // An empty combo box has the selection -1, which must not be used as an index; it is stored as
    // 0.
    m_edit.CwTypeID = m_type->GetCurSel() >= 0 ? m_type->GetItemData(m_type->GetCurSel()) : 0;
    // The date already in m_edit is the fallback, so a failed conversion keeps it.
    m_edit.DueDate = FromQDateTime(m_dueDate->dateTime(), m_edit.DueDate);
    m_edit.Possible = ReadOptionalNumber(*m_possible);
    m_edit.Score = ReadOptionalNumber(*m_score);
    // kEmptyNumber when empty: the save stores no weight for it.
    m_edit.Weight = ReadNumber(*m_weight);
    m_edit.TextbookID = m_textbook->GetCurSel() >= 0 ? m_textbook->GetItemData(m_textbook->GetCurSel()) : 0;
    m_edit.Details = ui::FromQString(m_details->toPlainText());
}

void CCourseworkDlg::OnOK() {
    // Without a record there is nothing to save, so OK ends like Cancel.
    if (!m_prepared) {
        CBaseDlg::OnCancel();
        return;
    }
    ReadFields();
    // A nonzero result is the string resource of the complaint. The dialog then stays open with
    // the entries in place.
    if (const unsigned message = CheckCoursework(m_edit)) {
        ui::MessageBox::Show(this, LoadResString(message), g_appTitle, kMbOk | kMbIconExclamation);
        return;
    }
    const CourseworkSaveResult result = SaveCoursework(m_edit, m_pim.get());
    if (!result.Saved) return;
    // The coursework is already saved at this point, so a failed link is reported but doesn't keep
    // the dialog open.
    ShowLinkFailures(result);
    CBaseDlg::OnOK();
}

// The task and the appointment are judged separately, so both messages can appear, one after the
// other. Link results other than kCreateFailed pass without a message.
void CCourseworkDlg::ShowLinkFailures(const CourseworkSaveResult& result) {
    if (result.Task == LinkResult::kCreateFailed)
        ui::MessageBox::Show(this, LoadResString(kIdsTaskNotCreated), g_appTitle, kMbOk | kMbIconExclamation);
    if (result.Appointment == LinkResult::kCreateFailed)
        ui::MessageBox::Show(this, LoadResString(kIdsAppointmentNotCreated), g_appTitle,
                             kMbOk | kMbIconExclamation);
}

void CCourseworkDlg::OnCancel() {
    // For a new coursework this removes the record made on opening.
    if (m_prepared) CancelCoursework(m_edit);
    // Cleared so that a second cancel doesn't reach CancelCoursework again.
    m_prepared = FALSE;
    CBaseDlg::OnCancel();
}
