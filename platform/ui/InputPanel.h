// The handheld's on-screen input panel and its title-bar done button. A desktop has a keyboard and
// window decorations, so these calls keep their call sites but change nothing.
#pragma once

class QWidget;

namespace ui {

// Raises (or lowers) the input panel: does nothing here.
void RaiseInputPanel(bool raise = true);

// Shows or hides the done button in the title bar of `window`: does nothing here.
void ShowDoneButton(QWidget* window, bool show);

}  // namespace ui
