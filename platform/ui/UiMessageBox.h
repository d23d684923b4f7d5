// The one place that shows message boxes. Style bits and answers are the handheld's (MessageBox.h of
// the core). A test gives the next answer in advance, and the box is then not shown at all.
#pragma once

#include <optional>

#include "CString.h"
#include "MessageBox.h"

class QWidget;

namespace ui {

class MessageBox {
  public:
    struct Shown {
        CString text;
        CString caption;
        unsigned style = 0;
    };

    // Shows a modal box over `parent` (null: the active window) with the buttons and icon of `style`
    // (kMbOk, kMbOkCancel, kMbYesNo, kMbYesNoCancel, with kMbIconExclamation or kMbIconQuestion) and returns
    // the answer: kIdOk, kIdCancel, kIdYes or kIdNo. Closing the box without a button answers kIdCancel, or
    // kIdNo for a Yes/No box, or kIdOk for a box with only OK. Enter answers the first button, or the
    // second with kMbDefButton2. The box is no wider than the window it is shown over (or than its own
    // buttons need, when that is more) and wraps its text. When an answer was given with SetNextAnswer,
    // returns it at once without showing anything, and forgets it.
    static int Show(QWidget* parent, const CString& text, const CString& caption, unsigned style);

    // The answer of the next Show (for tests). A second call replaces the first.
    static void SetNextAnswer(int answer);
    // Same, spelled as Qt code spells it.
    static void setNextAnswer(int answer) { SetNextAnswer(answer); }

    // What the last Show was asked to show (answered or not); empty before the first.
    static std::optional<Shown> LastShown();
    static void ClearLastShown();

    // Makes the core's ShowMessageBox (used by code without a user interface) show its boxes here.
    static void InstallHook();
};

}  // namespace ui
