/*
 * Builds the three-page grading policy dialog, its list of coursework types and the inline editor
 * for one type. LoadGradingPolicy fills m_edit, LoadControls copies it into the controls, and OnOK
 * gathers the controls back into m_edit for SaveGradingPolicy. Between those points the type
 * list's own vector is the current one and m_edit.Types is stale, while cut-off changes go to the
 * row and to m_edit together. User actions arrive as commands, which work on the selected row. An
 * editor works on a copy of the item with the other controls disabled, and the result comes back
 * through OnEditDone or is dropped in OnEditCancel.
 */
#include "grades/gui/GradingDlg.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTabBar>

#include "ControlId.h"
#include "QtText.h"
#include "UiMessageBox.h"
#include "WindowStyles.h"
#include "common/AppState.h"
#include "common/EditedItems.h"
#include "common/ProgramResources.h"
#include "controls/NotifyButton.h"
#include "controls/ValueEditor.h"
#include "controls/ValueList.h"
#include "grades/GradeFormat.h"

namespace {

// The strip starts 5 below the header, so it ends at header + 27. OnSize writes that 27 out for
// the top of the pages, so the two must change together.
constexpr int kTabStripHeight = 22;

// The rectangle is empty because OnSize places the label later. The Qt parent owns it.
CColorLabel* MakeLabel(QWidget* parent, unsigned textID, DWORD style) {
    auto* label = new CColorLabel(parent);
    label->Create(LoadResString(textID), WS_VISIBLE | style, QRect(), parent, 0);
    return label;
}

}  // namespace

// ---- Type list ----

CString CCwTypeList::GetDropsText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return {};
    return LoadResString(kIdsDropsLabel) +
           CString::FormatText(u"%d", m_items[static_cast<std::size_t>(index)].Drops);
}

// Two decimals and a literal percent sign follow the label: a weight of 60 gives "60.00%".
CString CCwTypeList::GetWeightText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return {};
    return LoadResString(kIdsWeightLabel) +
           CString::FormatText(u"%.2f%%", m_items[static_cast<std::size_t>(index)].Weight);
}

// The painter's state is saved and restored around the row, so what FillRow sets for a selected
// row does not carry over to the next one.
void CCwTypeList::DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    painter.save();
    FillRow(painter, index, selected, rect);
    const QRect inset = rect.adjusted(2, 2, -2, -2);
    const int line = Qt::TextSingleLine;
    painter.drawText(inset, line | Qt::AlignLeft | Qt::AlignBottom,
                     ui::ToQString(m_items[static_cast<std::size_t>(index)].Name));
    painter.drawText(inset, line | Qt::AlignRight | Qt::AlignTop, ui::ToQString(GetDropsText(index)));
    painter.drawText(inset, line | Qt::AlignRight | Qt::AlignBottom, ui::ToQString(GetWeightText(index)));
    painter.restore();
}

// ---- Type editor ----

void CCwTypeEditor::CreateFields() {
    // The order must match the fields array in LayoutFields, which pairs label i with field i. The
    // labels take identifiers 20 to 22, clear of the edits' 10 to 12.
    const unsigned labels[] = {kIdsCourseNameLabel, kIdsDropsLabel, kIdsWeightLabel};
    for (int i = 0; i < 3; ++i)
        m_labels[i].Create(LoadResString(labels[i]), WS_VISIBLE | SS_RIGHT, QRect(), this, 20 + i);
    m_name.Create(WS_VISIBLE | WS_BORDER, QRect(), this, kNameId);
    m_name.setMaxLength(25);
    m_name.setObjectName(QStringLiteral("typeName"));
    m_drops.Create(WS_VISIBLE | WS_BORDER, QRect(), this, kDropsId);
    m_drops.SetMode(CNumericEdit::kModeWhole);
    m_drops.setObjectName(QStringLiteral("typeDrops"));
    m_weight.Create(WS_VISIBLE | WS_BORDER, QRect(), this, kWeightId);
    m_weight.SetMode(CNumericEdit::kModeDecimal);
    m_weight.setObjectName(QStringLiteral("typeWeight"));
}

