/*
 * Shows plain text on a coloured background and passes tap-and-hold on to a listener. Create turns
 * window style bits into Qt alignment, frame and window state, while the palette carries the
 * background colour. A hold reaches OnHeld through the watcher connected in the constructor and
 * goes out in screen coordinates with the label's control id.
 */
#include "controls/ColorLabel.h"

#include "ControlId.h"
#include "QtText.h"
#include "TapAndHold.h"
#include "WindowStyles.h"

CColorLabel::CColorLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // Without this Qt would not fill the label with the palette's Window colour, and SetBkColor
    // would have no visible effect.
    setAutoFillBackground(true);
    SetBkColor(m_color);
    connect(ui::TapAndHold::Watch(this), &ui::TapAndHold::held, this, &CColorLabel::OnHeld);
}

BOOL CColorLabel::Create(const CString& text, DWORD style, const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    ui::SetControlId(this, id, "label");
    SetText(text);
    Qt::Alignment vertical = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            setAlignment(Qt::AlignHCenter | vertical);
            break;
        case SS_RIGHT:
            setAlignment(Qt::AlignRight | vertical);
            break;
        default:
            setAlignment(Qt::AlignLeft | vertical);
            break;
    }
    if (style & WS_BORDER) setFrameShape(QFrame::Box);
    ui::ApplyWindowStyle(this, style, rect);
    return TRUE;
}

int CColorLabel::GetDlgCtrlID() const {
    return ui::GetControlId(this);
}

void CColorLabel::SetText(const CString& text) {
    setText(ui::ToQString(text));
}

CString CColorLabel::GetText() const {
    return ui::FromQString(text());
}

void CColorLabel::SetBkColor(COLORREF color) {
    m_color = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::ColorFromRef(color));
    setPalette(palette);
}

void CColorLabel::OnHeld(const QPoint& pos) {
    // Holds are dropped while no listener is set.
    if (!m_listener) return;
    const QPoint global = mapToGlobal(pos);
    m_listener->OnLabelContextMenu(global.x(), global.y(), GetDlgCtrlID());
}
