/*
 * Both functions are empty and ignore their arguments, null windows included.
 */
#include "InputPanel.h"

namespace ui {

void RaiseInputPanel(bool) {}

void ShowDoneButton(QWidget*, bool) {}

}  // namespace ui
