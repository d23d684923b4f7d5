/*
 * Runs the options dialog from its messages: set-up fills the controls, paint draws the title
 * strip, and OK or Cancel ends the dialog. DlgProc stores the dialog on each message before it
 * picks a handler, because the handlers reach the controls and the size through that pointer. The
 * derived class calls the base set-up first and the base OnOK last, so the settings are written
 * before the dialog is ended.
 */
#include "TodayOptionsDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "Color.h"
#include "ControlId.h"
#include "DialogTemplate.h"
#include "DueList.h"
#include "Fonts.h"
#include "QtText.h"
#include "TodayItemWnd.h"
#include "WindowProc.h"

namespace {
// A COLORREF holds blue in its third byte: 156 x 65536 = 10223616, with red and green at 0.
constexpr COLORREF kTitleColor = 10223616;  // blue 156
// Sent to the spin control at set-up; the control here has no use for it.
constexpr std::uint32_t kCcmSetVersion = 0x2007;
}  // namespace

std::intptr_t CTodayOptionsDlg::DlgProc(QWidget* dialog, std::uint32_t message, std::uintptr_t wParam,
                                        std::intptr_t) {
    m_hDlg = dialog;
    switch (message) {
        case ui::kWmActivate:
            // The shell's activation handling keeps the input panel as the dialog left it; nothing here.
            return FALSE;
        case ui::kWmPaint:
            if (wParam) {
                QPainter& painter = *reinterpret_cast<QPainter*>(wParam);
                PaintTitle(painter);
                AfterPaint(painter);
            }
            return FALSE;
        case ui::kWmInitDialog:
            return OnInitDialog();
        case ui::kWmCommand:
            // The command id is in the low 16 bits of wParam, so whatever the upper bits carry is
            // masked off before comparing.
            if ((wParam & 0xFFFF) == ui::kIdOk) {
                OnOK();
                return TRUE;
            }
            if ((wParam & 0xFFFF) == ui::kIdCancel) {
                OnCancel();
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// Without a title the line is left out too. The line at y 22 is the last row of the 23 pixel
// strip, and the text width is kept from going negative in a window narrower than 8 pixels.
void CTodayOptionsDlg::PaintTitle(QPainter& painter) {
    if (m_title.IsEmpty() || !m_hDlg) return;
    const int width = m_hDlg->width();
    painter.setFont(m_titleFont);
    painter.setPen(ui::ColorFromRef(kTitleColor));
    painter.drawText(QRect(8, 0, std::max(0, width - 8), m_titleHeight),
                     Qt::TextSingleLine | Qt::AlignVCenter, ui::ToQString(m_title));
    painter.setPen(Qt::black);
    painter.drawLine(0, 22, width, 22);
}

void CTodayOptionsDlg::CreateTitleFont() {
    ui::InstallFontSubstitutes();
    m_titleFont = QFont(QStringLiteral("Tahoma"));
    // The same height rule as for the item's own fonts, 11 pixels at 96 dots per inch, but taken
    // from the dialog's resolution.
    m_titleFont.setPixelSize(std::max(1, -TodayFontHeight(m_hDlg ? m_hDlg->logicalDpiY() : 96)));
    m_titleFont.setWeight(QFont::DemiBold);
}

BOOL CTodayOptionsDlg::OnInitDialog() {
    ui::InitFullScreenDialog(m_hDlg);
    CreateTitleFont();
    return TRUE;
}

void CTodayOptionsDlg::OnOK() {
    ui::EndDialog(m_hDlg, ui::kIdOk);
}

void CTodayOptionsDlg::OnCancel() {
    ui::EndDialog(m_hDlg, ui::kIdCancel);
}

// The texts are set before the key is looked up, so they come from the resource library even when
// there are no settings to show.
BOOL CDueListOptionsDlg::OnInitDialog() {
    CTodayOptionsDlg::OnInitDialog();
    if (auto* label = qobject_cast<QLabel*>(ui::FindControl(m_hDlg, kDaysLabel))) {
        label->setText(ui::ToQString(LoadString(kDaysLabelString)));
    }
    auto* check = qobject_cast<QCheckBox*>(ui::FindControl(m_hDlg, kShowPastDueCheck));
    if (check) check->setText(ui::ToQString(LoadString(kShowPastDueString)));
    ui::SendWindowMessage(ui::FindControl(m_hDlg, kDaysSpin), kCcmSetVersion, 524, 0);
    bool keyOpened = false;
    const today::TodaySettings settings = today::ReadTodaySettings(&keyOpened);
    // ReadTodaySettings returns settings in either case; only this flag tells that there was no
    // key, and then the controls keep the template's state.
    if (!keyOpened) return TRUE;
    if (check) check->setChecked(settings.showPastDue != 0);
    if (auto* edit = qobject_cast<QLineEdit*>(ui::FindControl(m_hDlg, kDaysEdit))) {
        edit->setText(QString::number(settings.daysToShow));
    }
    return TRUE;
}

// A missing edit control counts as 0 days and a missing check box as unchecked. The dialog closes
// with OK whether or not anything could be written.
void CDueListOptionsDlg::OnOK() {
    auto* check = qobject_cast<QCheckBox*>(ui::FindControl(m_hDlg, kShowPastDueCheck));
    auto* edit = qobject_cast<QLineEdit*>(ui::FindControl(m_hDlg, kDaysEdit));
    today::TodaySettings settings;
    settings.daysToShow = edit ? today::ParseDays(ui::FromQString(edit->text())) : 0;
    settings.showPastDue = check && check->isChecked() ? 1 : 0;
    // A missing key writes nothing: the item is not registered, so nothing would read the values.
    today::WriteTodaySettings(settings);
    CTodayOptionsDlg::OnOK();
}
