/*
 * Builds one widget that behaves as a push button, check box or radio button. Create decodes the
 * style bits into a kind, and SetKind sets up Qt's checking to match; clicks then go to the
 * listener with the control's id. The same kind steers sizeHint and paintEvent, which leave push
 * buttons and push-like boxes to QPushButton and measure and draw the rest through the widget
 * style. A picture found for the current state takes the place of these looks.
 */
#include "controls/NotifyButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include "ControlId.h"
#include "QtText.h"
#include "WindowStyles.h"

CNotifyButton::CNotifyButton(QWidget* parent) : QPushButton(parent) {
    // The program's dialogs confirm from their command bar, never by Return on a focused button.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The listener and the id are read at each click, so both may be set or changed after
        // construction.
        if (m_listener) m_listener->OnButtonClicked(GetDlgCtrlID());
    });
}

BOOL CNotifyButton::Create(const CString& text, DWORD style, const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    ui::SetControlId(this, id, "button");
    setText(ui::ToQString(text));
    const bool pushLike = (style & BS_PUSHLIKE) != 0;
    // The button type is a number within the masked bits, not a set of flags, so it is compared
    // whole.
    switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
            SetKind(kCheckBox, false, pushLike);
            break;
        case BS_AUTOCHECKBOX:
            SetKind(kCheckBox, true, pushLike);
            break;
        case BS_RADIOBUTTON:
            SetKind(kRadio, false, pushLike);
            break;
        case BS_AUTORADIOBUTTON:
            SetKind(kRadio, true, pushLike);
            break;
        default:
            SetKind(kPush, true, false);
            break;
    }
    ui::ApplyWindowStyle(this, style, rect);
    return TRUE;
}

int CNotifyButton::GetDlgCtrlID() const {
    return ui::GetControlId(this);
}

void CNotifyButton::SetKind(Kind kind, bool automatic, bool pushLike) {
    m_kind = kind;
    m_automatic = automatic;
    m_pushLike = pushLike;
    setCheckable(kind != kPush);
    // Qt's own exclusion would clear the neighbours of a manual radio button, whose states belong
    // to the owner.
    setAutoExclusive(kind == kRadio && automatic);
    updateGeometry();
    update();
}

// Qt calls this on a click before it emits clicked, so a manual button's listener hears of the
// click with the old state still set.
void CNotifyButton::nextCheckState() {
    // A manual check box or radio button leaves its state to its owner.
    if (m_automatic) QPushButton::nextCheckState();
}

void CNotifyButton::LoadBitmaps(const QPixmap& up, const QPixmap& down, const QPixmap& focused,
                                const QPixmap& disabled) {
    m_bitmaps[0] = up;
    m_bitmaps[1] = down;
    m_bitmaps[2] = focused;
    m_bitmaps[3] = disabled;
    update();
}

void CNotifyButton::InitBoxOption(QStyleOptionButton* option) const {
    option->initFrom(this);
    option->text = text();
    option->icon = icon();
    option->iconSize = iconSize();
    option->state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (isDown()) option->state |= QStyle::State_Sunken;
}

QSize CNotifyButton::sizeHint() const {
    if (m_kind == kPush || m_pushLike) return QPushButton::sizeHint();
    QStyleOptionButton option;
    InitBoxOption(&option);
    const bool box = m_kind == kCheckBox;
    const int indicator = style()->pixelMetric(
        box ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, &option, this);
    const int spacing = style()->pixelMetric(
        box ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, &option, this);
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    // The label sits beside the indicator: an indicator of 13, a spacing of 6 and a text of 40 by
    // 16 give 59 by 16.
    const QSize contents(indicator + spacing + textSize.width(), qMax(indicator, textSize.height()));
    return style()->sizeFromContents(box ? QStyle::CT_CheckBox : QStyle::CT_RadioButton, &option, contents,
                                     this);
}

void CNotifyButton::paintEvent(QPaintEvent* event) {
    // Disabled wins over down, and down over focused; a checked button counts as down. A disabled,
    // checked box therefore takes picture 3.
    const int state = !isEnabled() ? 3 : isDown() || (isCheckable() && isChecked()) ? 1 : hasFocus() ? 2 : 0;
    const QPixmap& picture = !m_bitmaps[state].isNull() ? m_bitmaps[state] : m_bitmaps[0];
    if (!picture.isNull()) {
        QPainter painter(this);
        // The picture is stretched over the whole button, and the text is not drawn.
        painter.drawPixmap(rect(), picture);
        return;
    }
    if (m_kind == kPush || m_pushLike) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    InitBoxOption(&option);
    painter.drawControl(m_kind == kCheckBox ? QStyle::CE_CheckBox : QStyle::CE_RadioButton, option);
}