// Rows are 25 apart and start at 5, so the last one spans 55 to 75, which is exactly
// ContentHeight. At width 200 the labels take 80 and the fields 200 - 80 - 5 = 115. Another field
// would need a larger ContentHeight.
void CCwTypeEditor::LayoutFields(int width, int) {
    const int labelWidth = static_cast<int>(width * 0.4);
    CNumericEdit* fields[] = {&m_name, &m_drops, &m_weight};
    for (int i = 0; i < 3; ++i) {
        m_labels[i].setGeometry(0, 5 + 25 * i, labelWidth, 20);
        fields[i]->setGeometry(labelWidth, 5 + 25 * i, width - labelWidth - 5, 20);
    }
}

// Fills the fields from m_item, so SetItem has to come before the editor is shown.
void CCwTypeEditor::Begin() {
    m_name.setText(ui::ToQString(m_item.Name));
    ShowWholeNumber(m_drops, m_item.Drops);
    m_weight.setText(ui::ToQString(FormatNumber(m_item.Weight)));
    m_name.setFocus();
}

bool CCwTypeEditor::FieldsAccepted() {
    // The fields are parsed into a copy, so refused input leaves m_item as it was given.
    CwTypeItem probe = m_item;
    // The result is 0 when the fields can be taken, otherwise the string identifier of the message
    // to show.
    const unsigned refusal = ReadCwTypeFields(TextOf(m_drops), TextOf(m_weight), probe);
    if (refusal == 0) return true;
    ui::MessageBox::Show(this, LoadResString(refusal), g_appTitle, kMbOk | kMbIconExclamation);
    m_drops.setFocus();
    m_drops.selectAll();
    return false;
}

// The pointer refers to the editor's own member and its contents change with the next SetItem, so
// the listener has to copy the item. The result of the parse is not looked at here because the OK
// button and the Enter key both pass FieldsAccepted first.
void* CCwTypeEditor::Commit() {
    m_item.Name = TextOf(m_name);
    ReadCwTypeFields(TextOf(m_drops), TextOf(m_weight), m_item);
    return &m_item;
}

// Returning before the base class sees the click is what keeps the editor open. Other buttons skip
// the check, so Cancel works even with unusable fields.
void CCwTypeEditor::OnButtonClicked(int controlId) {
    if (controlId == kOkId && !FieldsAccepted()) return;
    CInlineEditor::OnButtonClicked(controlId);
}

// Enter confirms like the OK button and needs the same check. On refusal the event stays accepted,
// as Qt events are by default, so it does not travel on to the dialog.
void CCwTypeEditor::keyPressEvent(QKeyEvent* event) {
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (confirm && !FieldsAccepted()) return;
    CInlineEditor::keyPressEvent(event);
}

// ---- Dialog ----

CGradingDlg::CGradingDlg(QWidget* parent) : CBaseDlg(parent) {
    SetHelpTopic(u"GradingDlg");
    SetTitle(LoadResString(kIdsGradingPolicy));
}

// The order matters: the controls are filled from m_edit, and the new-type command works on the
// filled list. The course identifier and the new-type flag must therefore be set before the dialog
// opens.
BOOL CGradingDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    LoadGradingPolicy(m_courseID, m_edit);
    LoadControls();
    if (m_newType) OnCommand(kCmdNewType);
    return TRUE;
}

