/*
 * Shows one course's progress as three labels and a list drawn row by row. The course id has to be
 * set before the dialog opens, because OnInitDialog calls Fill, which builds the report for that
 * id and hands its rows to the list. Fill runs again when what-if mode ends, so the controls match
 * the tables once more.
 */
#include "grades/gui/ProgressReportDlg.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

#include "ControlId.h"
#include "QtText.h"
#include "WindowStyles.h"
#include "common/ProgramResources.h"

void CProgressList::DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
    const ProgressRow& row = m_rows[static_cast<std::size_t>(index)];
    // Painted before the texts, since filling the row afterwards would cover them.
    FillRow(painter, index, selected, rect);
    // All three texts share this rectangle and are kept apart by alignment alone: name at the top
    // left, done count at the bottom left, value at the right.
    const QRect inset = rect.adjusted(2, 2, -2, -2);
    painter.drawText(inset, Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine, ui::ToQString(row.name));
    painter.drawText(inset, Qt::AlignBottom | Qt::AlignLeft | Qt::TextSingleLine,
                     ui::ToQString(ProgressRowDoneText(row)));
    painter.drawText(inset, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine,
                     ui::ToQString(ProgressRowValueText(row)));
}

CProgressReportDlg::CProgressReportDlg(QWidget* parent) : CBaseDlg(parent) {
    SetHelpTopic(u"ProgressReportDlg");
    SetTitle(LoadResString(kIdsProgressReport));
    SetWhatIfAware(TRUE);
}

void CProgressReportDlg::CreateControls() {
    m_name = new QLabel(this);
    ui::SetControlId(m_name, kIdName);
    m_name->setFont(QFont(QStringLiteral("Arial"), 13));
    m_grade = new QLabel(ui::ToQString(LoadResString(kIdsGradeNone)), this);
    ui::SetControlId(m_grade, kIdGrade);
    m_done = new QLabel(this);
    ui::SetControlId(m_done, kIdDone);
    m_list = new CProgressList(this);
    m_list->Create(WS_VISIBLE | WS_BORDER, QRect(), this, kIdList);
}

BOOL CProgressReportDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    Fill();
    return result;
}

void CProgressReportDlg::Fill() {
    ProgressReport report = BuildProgressReport(m_courseID);
    m_name->setText(ui::ToQString(report.courseName));
    m_grade->setText(ui::ToQString(report.gradeText));
    m_done->setText(ui::ToQString(report.doneText));
    m_list->Rows() = std::move(report.rows);
    // Must follow the replacement of the rows, because the list's row count comes from that
    // vector.
    m_list->Recompute();
    m_list->update();
}

void CProgressReportDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int m = m_margin, r = m_rowHeight;
    int y = GetHeaderHeight() + m;
    m_name->setGeometry(m, y, cx - 2 * m, r + 4);
    y += r + 4;
    m_grade->setGeometry(m, y, cx - 2 * m, r);
    y += r;
    m_done->setGeometry(m, y, cx - 2 * m, r);
    y += r + m;
    // Keeps room for one 30-pixel row even when the window is too short for the list.
    m_list->setGeometry(m, y, cx - 2 * m, std::max(30, cy - y - m));
}
