#include "shell/gui/AboutDlg.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

#include "ControlId.h"
#include "Fonts.h"
#include "grades/GradeFormat.h"
#include "QtText.h"
#include "common/ProgramResources.h"
#include "TermwiseData.h"

namespace {

QLabel* MakeLabel(const CString& text, int id, QWidget* parent) {
    auto* label = new QLabel(ui::ToQString(text), parent);
    label->setTextFormat(Qt::PlainText);
    ui::SetControlId(label, id, "label");
    label->show();
    return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CBaseDlg(parent) {
    m_ownButtons = 0;
    SetTitle(LoadResString(kIdsAppTitle));
    m_boldFont = ui::MakeFont(u"Tahoma Bold", 9);
}

void CAboutDlg::CreateControls() {
    m_version =
        MakeLabel(CString::FormatText(LoadResString(kIdsVersionFormat), FormatNumber(GetProgramVersion())),
                  kIdVersion, this);
    m_version->setFont(m_boldFont);
    m_text = MakeLabel(LoadResString(kIdsAboutText), kIdText, this);
    // The icon belongs to the program file, not to the resource library.
    m_icon.LoadFromResource(kIdIcon, u"IMAGE");
    // The handheld ends the box from its title bar; a desktop window needs a button to say so.
    m_ok = new QPushButton(ui::ToQString(LoadResString(kIdsOk)), this);
    ui::SetControlId(m_ok, kIdOk, "ok");
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    m_ok->show();
}

void CAboutDlg::OnSize(int cx, int cy) {
    CBaseDlg::OnSize(cx, cy);
    // Below the title strip, which would otherwise cover the icon and the version line.
    const int top = GetHeaderHeight();
    m_version->setGeometry(50, top + 15, cx - 55, m_rowHeight);
    m_text->setGeometry(50, top + 36, cx - 55, m_rowHeight);
    const int okWidth = std::max(60, m_ok->sizeHint().width());
    m_ok->setGeometry(cx - m_margin - okWidth, top + 62, okWidth, m_ok->sizeHint().height());
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
    CBaseDlg::paintEvent(event);
    QPainter painter(this);
    m_icon.Draw(painter, 10, GetHeaderHeight() + 10);
}