void CGradingDlg::CreateControls() {
    m_tabs = new QTabBar(this);
    ui::SetControlId(m_tabs, kIdTabs, "tabs");
    m_tabs->setExpanding(false);
    for (unsigned text : {kIdsTypes, kIdsCutOffs, kIdsWeighting})
        m_tabs->addTab(ui::ToQString(LoadResString(text)));
    // Only page 0 starts visible, in step with the initial m_page.
    for (int i = 0; i < 3; ++i) {
        m_pages[i] = new QWidget(this);
        m_pages[i]->setObjectName(QStringLiteral("page%1").arg(i));
        m_pages[i]->setVisible(i == 0);
        m_pages[i]->setFocusPolicy(Qt::StrongFocus);
    }
    m_headings[0] = MakeLabel(m_pages[0], kIdsCwTypesHint, SS_CENTER);
    m_types = new CCwTypeList(m_pages[0]);
    m_types->Create(WS_VISIBLE | WS_BORDER, QRect(), m_pages[0], kIdTypeList);
    m_types->setObjectName(QStringLiteral("typeList"));
    m_headings[1] = MakeLabel(m_pages[1], kIdsCutoffsLabel, SS_CENTER);
    m_cutoffs = new CValueList(m_pages[1]);
    m_cutoffs->Create(WS_VISIBLE | WS_BORDER, QRect(), m_pages[1], kIdCutoffList);
    m_cutoffs->setObjectName(QStringLiteral("cutoffList"));
    // The two lists have different classes, and a braced list in a range-for needs one element
    // type, hence the casts. The margin of 36 clears the heading, which OnSize places from 5 to
    // 35.
    for (COwnerDrawList* list :
         {static_cast<COwnerDrawList*>(m_types), static_cast<COwnerDrawList*>(m_cutoffs)}) {
        list->SetListener(this);
        list->SetLayoutMargins(36, 5, 5, 5);
    }
    m_headings[2] = MakeLabel(m_pages[2], kIdsWeightingQuestion, SS_CENTER);
    const int ids[] = {kIdByPoints, kIdByType, kIdByCoursework};
    const unsigned texts[] = {kIdsByPointsEarned, kIdsByTypeWeights, kIdsByCourseworkWeight};
    const char* names[] = {"byPoints", "byType", "byCoursework"};
    for (int i = 0; i < 3; ++i) {
        m_weighting[i] = new CNotifyButton(m_pages[2]);
        m_weighting[i]->Create(LoadResString(texts[i]), WS_VISIBLE | BS_AUTORADIOBUTTON, QRect(), m_pages[2],
                               ids[i]);
        m_weighting[i]->setObjectName(QString::fromLatin1(names[i]));
    }

    // Both editors are children of the dialog rather than of a page. Being created after the
    // pages, they are stacked above them and cover the page while open.
    m_typeEditor = new CCwTypeEditor(this);
    m_typeEditor->Create(this, QRect(), kIdTypeEditor);
    m_typeEditor->setObjectName(QStringLiteral("typeEditor"));
    m_typeEditor->SetListener(this);
    m_cutoffEditor = new CValueEditor(this);
    m_cutoffEditor->Create(this, QRect(), kIdCutoffEditor, LoadResString(kIdsCutoffQuestion));
    m_cutoffEditor->setObjectName(QStringLiteral("cutoffEditor"));
    m_cutoffEditor->SetListener(this);
    // Connected last because QTabBar already reports a change when its first tab is added, and
    // ShowPage would then use pages and lists that do not exist yet.
    connect(m_tabs, &QTabBar::currentChanged, this, &CGradingDlg::ShowPage);
}

void CGradingDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    // A size can arrive before CreateControls has run, when there is nothing to place.
    if (!m_tabs) return;
    const int header = GetHeaderHeight();
    m_tabs->setGeometry(5, header + 5, cx - 10, kTabStripHeight);
    // The pages are sized first because the heading widths and both FitToParent calls depend on
    // them. For a 240 by 320 area and a header of height h, a page is 228 wide and 287 - h high.
    for (QWidget* page : m_pages) page->setGeometry(6, header + 27, cx - 12, cy - 6 - (header + 27));
    const int width = m_pages[0]->width();
    m_headings[0]->setGeometry(5, 5, width - 10, 30);
    m_headings[1]->setGeometry(5, 5, width - 10, 30);
    m_types->FitToParent();
    m_cutoffs->FitToParent();
    m_headings[2]->setGeometry(5, 5, width - 10, 40);
    for (int i = 0; i < 3; ++i) m_weighting[i]->setGeometry(10, 50 + 25 * i, width - 20, 20);
    m_typeEditor->SetPosition(10, header + 20);
    m_cutoffEditor->SetPosition(10, header + 20);
}

