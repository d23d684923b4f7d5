#include "UiMessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "QtText.h"

namespace ui {

namespace {

std::optional<int> g_nextAnswer;
std::optional<MessageBox::Shown> g_lastShown;

constexpr unsigned kButtonMask = 0xF;
constexpr unsigned kIconMask = 0xF0;

int HookShow(const CString& text, const CString& caption, unsigned style) {
    return MessageBox::Show(nullptr, text, caption, style);
}

int ShowModal(QWidget* parent, const CString& text, const CString& caption, unsigned style) {
    QMessageBox box(parent ? parent : QApplication::activeWindow());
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
    if ((style & kButtonMask) == kMbYesNo) return kIdNo;
    return (style & kButtonMask) == kMbOk ? kIdOk : kIdCancel;
}

}  // namespace

int MessageBox::Show(QWidget* parent, const CString& text, const CString& caption, unsigned style) {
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
