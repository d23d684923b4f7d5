#include "controls/InlineEditor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

#include "ControlId.h"
#include "common/ProgramResources.h"
#include "WindowStyles.h"

namespace {
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 25;
}  // namespace

CInlineEditor::CInlineEditor(QWidget* parent) : QWidget(parent) {}

BOOL CInlineEditor::Create(QWidget* parent, const QRect& rect, int editorId) {
    setParent(parent);
    m_editorId = editorId;
    ui::SetControlId(this, editorId, "editor");
    ui::ApplyWindowStyle(this, WS_BORDER, rect);
    m_ok.Create(LoadResString(kIdsOk), WS_VISIBLE, QRect(), this, kOkId);
    m_cancel.Create(LoadResString(kIdsCancel), WS_VISIBLE, QRect(), this, kCancelId);
    m_ok.setObjectName(QStringLiteral("editorOk"));
    m_cancel.setObjectName(QStringLiteral("editorCancel"));
    m_ok.SetListener(this);
    m_cancel.SetListener(this);
    CreateFields();
    return TRUE;
}

void CInlineEditor::SetPosition(int x, int y) {
    m_x = x;
    m_y = y;
}

void CInlineEditor::Show() {
    if (!m_placed) {
        m_placed = TRUE;
        const int width = parentWidget() ? parentWidget()->width() - 2 * m_x : this->width();
        // The width first: the fields' height can depend on it.
        setGeometry(m_x, m_y, width, height());
        resize(width, ContentHeight() + 40);
        // A hidden widget gets its resize event only when it becomes visible, which it does not while
        // its owner is hidden; the fields follow the size now, as they do on every later resize.
        if (!isVisible()) {
            QResizeEvent resized(size(), QSize());
            QCoreApplication::sendEvent(this, &resized);
        }
    }
    show();
    raise();
    setFocus();
    Begin();
}

void CInlineEditor::OnOK() {
    void* item = Commit();
    if (m_listener) m_listener->OnEditDone(item, m_editorId);
    hide();
}

void CInlineEditor::OnCancel() {
    if (m_listener) m_listener->OnEditCancel(m_editorId);
    hide();
}

void CInlineEditor::OnButtonClicked(int controlId) {
    if (controlId == kOkId)
        OnOK();
    else if (controlId == kCancelId)
        OnCancel();
}

void CInlineEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CInlineEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutFields(width(), height());
    const int y = ContentHeight() + 5;
    const int x = (width() - 150) / 2;
    m_ok.setGeometry(x, y, kButtonWidth, kButtonHeight);
    m_cancel.setGeometry(x + 80, y, kButtonWidth, kButtonHeight);
}

void CInlineEditor::keyPressEvent(QKeyEvent* event) {
    // Keys the fields leave alone: Return confirms, Escape cancels, as OK and Cancel would.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnOK();
            return;
        case Qt::Key_Escape:
            OnCancel();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}