void CGradingDlg::ShowPage(int page) {
    // QTabBar reports -1 when it has no current tab, which would index outside m_pages.
    if (page < 0 || page > 2) return;
    m_page = page;
    for (int i = 0; i < 3; ++i) m_pages[i]->setVisible(i == page);
    if (page == 0)
        m_types->setFocus();
    else if (page == 1)
        m_cutoffs->setFocus();
    else
        m_pages[2]->setFocus();
}

// Cut-off row i is built from m_edit.Cutoffs[i]. OnEditDone relies on that shared index, so the
// rows must not be sorted or filtered here.
void CGradingDlg::LoadControls() {
    m_types->Items() = m_edit.Types;
    m_types->Recompute();
    m_cutoffs->Rows().clear();
    for (const CutoffItem& cutoff : m_edit.Cutoffs)
        m_cutoffs->Rows().push_back({cutoff.MinimumPercent, cutoff.GradeName, cutoff.Grade});
    m_cutoffs->Recompute();
    // A weighting outside 0 to 2 leaves all three buttons unchecked.
    for (int i = 0; i < 3; ++i) m_weighting[i]->SetCheck(m_edit.Weighting == i ? 1 : 0);
}

// Only the types and the weighting are gathered here. Cut-offs were written to m_edit as each edit
// finished, and removed types were handed to m_edit.DeletedTypes.
void CGradingDlg::OnOK() {
    m_edit.Types = m_types->Items();
    // Stays -1 when no button is checked.
    m_edit.Weighting = -1;
    for (int i = 0; i < 3; ++i) {
        if (m_weighting[i]->GetCheck()) m_edit.Weighting = i;
    }
    if (!SaveGradingPolicy(m_edit)) {
        ui::MessageBox::Show(this, LoadResString(kIdsGradingNotSaved), g_appTitle,
                             kMbOk | kMbIconExclamation);
        // Leaving without the base call keeps the dialog open with the edits intact, so the user
        // can try again or cancel.
        return;
    }
    CBaseDlg::OnOK();
}

// ---- Commands ----

void CGradingDlg::OnCommand(int id) {
    // A reference to the list's own vector, so the commands below change what is drawn without
    // touching m_edit.Types.
    std::vector<CwTypeItem>& types = m_types->Items();
    const int selected = m_types->GetSelected();
    switch (id) {
        case kCmdNewType:
            StartTypeEdit(true);
            break;
        case kCmdEditType:
            StartTypeEdit(false);
            break;
        case kCmdRemoveType:
            // The list never becomes empty: a course keeps at least one type.
            if (types.size() < 2) break;
            // With no row selected the index is -1, nothing is removed and the selection stays
            // alone.
            if (!RemoveEditedItem<&CwTypeItem::CwTypeID>(types, m_edit.DeletedTypes, selected)) break;
            // The removed row's index no longer names an item.
            m_types->SetSelection(-1, TRUE);
            m_types->Recompute();
            break;
        case kCmdTypeUp:
        case kCmdTypeDown: {
            // The result is the row's new index, or negative when it cannot move, as for the first
            // row going up. Row 1 moved up gives 0, and the selection follows it so that repeated
            // commands carry the same type.
            const int moved = MoveEditedItem(types, selected, id == kCmdTypeUp ? -1 : 1);
            if (moved < 0) break;
            m_types->SetSelection(moved, TRUE);
            m_types->update();
            break;
        }
        case kCmdEditCutoff:
            StartCutoffEdit();
            break;
        default:
            CBaseDlg::OnCommand(id);
            break;
    }
}

