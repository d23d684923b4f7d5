/*
 * Keeps a control's number on the widget itself as a dynamic Qt property, so no table has to
 * follow widgets as they come and go. Lookup reads that property on each descendant in turn; style
 * bits are turned into geometry and state separately.
 */
#include "ControlId.h"

#include <QVariant>

#include "WindowStyles.h"

namespace ui {

namespace {
constexpr const char* kIdProperty = "termwiseControlId";
}

void SetControlId(QWidget* widget, int id, const char* namePrefix) {
    if (!widget) return;
    widget->setProperty(kIdProperty, id);
    if (widget->objectName().isEmpty())
        widget->setObjectName(QString::fromUtf8(namePrefix) + QString::number(id));
}

int GetControlId(const QWidget* widget) {
    if (!widget) return 0;
    return widget->property(kIdProperty).toInt();
}

QWidget* FindControl(const QWidget* parent, int id) {
    if (!parent) return nullptr;
    const auto children = parent->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // A widget without an id reads as 0, so searching for 0 finds the first of those.
        if (GetControlId(child) == id) return child;
    }
    return nullptr;
}

void ApplyWindowStyle(QWidget* widget, DWORD style, const QRect& rect) {
    widget->setGeometry(rect);
    widget->setEnabled((style & WS_DISABLED) == 0);
    widget->setVisible((style & WS_VISIBLE) != 0);
}

}  // namespace ui
