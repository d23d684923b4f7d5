/*
 * Edits a private copy of one grade: Begin fills the fields from it and Commit reads them back
 * into it. The value -1.0 stands for no points and appears as an empty field in both directions.
 */
#include "grades/gui/GradeEditor.h"

#include "ControlId.h"
#include "QtText.h"
#include "WindowStyles.h"
#include "common/ProgramResources.h"
#include "grades/GradeFormat.h"

CGradeEditor::CGradeEditor(QWidget* parent) : CInlineEditor(parent) {}

void CGradeEditor::CreateFields() {
    m_pointsLabel.Create(LoadResString(kIdsPointsLabel), WS_VISIBLE | SS_RIGHT | SS_CENTERIMAGE, QRect(),
                         this, 10);
    m_points.Create(WS_VISIBLE | WS_BORDER, QRect(), this, kPointsId);
    m_points.SetMode(CNumericEdit::kModeDecimal);
    m_nameLabel.Create(LoadResString(kIdsGradeColumn) + CString(u": "), WS_VISIBLE | SS_CENTERIMAGE, QRect(),
                       this, 13);
    // A plain QLineEdit has no Create call, so its parent, id and visibility are set by hand.
    m_name.setParent(this);
    ui::SetControlId(&m_name, kNameId);
    m_name.show();
}

void CGradeEditor::LayoutFields(int width, int) {
    m_pointsLabel.setGeometry(0, 5, width / 2 - 5, 20);
    m_points.setGeometry(width / 2, 5, width - width / 2 - 5, 20);
    // The label is measured from its text, so CreateFields must have run before this.
    const int labelWidth = m_nameLabel.fontMetrics().horizontalAdvance(m_nameLabel.text()) + 10;
    m_nameLabel.setGeometry(5, 30, labelWidth, 20);
    m_name.setGeometry(5 + labelWidth, 30, width - labelWidth - 10, 20);
}

void CGradeEditor::Begin() {
    m_points.setText(m_item.points == -1.0 ? QString() : ui::ToQString(FormatNumber(m_item.points)));
    m_name.setText(ui::ToQString(m_item.name));
    m_points.setFocus();
    m_points.selectAll();
}

// The result points into this editor and is overwritten by the next SetItem or Commit, so a caller
// that keeps it must copy it.
void* CGradeEditor::Commit() {
    m_item.points = TextOf(m_points).IsEmpty() ? -1.0 : ReadNumber(m_points);
    m_item.name = ui::FromQString(m_name.text());
    return &m_item;
}