// Adding needs no selection; editing needs a valid one. Either way the editor gets a copy, so the
// list is unchanged until OnEditDone.
void CGradingDlg::StartTypeEdit(bool adding) {
    const int selected = m_types->GetSelected();
    if (!adding && (selected < 0 || selected >= static_cast<int>(m_types->Items().size()))) return;
    m_typeEditor->SetItem(adding ? NewCwTypeItem() : m_types->Items()[static_cast<std::size_t>(selected)]);
    // With everything else disabled the selection cannot be moved by the user while the editor is
    // open. OnEditDone reads it again to find the row to update.
    EnableAllButOne(FALSE, m_typeEditor);
    m_typeEditor->Show();
}

void CGradingDlg::StartCutoffEdit() {
    const int selected = m_cutoffs->GetSelected();
    if (selected < 0 || selected >= static_cast<int>(m_cutoffs->Rows().size())) return;
    m_cutoffEditor->SetItem(m_cutoffs->Rows()[static_cast<std::size_t>(selected)]);
    EnableAllButOne(FALSE, m_cutoffEditor);
    m_cutoffEditor->Show();
}

// ---- Lists and editors ----

void CGradingDlg::OnItemActivate(int index, int listId) {
    // An activation that hit no row would otherwise open the editor on whatever is selected.
    if (index == -1) return;
    OnCommand(listId == kIdTypeList ? kCmdEditType : kCmdEditCutoff);
}

// The type menu follows from the row and the count. Row 1 of two offers add, edit, remove, a
// separator and move up; a click outside the rows offers add alone. The cut-off list has a fixed
// set of grades, so it offers only editing, and only on a row.
void CGradingDlg::OnContextMenu(int index, int x, int y, int listId) {
    std::vector<ui::MenuItemDesc> items;
    auto add = [&items](int command, unsigned text) { items.emplace_back(LoadResString(text), command); };
    if (listId == kIdCutoffList) {
        if (index == -1) return;
        add(kCmdEditCutoff, kIdsEditCutOff);
    } else {
        add(kCmdNewType, kIdsAddType);
        const int count = static_cast<int>(m_types->Items().size());
        if (index != -1) {
            add(kCmdEditType, kIdsEditType);
            if (count >= 2) add(kCmdRemoveType, kIdsRemoveType);
            if (count >= 2) items.push_back(ui::MenuItemDesc::Separator());
            if (index != 0) add(kCmdTypeUp, kIdsMoveUp);
            // For a single type both index 0 and count - 1 are the same row, so neither move
            // appears, and the separator is left out with them.
            if (index != count - 1) add(kCmdTypeDown, kIdsMoveDown);
        }
    }
    m_popup.Show(this, this, items, x, y);
}

// The item's real type depends on the editor: a CwTypeItem from the type editor, a ValueListRow
// from the cut-off editor. Its contents are copied before returning because the editor keeps the
// object.
void CGradingDlg::OnEditDone(void* item, int editorId) {
    if (editorId == kIdTypeEditor) {
        ApplyEditedItem<&CwTypeItem::CwTypeID>(m_types->Items(), m_types->GetSelected(),
                                               *static_cast<CwTypeItem*>(item));
        m_types->Recompute();
    } else {
        const int selected = m_cutoffs->GetSelected();
        // The value goes into both the row and m_edit, since OnOK does not collect the cut-offs.
        // Only the number is taken; the grade and its name stay. A cleared field arrives as -1.
        if (selected >= 0 && selected < static_cast<int>(m_edit.Cutoffs.size())) {
            const double value = static_cast<ValueListRow*>(item)->value;
            m_cutoffs->Rows()[static_cast<std::size_t>(selected)].value = value;
            m_edit.Cutoffs[static_cast<std::size_t>(selected)].MinimumPercent = value;
        }
        m_cutoffs->update();
    }
    EnableAllButOne(TRUE, nullptr);
}

// The list still holds the item as it was, so all that remains is to enable the controls again.
void CGradingDlg::OnEditCancel(int) {
    EnableAllButOne(TRUE, nullptr);
}
