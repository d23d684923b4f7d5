/*
 * Shows message boxes described by the handheld's style bits and translates the button pressed
 * back into the handheld's answers. Show first records the request, then either uses up an answer
 * given in advance or passes on to ShowModal, which builds and runs the Qt box. Boxes asked for by
 * the core arrive through HookShow and take the same path. The recorded request and the waiting
 * answer are file-wide state that lasts between calls.
 */
#include "UiMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>

#include <algorithm>

#include "QtText.h"

namespace ui {

namespace {

// A message box that keeps to the width of the window it is shown over: the main window may be as
// narrow as the handheld's screen, and a box twice its width would hide what it asks about. The text
// wraps instead. QMessageBox sizes itself when shown and at every layout request; the box narrows
// itself again after each.
class FittedMessageBox : public QMessageBox {
  public:
    explicit FittedMessageBox(QWidget* parent) : QMessageBox(parent) {}

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        Fit();
    }
    bool event(QEvent* event) override {
        const bool result = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest) Fit();
        return result;
    }

  private:
    void Fit() {
        QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        // This is the object name QMessageBox gives its text label; if it is not found, the box
        // keeps Qt's own size.
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // The flag stops re-entry, since the layout and size changes below can send events that
        // lead back here.
        if (m_fitting || !over || !label || !layout() || !isVisible()) return;
        m_fitting = true;
        label->setWordWrap(true);
        // Wrapping changes the minimum size, so the layout is recalculated before it is read.
        layout()->activate();
        const int least = layout()->totalMinimumSize().width();
        // The box is narrowed, never widened: at 400 wide over a 240 window with a minimum of 180
        // it becomes 240, with a minimum of 300 it becomes 300, and a box of 200 stays 200.
        const int width = std::min(this->width(), std::max(over->width(), least));
        // Wrapped text gets taller as it gets narrower, so the height must be asked for at the
        // chosen width.
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(width, height);
        // Drops the layout requests these changes have queued; each would otherwise come back
        // through event() and fit the box again.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        m_fitting = false;
    }

    bool m_fitting = false;
};

std::optional<int> g_nextAnswer;
std::optional<MessageBox::Shown> g_lastShown;

// The lowest four bits choose the buttons and the next four the icon, so each is masked out before
// it is compared.
constexpr unsigned kButtonMask = 0xF;
constexpr unsigned kIconMask = 0xF0;

int HookShow(const CString& text, const CString& caption, unsigned style) {
    // The hook carries no parent, so null lets ShowModal fall back to the active window.
    return MessageBox::Show(nullptr, text, caption, style);
}

int ShowModal(QWidget* parent, const CString& text, const CString& caption, unsigned style) {
    FittedMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setText(ToQString(text));
    box.setWindowTitle(ToQString(caption));
    switch (style & kIconMask) {
        case kMbIconExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case kMbIconQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    switch (style & kButtonMask) {
        case kMbOkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            // Qt uses the escape button for closing the window as well as for the Escape key.
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case kMbYesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case kMbYesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
    }
    // The first of the box's buttons answers Enter, or the second for a question whose Yes deletes.
    QMessageBox::StandardButton first = QMessageBox::Ok, second = QMessageBox::Cancel;
    switch (style & kButtonMask) {
        case kMbYesNo:
        case kMbYesNoCancel:
            first = QMessageBox::Yes;
            second = QMessageBox::No;
            break;
        default:
            break;
    }
    // A box with only OK has no Cancel button to find, so the flag is ignored there and OK stays
    // the default.
    const bool secondIsDefault = (style & kMbDefButton2) != 0 && box.button(second) != nullptr;
    box.setDefaultButton(secondIsDefault ? second : first);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok:
            return kIdOk;
        case QMessageBox::Yes:
            return kIdYes;
        case QMessageBox::No:
            return kIdNo;
        case QMessageBox::Cancel:
            return kIdCancel;
        default:
            break;
    }
    // Reached when the box ended without a button; the answers match the escape buttons set above.
    if ((style & kButtonMask) == kMbYesNo) return kIdNo;
    return (style & kButtonMask) == kMbOk ? kIdOk : kIdCancel;
}

}  // namespace

int MessageBox::Show(QWidget* parent, const CString& text, const CString& caption, unsigned style) {
    // Recorded before anything is shown, so LastShown already describes the box while it is still
    // open.
    g_lastShown = Shown{text, caption, style};
    if (g_nextAnswer) {
        const int answer = *g_nextAnswer;
        g_nextAnswer.reset();
        return answer;
    }
    return ShowModal(parent, text, caption, style);
}

void MessageBox::SetNextAnswer(int answer) {
    g_nextAnswer = answer;
}

std::optional<MessageBox::Shown> MessageBox::LastShown() {
    return g_lastShown;
}

void MessageBox::ClearLastShown() {
    g_lastShown.reset();
}

void MessageBox::InstallHook() {
    SetMessageBoxHook(&HookShow);
}

}  // namespace ui
