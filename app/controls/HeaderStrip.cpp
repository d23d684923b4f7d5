/*
 * Paints a dialog's title strip and, while IsRed holds, answers a left tap with a menu whose one
 * entry ends what-if mode. The mode lives in the CWhatIfState singleton rather than in the strip,
 * so the colour is worked out afresh at each paint and tap. Choosing the entry runs OnWhatIfEnded,
 * which clears the mode, schedules a repaint and then tells the parent.
 */
#include "controls/HeaderStrip.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "Color.h"
#include "Commands.h"
#include "ControlId.h"
#include "Fonts.h"
#include "controls/Picture.h"
#include "QtText.h"
#include "common/ProgramResources.h"
#include "grades/WhatIfState.h"

namespace {

// Shared by every strip and made on first paint, when the Qt application exists.
struct StripDrawing {
    QFont font = ui::MakeFont(u"Arial", 12);
    QPen pen{QColor(Qt::black), 1};
    CPicture picture;
    StripDrawing() { picture.LoadFromResource(CHeaderStrip::kIdPicture, u"IMAGE"); }
};

StripDrawing& Drawing() {
    static StripDrawing drawing;
    return drawing;
}

// A COLORREF holds red in its lowest byte, so 255 is full red with no green or blue.
constexpr COLORREF kWhatIfRed = 255;

}  // namespace

CHeaderStrip::CHeaderStrip(QWidget* parent) : QWidget(parent) {}

BOOL CHeaderStrip::Create(const CString& text, const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    ui::SetControlId(this, id, "header");
    m_text = text;
    setGeometry(rect);
    show();
    return TRUE;
}

void CHeaderStrip::SetText(const CString& text) {
    m_text = text;
    update();
}

void CHeaderStrip::SetWhatIfAware(BOOL aware) {
    m_whatIfAware = aware ? 1 : 0;
    update();
}

BOOL CHeaderStrip::IsRed() const {
    return m_whatIfAware && CWhatIfState::Instance().IsActive();
}

QMenu* CHeaderStrip::GetOpenMenu() const {
    // The menu object is kept after it closes, so a non-null m_menu alone does not mean it is
    // open.
    return m_menu && m_menu->isVisible() ? m_menu : nullptr;
}

void CHeaderStrip::paintEvent(QPaintEvent*) {
    StripDrawing& drawing = Drawing();
    QPainter painter(this);
    const QRect client = rect();
    if (IsRed()) {
        painter.fillRect(client, ui::ColorFromRef(kWhatIfRed));
    } else {
        painter.fillRect(client, Qt::white);  // the handheld's default brush
        // Right-aligned: in a strip 240 wide, a picture 60 wide starts at x = 180. The title is
        // painted later and so lies over the picture where they meet.
        drawing.picture.Draw(painter, client.width() - drawing.picture.GetWidth(), 0);
    }
    painter.setPen(drawing.pen);
    painter.setFont(drawing.font);
    painter.drawLine(0, client.height() - 1, client.width() - 1, client.height() - 1);
    const QRect textRect = client.adjusted(3, 0, 0, -4);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, ui::ToQString(m_text));
}

void CHeaderStrip::mousePressEvent(QMouseEvent* event) {
    if (IsRed() && event->button() == Qt::LeftButton) {
        // Built on the first tap and reused for later ones; as the strip's child it is deleted
        // with it.
        if (!m_menu) {
            m_menu = new QMenu(this);
            m_menu->setObjectName(QStringLiteral("whatIfMenu"));
            QAction* action = ui::MakeCommandAction(LoadResString(kIdsEndWhatIf), kIdWhatIfEnded, m_menu);
            connect(action, &QAction::triggered, this, &CHeaderStrip::OnWhatIfEnded);
            m_menu->addAction(action);
        }
        // Not exec(): the tap handler returns at once and the menu's choice arrives as a signal.
        m_menu->popup(event->globalPosition().toPoint());
    }
    QWidget::mousePressEvent(event);
}

void CHeaderStrip::OnWhatIfEnded() {
    CWhatIfState::Instance().SetActive(FALSE);
    update();
    // Sent last, so the parent's handler already finds the mode off. A parent that is not an
    // ICommandTarget is skipped.
    if (auto* target = dynamic_cast<ui::ICommandTarget*>(parentWidget())) target->OnCommand(kIdWhatIfEnded);
}
