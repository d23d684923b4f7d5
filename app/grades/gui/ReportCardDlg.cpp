/*
 * Shows the averages and the current courses with their grades, and opens a course's progress
 * report from its row. Fill takes everything from one BuildReportCard result, so labels and rows
 * belong to the same state. It runs on opening and again after a progress report during which
 * what-if mode was switched.
 */
#include "grades/gui/ReportCardDlg.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

#include "ControlId.h"
#include "QtText.h"
#include "WindowStyles.h"
#include "common/ProgramResources.h"
#include "grades/WhatIfState.h"
#include "grades/gui/ProgressReportDlg.h"

void CReportCardList::DrawRow(QPainter& painter, int index, bool selected, const QRect& rect) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
    const ReportCardRow& row = m_rows[static_cast<std::size_t>(index)];
    FillRow(painter, index, selected, rect);
    // The inset is horizontal only; both texts sit on the row's bottom edge and differ just in
    // left or right alignment.
    const QRect inset = rect.adjusted(2, 0, -2, 0);
    const int flags = Qt::AlignBottom | Qt::TextSingleLine;
    painter.drawText(inset, flags | Qt::AlignLeft, ui::ToQString(row.name));
    painter.drawText(inset, flags | Qt::AlignRight, ui::ToQString(ReportCardGradeText(row)));
}

CReportCardDlg::CReportCardDlg(QWidget* parent) : CBaseDlg(parent) {
    SetHelpTopic(u"ReportCardDlg");
    SetTitle(LoadResString(kIdsReportCard));
    SetWhatIfAware(TRUE);
}

void CReportCardDlg::CreateControls() {
    const QFont texts(QStringLiteral("Arial"), 13);
    auto makeText = [&](int id) {
        auto* label = new QLabel(this);
        ui::SetControlId(label, id);
        label->setFont(texts);
        return label;
    };
    m_gpa = makeText(kIdGpa);
    m_major = makeText(kIdMajor);
    m_cumulative = makeText(kIdCumulative);
    // Needs neither a control id nor a member of the report, as its text stays fixed after
    // creation.
    m_coursesLabel = new QLabel(ui::ToQString(LoadResString(kIdsCoursesThisSemesterLabel)), this);
    m_list = new CReportCardList(this);
    m_list->Create(WS_VISIBLE | WS_BORDER, QRect(), this, kIdList);
    QFont rows(QStringLiteral("Arial"));
    rows.setPointSizeF(10.5);
    m_list->setFont(rows);
    m_list->SetListener(this);
}

BOOL CReportCardDlg::OnInitDialog() {
    const BOOL result = CBaseDlg::OnInitDialog();
    Fill();
    return result;
}

void CReportCardDlg::Fill() {
    ReportCard card = BuildReportCard();
    m_gpa->setText(ui::ToQString(card.gpaText));
    m_major->setText(ui::ToQString(card.majorText));
    m_cumulative->setText(ui::ToQString(card.cumulativeText));
    m_list->Rows() = std::move(card.rows);
    m_list->Recompute();
    m_list->update();
}

void CReportCardDlg::OnItemActivate(int index, int) {
    if (index < 0 || index >= static_cast<int>(m_list->Rows().size())) return;
    // Remembered before the modal report opens, because what-if mode can change while it is up and
    // the grades listed here would then be out of date.
    const BOOL whatIf = CWhatIfState::Instance().IsActive();
    CProgressReportDlg report(this);
    // The id is read from the row before DoModal, so the report does not depend on the list's rows
    // afterwards.
    report.SetCourseID(m_list->Rows()[static_cast<std::size_t>(index)].courseID);
    report.DoModal();
    if (CWhatIfState::Instance().IsActive() != whatIf) Fill();
}

void CReportCardDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    const int m = m_margin, r = m_rowHeight;
    int y = GetHeaderHeight() + m;
    // The two averages share one line. With cx = 300 and m = 5 they span 5 to 150 and 150 to 295.
    m_gpa->setGeometry(m, y, cx / 2 - m, r);
    m_major->setGeometry(cx / 2, y, cx / 2 - m, r);
    y += r;
    m_cumulative->setGeometry(m, y, cx - 2 * m, r);
    y += r;
    m_coursesLabel->setGeometry(m, y, cx - 2 * m, r);
    y += r;
    m_list->setGeometry(m, y, cx - 2 * m, std::max(r, cy - y - m));
}
