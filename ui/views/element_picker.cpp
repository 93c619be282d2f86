/*
 * Marks a widget with a dynamic property and finds the mark again by climbing from a widget
 * through its parents to the top.
 */
#include "ui/views/element_picker.h"

#include <QVariant>
#include <QWidget>

namespace vorn {
namespace {

constexpr const char* pickerProperty = "vornElementPicker";

}  // namespace

void markElementPicker(QWidget* widget)
{
    if (widget) widget->setProperty(pickerProperty, true);
}

bool inElementPicker(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (widget->property(pickerProperty).toBool()) return true;
    return false;
}

}  // namespace vorn
