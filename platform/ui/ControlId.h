// Numeric control ids on widgets, so dialogs and tests can find a control by the number it was created
// with, as well as by its objectName.
#pragma once

#include <QWidget>

#include "Types.h"

namespace ui {

// Gives `widget` the id; also names it "<prefix><id>" when it has no objectName yet.
void SetControlId(QWidget* widget, int id, const char* namePrefix = "control");

// The id given by SetControlId, or 0 when none was given (or `widget` is null).
int GetControlId(const QWidget* widget);

// The first descendant of `parent` (depth first) whose id is `id`; null when there is none.
QWidget* FindControl(const QWidget* parent, int id);

// Places and shows (or hides) a control created with the handheld's style bits: geometry `rect`,
// visible when WS_VISIBLE is set, disabled when WS_DISABLED is set.
void ApplyWindowStyle(QWidget* widget, DWORD style, const QRect& rect);

}  // namespace ui
